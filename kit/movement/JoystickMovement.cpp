/*
 * The control's events switch this component on and off, and the physics tick steers the body in
 * between. OnCreate subscribes both handlers and leaves the component disabled; a tap enables it,
 * and a release disables it and hands the grounded result to BodyStop.
 */
#include "kit/movement/JoystickMovement.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/movement/BodyStop.h"

void JoystickMovement::OnCreate() {
    if (!_rigidbody) _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    SetEnabled(false);
    JoystickControl* control = _joystickControl.Get();
    if (!control) return;
    control->MouseTapEvent.Subscribe(*this, [this](glm::vec3) { SetMovementEnabled(true); });
    control->MouseReleaseEvent.Subscribe(*this, [this](glm::vec3) { OnRelease(); });
}

bool JoystickMovement::IsGrounded() const {
    return BodyStop::IsGrounded(GetTransform(), _groundedLength, _groundedLayer);
}

void JoystickMovement::OnRelease() {
    SetMovementEnabled(false);
    if (Engine::Rigidbody* body = _rigidbody.Get()) BodyStop::Stop(*body, IsGrounded());
}

void JoystickMovement::OnPhysicsTick() {
    const JoystickControl* control = _joystickControl.Get();
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!control || !body) return;
    const glm::vec3 direction = control->Direction();
    // The heading stays as it is until the stick has moved, while the velocity step below runs
    // either way.
    if (control->HasMoved()) {
        Engine::Transform& transform = GetTransform();
        // A body 90 degrees off turns 18 degrees in the first tick, then 14.4 of the remaining 72,
        // so the turn slows as it nears the target.
        transform.SetRotation(
            Engine::Slerp(transform.GetRotation(), Engine::LookRotation(direction, Engine::Up()), TurnShare));
    }
    // The floor at 0 keeps a curve that dips below zero from driving the body against the stick.
    const float speed = std::max(0.0f, _speedFactor.Evaluate(control->DistanceFactor()) * _speed);
    const glm::vec3 velocity = body->GetVelocity();
    // Only the difference is added: for a target of 2 and a velocity of 0.5 that is 1.5. The y of
    // 0 leaves vertical motion alone.
    body->AddForce({speed * direction.x - velocity.x, 0, speed * direction.z - velocity.z},
                   Engine::ForceMode::VelocityChange);
}
