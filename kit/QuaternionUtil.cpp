/*
 * Treats quaternions as four plain numbers where rates and smoothing need it, then normalises to
 * get back to a rotation. Quaternion smoothing damps the four components and hands its rate back
 * through deriv, while the Euler forms damp three angles and keep their speed in currentVelocity.
 * The caller must keep that state between frames. Overloads without a frame time fetch it from the
 * active scene and forward to the full form.
 */
#include "kit/QuaternionUtil.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"

namespace {

// The running scene's frame time; 0 without one.
float FrameTime() {
    Engine::Scene* scene = Engine::Scene::Active();
    return scene ? scene->GetTime().DeltaTime() : 0.0f;
}

glm::vec4 Components(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// glm's constructor takes w first while the vector holds it last; this order must stay the mirror
// of Components.
glm::quat FromComponents(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

}  // namespace

glm::quat QuaternionUtil::ShortestRotation(const glm::quat& to, const glm::quat& from) {
    const glm::quat near = glm::dot(to, from) < 0.0f ? -from : from;
    // Multiplying the inverse on the right makes the result a turn in the parent's axes: result *
    // near gives `to`.
    return to * glm::inverse(near);
}

glm::quat QuaternionUtil::AngVelToDeriv(const glm::quat& Current, const glm::vec3& AngVel) {
    const glm::quat spin(0, AngVel.x, AngVel.y, AngVel.z);
    return Multiply(spin * Current, 0.5f);
}

glm::vec3 QuaternionUtil::DerivToAngVel(const glm::quat& Current, const glm::quat& Deriv) {
    // Undoes AngVelToDeriv: the rate is half the spin times Current, so the inverse cancels
    // Current and the doubling below cancels the half.
    const glm::quat result = Deriv * glm::inverse(Current);
    return 2.0f * glm::vec3(result.x, result.y, result.z);
}

glm::quat QuaternionUtil::IntegrateRotation(const glm::quat& Rotation, const glm::vec3& AngularVelocity,
                                            float DeltaTime) {
    // The straight step leaves the unit sphere, hence the division by length. From identity at 2
    // rad/s about y for 0.5 s, y becomes 0.5 and w stays 1; normalised, that is a turn of about 53
    // degrees rather than the exact 57, so long steps fall short.
    const glm::vec4 predicted =
        Components(Rotation) + Components(AngVelToDeriv(Rotation, AngularVelocity)) * DeltaTime;
    const float length = glm::length(predicted);
    if (length <= Engine::Epsilon) return glm::quat(0, 0, 0, 0);
    return FromComponents(predicted / length);
}

glm::quat QuaternionUtil::SmoothDamp(const glm::quat& rot, glm::quat target, glm::quat& deriv, float time,
                                     float deltaTime) {
    // Also keeps the division by deltaTime below from dividing by zero.
    if (deltaTime <= 0) return rot;
    // Only the same half of the sphere gives the short way; on the boundary take the other half.
    if (!(glm::dot(rot, target) > 0.0f)) target = -target;
    const glm::vec4 from = Components(rot), to = Components(target);
    glm::vec4 velocity = Components(deriv);
    glm::vec4 result;
    // The damped velocity is a local copy and is dropped after the loop; deriv is rebuilt from the
    // step really taken.
    for (int i = 0; i < 4; ++i) result[i] = Engine::SmoothDamp(from[i], to[i], velocity[i], time, deltaTime);
    const float length = glm::length(result);
    // A result too short to normalise falls back to the starting rotation, which also makes deriv
    // zero.
    result = length > Engine::Epsilon ? result / length : from;
    deriv = FromComponents((result - from) / deltaTime);
    return FromComponents(result);
}

glm::quat QuaternionUtil::SmoothDamp(const glm::quat& rot, const glm::quat& target, glm::quat& deriv,
                                     float time) {
    return SmoothDamp(rot, target, deriv, time, FrameTime());
}

glm::quat QuaternionUtil::SmoothDampQuaternion(const glm::quat& current, const glm::quat& target,
                                               glm::vec3& currentVelocity, float smoothTime,
                                               float deltaTime) {
    return Engine::Euler(SmoothDampEuler(Engine::EulerAngles(current), Engine::EulerAngles(target),
                                         currentVelocity, smoothTime, deltaTime));
}

glm::quat QuaternionUtil::SmoothDampQuaternion(const glm::quat& current, const glm::quat& target,
                                               glm::vec3& currentVelocity, float smoothTime) {
    return SmoothDampQuaternion(current, target, currentVelocity, smoothTime, FrameTime());
}

glm::vec3 QuaternionUtil::SmoothDampEuler(const glm::vec3& current, const glm::vec3& target,
                                          glm::vec3& currentVelocity, float smoothTime, float deltaTime) {
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        // Moves the goal to within half a turn of the current angle: from 350 to 10 the difference
        // is 20, so the goal is 370 and the angle rises through 360 instead of sweeping back 340
        // degrees.
        const float goal = current[i] + Engine::DeltaAngle(current[i], target[i]);
        result[i] = Engine::SmoothDamp(current[i], goal, currentVelocity[i], smoothTime, deltaTime);
    }
    return result;
}

glm::vec3 QuaternionUtil::SmoothDampEuler(const glm::vec3& current, const glm::vec3& target,
                                          glm::vec3& currentVelocity, float smoothTime) {
    return SmoothDampEuler(current, target, currentVelocity, smoothTime, FrameTime());
}

glm::quat QuaternionUtil::Multiply(const glm::quat& input, float scalar) {
    return glm::quat(input.w * scalar, input.x * scalar, input.y * scalar, input.z * scalar);
}
