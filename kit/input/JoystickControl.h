#pragma once
// A virtual joystick steered relative to the main camera: the arrow is the finger's offset from
// the stick's base, and the steering direction is the arrow turned by the camera's yaw, so pushing
// "up" the screen runs away from the camera.
#include "engine/core/Transform.h"
#include "kit/input/VirtualJoystickControl.h"

class JoystickControl : public VirtualJoystickControl {
public:
    // The main camera's transform, taken on creation.
    Engine::Ref<Engine::Transform> _cameraTransform;

protected:
    void OnCreate() override;
    [[nodiscard]] glm::vec3 ArrowFor(const glm::vec3& position) const override;
    [[nodiscard]] float SteeringYaw() const override;
};
