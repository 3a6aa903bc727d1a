#pragma once
// Toggle: an on/off switch flipped by a tap. OnValueChanged reports each change of state.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Toggle : public Selectable {
public:
    // Raised with the new state after every change (not by SetIsOnWithoutNotify).
    Event<bool> OnValueChanged;

    [[nodiscard]] bool IsOn() const { return _isOn; }
    // Changes the state; notifies only when it really changes.
    void SetIsOn(bool isOn) { Set(isOn, true); }
    // Changes the state silently (restoring a stored setting).
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }
    // Acts as a tap: flips the state when the toggle can be clicked.
    void Click() {
        if (CanBeClicked()) SetIsOn(!_isOn);
    }

    // Optional check mark, enabled exactly while the toggle is on.
    [[nodiscard]] Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic) {
        _graphic.Reset(graphic);
        ShowState();
    }

protected:
    void OnPointerClick() override { SetIsOn(!_isOn); }

private:
    void Set(bool isOn, bool notify) {
        if (isOn == _isOn) return;
        _isOn = isOn;
        ShowState();
        if (notify) OnValueChanged.Raise(_isOn);
    }
    void ShowState() {
        if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
    }

    bool _isOn = true;
    Ref<Graphic> _graphic;
};

}  // namespace Engine
