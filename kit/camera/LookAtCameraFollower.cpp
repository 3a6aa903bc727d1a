/*
 * On each frame tick the target's position, the axis switches and the turned offset become a goal
 * in _moveToPosition, the camera is damped towards that goal, and its rotation is set last.
 * OnCreate computes the first goal and the rotation but does not move the camera.
 * UpdatePositionImmediately skips the damping and writes the goal straight to the transform.
 */
#include "kit/camera/LookAtCameraFollower.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"

namespace {

// A look from closer than this has no direction.
constexpr float SmallestLook = 0.00001f;

}  // namespace

void LookAtCameraFollower::OnCreate() {
    // Rotated at once, moved by the first frame ticks.
    CalculateMoveToPosition();
    UpdateRotation();
}

glm::quat LookAtCameraFollower::RelativeRotation() const {
    if (!_hasRelativeRotation) return Engine::Identity();
    // The right-hand factor acts first: yaw about world up, then pitch about the right axis the
    // camera has at the time of the call.
    return Engine::AngleAxis(_relativeAngles.x, GetTransform().Right()) *
           Engine::AngleAxis(_relativeAngles.y, Engine::Up());
}

void LookAtCameraFollower::CalculateMoveToPosition() {
    const Engine::Transform* target = _target.Get();
    const glm::vec3 position = target ? target->GetPosition() : glm::vec3(0, 0, 0);
    // With _followY off, a target at (3, 2, 5) and the unturned default offset (0, 11, -10) give
    // the goal (3, 11, -5).
    const glm::vec3 follow{_followX ? position.x : 0.0f, _followY ? position.y : 0.0f,
                           _followZ ? position.z : 0.0f};
    glm::quat heading = Engine::Identity();
    if (_shouldLookAt && _followRotationY && target) {
        heading = Engine::AngleAxis(target->GetEulerAngles().y, Engine::Up());
    }
    _moveToPosition = follow + (RelativeRotation() * heading) * _offset;
}

void LookAtCameraFollower::UpdatePositionImmediately() {
    CalculateMoveToPosition();
    GetTransform().SetPosition(_moveToPosition);
}

void LookAtCameraFollower::OnFrameTick() {
    if (_shouldFollow) CalculateMoveToPosition();
    Engine::Transform& transform = GetTransform();
    // _movementSmoothVelocity carries the spring's speed from tick to tick, so nothing else should
    // write to it.
    transform.SetPosition(Engine::SmoothDamp(transform.GetPosition(), _moveToPosition,
                                             _movementSmoothVelocity, _smoothTime, _maxSpeed,
                                             GetScene().GetTime().DeltaTime()));
    // Must follow the move, because the look direction is measured from the camera's new position.
    UpdateRotation();
}

void LookAtCameraFollower::UpdateRotation() {
    Engine::Transform& transform = GetTransform();
    if (_shouldLookAt) {
        const Engine::Transform* target = _target.Get();
        const glm::vec3 point = (target ? target->GetPosition() : glm::vec3(0, 0, 0)) + _lookAtOffset;
        const glm::vec3 toPoint = point - transform.GetPosition();
        const float distance = glm::length(toPoint);
        const glm::vec3 direction = distance > SmallestLook ? toPoint / distance : glm::vec3(0, 0, 0);
        transform.SetRotation(Engine::LookRotation(direction, Engine::Up()));
    } else if (_hasRelativeRotation) {
        transform.SetRotation(RelativeRotation());
    }
}
