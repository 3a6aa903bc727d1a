#pragma once
// Runs a physics body with a JoystickControl: switched on while the finger is down, it turns the
// body towards the stick's direction (once the stick has really moved) and drives its horizontal
// velocity to the curve of the stick's reach times _speed. Letting go stops the body (in the air it
// keeps its vertical velocity) and switches the movement off.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "kit/input/JoystickControl.h"

class JoystickMovement : public Engine::Component {
public:
    // Each physics tick the body turns this share of the way to the stick's direction.
    static constexpr float TurnShare = 0.2f;

    // Editor fields, set by the scene wiring
    Engine::Ref<JoystickControl> _joystickControl;
    // The moved body; the object's own when not set.
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    // The stick's reach (0..1) to a share of _speed.
    Engine::AnimationCurve _speedFactor = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Metres per second at full reach.
    float _speed = 2;
    // Length of the grounded test below the feet, metres.
    float _groundedLength = 0.3f;
    std::uint32_t _groundedLayer = Engine::Layers::AllMask;

    void SetMovementEnabled(bool enabled) { SetEnabled(enabled); }
    // The grounded test now.
    [[nodiscard]] bool IsGrounded() const;

protected:
    void OnCreate() override;
    void OnPhysicsTick() override;

private:
    void OnRelease();
};
