#pragma once
// Runs a physics body with a ThirdPersonControl and its on-screen joystick: while the finger is
// down, the joystick's x turns the body (an angular velocity about world up, eased by
// _rotationSpeed and capped by _maxRotateAngle per tick) and its y runs it forwards or, pulled
// down, backwards along the body's heading. Letting go records whether the body is grounded, stops
// it (in the air it keeps its vertical velocity) and switches the movement off.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "kit/input/ThirdPersonControl.h"

class ThirdPersonMovement : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<ThirdPersonControl> _thirdPersonControl;
    // The moved body; the object's own when not set.
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    // A joystick component's size (0..1) to a share of the speed and of the turn.
    Engine::AnimationCurve _speedFactor = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Metres per second at full forward push.
    float _speed = 2;
    // How fast the body closes on the turn it aims at each tick (per second).
    float _rotationSpeed = 35;
    // The turn aimed at each tick at full sideways push, degrees.
    float _maxRotateAngle = 5;
    float _groundedLength = 0.3f;
    std::uint32_t _groundedLayer = Engine::Layers::AllMask;

    void SetMovementEnabled(bool enabled) { SetEnabled(enabled); }
    // Whether the body was grounded when the finger last let go.
    [[nodiscard]] bool IsGrounded() const { return _grounded; }

protected:
    void OnCreate() override;
    void OnPhysicsTick() override;

private:
    void OnRelease();
    void Rotate(Engine::Rigidbody& body, const glm::vec3& joystick) const;
    void Move(Engine::Rigidbody& body, const glm::vec3& joystick) const;

    bool _grounded = false;
};
