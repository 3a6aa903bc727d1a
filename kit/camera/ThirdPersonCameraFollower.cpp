/*
 * Each late tick builds a goal from the target's shifted position and a smoothed, yaw-only copy of
 * its rotation, damps the camera towards it axis by axis, and then turns the camera in two stages.
 * _newTargetRotation and _velocity persist between ticks; Reset restores both along with the pose
 * that OnCreate recorded. Without a target the tick leaves the camera where it is.
 */
#include "kit/camera/ThirdPersonCameraFollower.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"

void ThirdPersonCameraFollower::OnCreate() {
    _initialPosition = GetTransform().GetPosition();
    _initialRotation = GetTransform().GetRotation();
    if (const Engine::Transform* target = _target.Get()) _newTargetRotation = target->GetRotation();
}

void ThirdPersonCameraFollower::Reset() {
    if (const Engine::Transform* target = _target.Get()) _newTargetRotation = target->GetRotation();
    _velocity = {0, 0, 0};
    GetTransform().SetPositionAndRotation(_initialPosition, _initialRotation);
}

void ThirdPersonCameraFollower::OnLateFrameTick() {
    const Engine::Transform* target = _target.Get();
    if (!target) return;
    Engine::Transform& transform = GetTransform();
    const float deltaTime = GetScene().GetTime().DeltaTime();

    const glm::vec3 point = target->GetPosition() + target->Right() * _shift.x + target->Up() * _shift.y +
                            target->Forward() * _shift.z;
    // The share applies per tick, not per second: at 0.5, two ticks leave a quarter of the turn to
    // a resting target.
    _newTargetRotation = Engine::Slerp(_newTargetRotation, target->GetRotation(), _rotationalFollow);
    // Keeping only the yaw stops a pitching or rolling target from swinging the offset up or
    // sideways.
    _newTargetRotation = Engine::Euler(0, Engine::EulerAngles(_newTargetRotation).y, 0);
    const glm::vec3 goal = point + _newTargetRotation * _offset;

    const glm::vec3 current = transform.GetPosition();
    const float targetY = target->GetPosition().y;
    // The range is measured from the target itself, not the shifted point: with the target at 10
    // and a range of 1..3, a goal height of 15 becomes 13.
    const float goalY = Engine::Clamp(goal.y, targetY + _minMaxY.Min(), targetY + _minMaxY.Max());
    const glm::vec3 position{Engine::SmoothDamp(current.x, goal.x, _velocity.x, _smoothDampXZ, deltaTime),
                             Engine::SmoothDamp(current.y, goalY, _velocity.y, _smoothDampY, deltaTime),
                             Engine::SmoothDamp(current.z, goal.z, _velocity.z, _smoothDampXZ, deltaTime)};

    // Looks from the damped position the camera is about to take, not from its goal.
    const glm::quat desired =
        Engine::LookRotation(point + Engine::Up() * _lookAtOffset - position, Engine::Up());
    const glm::vec3 desiredAngles = Engine::EulerAngles(desired);
    const glm::vec3 angles = Engine::EulerAngles(transform.GetRotation());
    // Yaw first, quickly; then the rest of the way to the look, slower.
    const glm::quat start = Engine::Euler(angles.x, angles.y, desiredAngles.z);
    // Both ends share pitch and roll, so this stage changes yaw alone. At speed 55 and 0.02 s the
    // share is 1 - exp(-1.1), about 0.67; the next stage, at speed 10, covers about 0.18.
    const glm::quat yawed = Engine::Slerp(start, Engine::Euler(angles.x, desiredAngles.y, desiredAngles.z),
                                          1 - std::exp(-_rotationSpeedXZ * deltaTime));
    const glm::quat rotation = Engine::Slerp(yawed, desired, 1 - std::exp(-_rotationSpeedY * deltaTime));
    transform.SetPositionAndRotation(position, rotation);
}
