/*
 * Supplies the finger-offset arrow and the camera yaw that the base class's move handling combines
 * into a steering direction.
 */
#include "kit/input/JoystickControl.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

void JoystickControl::OnCreate() {
    if (Engine::Camera* camera = Engine::Camera::Main(GetScene())) _cameraTransform = camera->GetTransform();
    VirtualJoystickControl::OnCreate();
}

glm::vec3 JoystickControl::ArrowFor(const glm::vec3& position) const {
    const glm::vec3 base = BasePosition();
    return {position.x - base.x, 0, position.z - base.z};
}

float JoystickControl::SteeringYaw() const {
    const Engine::Transform* camera = _cameraTransform.Get();
    // A zero yaw leaves the arrow unturned when there is no camera.
    return camera ? camera->GetEulerAngles().y : 0.0f;
}
