#pragma once
// The virtual joystick of a third-person character: the arrow comes from an on-screen joystick
// instead of the finger's offset, and only its upper half counts (a stick pulled down reads as no
// forward push), steered by the yaw of the control's own transform. The movement reads the
// on-screen joystick itself through UIJoystickDirection, downward half included.
#include <glm/vec3.hpp>

#include "engine/ui/OnScreenJoystick.h"
#include "kit/input/VirtualJoystickControl.h"

class ThirdPersonControl : public VirtualJoystickControl {
public:
    // The on-screen joystick.
    Engine::Ref<Engine::OnScreenJoystick> _joystick;

    // The on-screen joystick points up (or is level).
    [[nodiscard]] bool JoystickUpwards() const;
    // (joystick x, joystick y, 0) while the input controller is enabled, else zero.
    [[nodiscard]] glm::vec3 UIJoystickDirection() const;

protected:
    [[nodiscard]] glm::vec3 ArrowFor(const glm::vec3& position) const override;
    [[nodiscard]] float SteeringYaw() const override;

private:
    [[nodiscard]] glm::vec2 StickDirection() const;
};
