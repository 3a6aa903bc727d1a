#pragma once
// Selectable: the base of the controls the pointer works (buttons, toggles, sliders). The
// EventSystem hands it a click when the pointer goes down and up on it; it takes the click only
// while active, enabled and interactable.
#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

class Selectable : public Component {
public:
    // The control's own switch.
    [[nodiscard]] bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Its own switch, and no enabled CanvasGroup above turns interaction off.
    [[nodiscard]] bool IsInteractable() const;
    // What a tap would reach now: active, enabled and interactable.
    [[nodiscard]] bool CanBeClicked() const { return IsActiveAndEnabled() && IsInteractable(); }

    [[nodiscard]] RectTransform* GetRectTransform() const;

protected:
    Selectable() = default;
    void OnCreate() override;
    // A completed tap on this control; only called when CanBeClicked().
    virtual void OnPointerClick() {}

private:
    friend class EventSystem;
    bool _interactable = true;
};

}  // namespace Engine
