#pragma once
// Critically damped springs that ease a value towards a moving target without overshooting it.
// `velocity` is the caller's state: keep it between calls and zero it when the motion restarts.
// The argument order follows the usual engine form, with the frame time passed in explicitly:
//   SmoothDamp(current, target, velocity, smoothTime, deltaTime)
//   SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime)
#include <limits>

#include <glm/vec3.hpp>

namespace Engine {

// Moves current towards target, taking about smoothTime seconds to get there, at most maxSpeed per
// second. A deltaTime of zero or less leaves current and velocity as they are.
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime);
[[nodiscard]] inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                                      float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                      deltaTime);
}

// The same for a point; maxSpeed limits the length of the step.
[[nodiscard]] glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                   float smoothTime, float maxSpeed, float deltaTime);
[[nodiscard]] inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target,
                                          glm::vec3& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                      deltaTime);
}

// SmoothDamp for angles in degrees: heads for target the short way round (350 -> 10 passes 0).
// The result is not wrapped into 0..360.
[[nodiscard]] float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                    float maxSpeed, float deltaTime);
[[nodiscard]] inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                           float deltaTime) {
    return SmoothDampAngle(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(),
                           deltaTime);
}

}  // namespace Engine
