#pragma once
// Button: raises OnClick when tapped (pointer down and up on it, through the EventSystem).
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable {
public:
    // Raised on every accepted tap.
    Event<> OnClick;

    // Acts as a tap: raises OnClick when the button can be clicked, otherwise does nothing.
    void Click() {
        if (CanBeClicked()) OnClick.Raise();
    }

protected:
    void OnPointerClick() override { OnClick.Raise(); }
};

}  // namespace Engine
