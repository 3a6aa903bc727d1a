#pragma once
// Keeps a character's body upright: on every physics tick while enabled, a damped angular
// spring turns the body's up towards `freeAxes` and leaves its turning about that axis alone.
// The rope mechanics switch it off while a pull rotates the body and on again afterwards.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class RigidbodyRotationStabilizer : public Engine::Component {
public:
    // The axis the body may turn about freely; its up is driven towards it.
    glm::vec3 freeAxes{0.0f, 1.0f, 0.0f};

    // Angular spring constant, per radian of tilt.
    [[nodiscard]] float GetSpringStrength() const { return _springStrength; }
    void SetSpringStrength(float strength) { _springStrength = strength; }
    // Angular damping constant, per rad/s of angular velocity.
    [[nodiscard]] float GetSpringDamper() const { return _springDamper; }
    void SetSpringDamper(float damper) { _springDamper = damper; }

    // One correction step: an acceleration-mode torque towards upright, minus damping.
    void StabilizeBody();

protected:
    void OnCreate() override;
    void OnPhysicsTick() override { StabilizeBody(); }

private:
    float _springStrength = 25.0f;
    float _springDamper = 1.0f;
    Engine::Ref<Engine::Rigidbody> _rigidBody;
};
