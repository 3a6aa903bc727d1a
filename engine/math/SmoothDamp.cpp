/*
 * Eases a float, a point or an angle towards a target by advancing a critically damped spring one
 * time step per call. The angle form turns its target into a nearby number and hands over to the
 * float form, while the point form repeats the same steps on vectors. Nothing is stored between
 * calls except the velocity that the caller passes back in.
 */
#include "engine/math/SmoothDamp.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

// A zero smoothing time would divide by zero; this is "as fast as the step allows".
constexpr float MinSmoothTime = 1e-4f;

// exp(-x) by the rational approximation that stays stable for large steps.
float Decay(float x) {
    // The denominator is a cubic close to e^x, so for x >= 0 the result stays within (0, 1] and
    // falls smoothly however long the frame was.
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    // Must come before both uses below: omega divides by it, and an infinite maxSpeed times zero
    // would give NaN.
    smoothTime = std::fmax(MinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // Chases a nearer target when the gap is too wide: from 0 to 10 with maxSpeed 4 and smoothTime
    // 0.5, change is -2 and the target becomes 2.
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never step past the real target: land on it and stop.
    const float toTarget = originalTarget - current;
    if ((toTarget > 0.0f && output > originalTarget) || (toTarget < 0.0f && output < originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::fmax(MinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);

    const glm::vec3 change = ClampMagnitude(current - targetIn, maxSpeed * smoothTime);
    const glm::vec3 target = current - change;

    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;

    // A positive dot product means the step went beyond the target along the line of approach, the
    // vector form of the two sign tests above.
    if (glm::dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // From 350 to 10 the difference is +20, so the spring heads for 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed,
                      deltaTime);
}

}  // namespace Engine
