/*
 * Joystick driving in two halves on the physics tick, both working on the body: Rotate turns the
 * joystick's x into an angular velocity, and Move turns its y into a velocity change along the
 * body's heading. The control's tap enables the component and its release disables it. The release
 * also stores the grounded result, which BodyStop uses at once and IsGrounded returns until the
 * next release.
 */
#include "kit/movement/ThirdPersonMovement.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "kit/QuaternionUtil.h"
#include "kit/movement/BodyStop.h"

void ThirdPersonMovement::OnCreate() {
    if (!_rigidbody) _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    SetEnabled(false);
    ThirdPersonControl* control = _thirdPersonControl.Get();
    if (!control) return;
    control->MouseTapEvent.Subscribe(*this, [this](glm::vec3) { SetMovementEnabled(true); });
    control->MouseReleaseEvent.Subscribe(*this, [this](glm::vec3) { OnRelease(); });
}

void ThirdPersonMovement::OnRelease() {
    SetMovementEnabled(false);
    _grounded = BodyStop::IsGrounded(GetTransform(), _groundedLength, _groundedLayer);
    if (Engine::Rigidbody* body = _rigidbody.Get()) BodyStop::Stop(*body, _grounded);
}

void ThirdPersonMovement::OnPhysicsTick() {
    const ThirdPersonControl* control = _thirdPersonControl.Get();
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!control || !body) return;
    const glm::vec3 joystick = control->UIJoystickDirection();
    // Turning waits until the stick has moved; Move runs regardless.
    if (control->HasMoved()) Rotate(*body, joystick);
    Move(*body, joystick);
}

void ThirdPersonMovement::Rotate(Engine::Rigidbody& body, const glm::vec3& joystick) const {
    const float side = Engine::Sign(joystick.x);
    // The curve sees only the size and the sign is applied separately, so left and right respond
    // alike.
    const float share = _speedFactor.Evaluate(std::fabs(joystick.x));
    const glm::quat current = body.GetRotation();
    // Half a push to the right with the default fields aims 1 * 0.5 * 5 = 2.5 degrees away.
    // Standing on the right of the product, the turn is about the body's own up axis.
    const glm::quat target = current * Engine::AngleAxis(side * share * _maxRotateAngle, Engine::Up());
    const float step = GetScene().GetTime().FixedDeltaTime();
    // The exponential keeps the share below 1 for any tick length at a positive _rotationSpeed: 35
    // at 0.02 s gives 1 - e^-0.7, about 0.5, so roughly 1.26 of those 2.5 degrees.
    const glm::quat blended = Engine::Slerp(current, target, 1.0f - std::exp(-_rotationSpeed * step));
    float degrees = 0;
    glm::vec3 axis;
    // Only the angle is used from here; the direction comes from side, not from the axis.
    Engine::ToAngleAxis(QuaternionUtil::ShortestRotation(blended, current), degrees, axis);
    // The turn's size in degrees becomes the spin rate: the body keeps turning at it until the next tick.
    body.SetAngularVelocity(Engine::Up() * (degrees * side));
}

void ThirdPersonMovement::Move(Engine::Rigidbody& body, const glm::vec3& joystick) const {
    // A y of -0.5 with the default fields gives -1 * 0.5 * 2 = -1, which is backwards at half
    // speed.
    const float speed = Engine::Sign(joystick.y) * _speedFactor.Evaluate(std::fabs(joystick.y)) * _speed;
    const glm::vec3 forward = body.GetRotation() * Engine::Forward();
    const glm::vec3 velocity = body.GetVelocity();
    // The target has no sideways part, so drift across the heading is cancelled too, while
    // vertical velocity is left alone.
    body.AddForce({speed * forward.x - velocity.x, 0, speed * forward.z - velocity.z},
                  Engine::ForceMode::VelocityChange);
}
