/*
 * Computes the upright pose that keeps the body's present heading, measures the rotation between
 * it and the actual pose, and applies a spring torque along that rotation's axis, less damping.
 * Nothing is stored between steps, so it can be switched off and on at any time.
 */
#include "game/characters/RigidbodyRotationStabilizer.h"

#include <cassert>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "kit/QuaternionUtil.h"

void RigidbodyRotationStabilizer::OnCreate() {
    _rigidBody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    assert(_rigidBody && "RigidbodyRotationStabilizer needs a Rigidbody on its object");
}

void RigidbodyRotationStabilizer::StabilizeBody() {
    Engine::Rigidbody* body = _rigidBody.Get();
    if (!body) return;

    const glm::quat rotation = body->GetRotation();
    glm::vec3 forward = rotation * Engine::Forward();
    // Keep only the heading across the free axis.
    const float axisSqrLength = glm::dot(freeAxes, freeAxes);
    // Dividing by the squared length lets freeAxes have any length: forward (0, 0.6, 0.8) with
    // axis (0, 2, 0) subtracts (0, 0.6, 0) and leaves (0, 0, 0.8). A zero axis skips the division.
    if (axisSqrLength >= std::numeric_limits<float>::min())
        forward -= freeAxes * (glm::dot(forward, freeAxes) / axisSqrLength);

    const glm::quat upright = Engine::LookRotation(forward, freeAxes);
    const glm::quat error = QuaternionUtil::ShortestRotation(upright, rotation);
    float angleDegrees;
    glm::vec3 unitAxis;
    Engine::ToAngleAxis(error, angleDegrees, unitAxis);
    // With (almost) no error the axis means nothing: no spring rather than one about an arbitrary axis.
    const glm::vec3 axis = Engine::Normalized(glm::vec3(error.x, error.y, error.z));

    // A 10 degree tilt is about 0.175 rad, so a strength of 25 gives about 4.4 rad/s². Damping
    // acts on the whole angular velocity, including turning about freeAxes.
    const glm::vec3 torque = axis * (angleDegrees * Engine::Deg2Rad * _springStrength) -
                             body->GetAngularVelocity() * _springDamper;
    body->AddTorque(torque, Engine::ForceMode::Acceleration);
}
