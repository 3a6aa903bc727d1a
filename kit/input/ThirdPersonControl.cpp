/*
 * Feeds the on-screen stick into the shared joystick logic; the controller's moves decide when the
 * arrow is refreshed, the stick decides its value.
 */
#include "kit/input/ThirdPersonControl.h"

#include <algorithm>

#include "engine/core/Transform.h"

glm::vec2 ThirdPersonControl::StickDirection() const {
    const Engine::OnScreenJoystick* joystick = _joystick.Get();
    return joystick ? joystick->GetDirection() : glm::vec2(0, 0);
}

bool ThirdPersonControl::JoystickUpwards() const {
    return StickDirection().y >= 0;
}

glm::vec3 ThirdPersonControl::UIJoystickDirection() const {
    const AbstractInputController* input = _inputController.Get();
    if (!input || !input->IsInputEnabled) return {0, 0, 0};
    const glm::vec2 direction = StickDirection();
    return {direction.x, direction.y, 0};
}

glm::vec3 ThirdPersonControl::ArrowFor(const glm::vec3&) const {
    const glm::vec2 direction = StickDirection();
    // A stick at (0.5, -1) with the default reach of 1.25 gives (0.625, 0, 0): the sideways push
    // survives, the backward one is cut.
    return {direction.x * _maxDistance, 0, std::max(direction.y, 0.0f) * _maxDistance};
}

float ThirdPersonControl::SteeringYaw() const {
    return GetTransform().GetEulerAngles().y;
}
