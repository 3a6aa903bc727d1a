#pragma once
// Scalar and vector helpers for game code. World axes: +z forward, +y up, +x right; angles in degrees.
#include <cassert>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {

inline constexpr float Pi = 3.14159265358979323846f;
// Multiply degrees by this to get radians.
inline constexpr float Deg2Rad = Pi / 180.0f;
// Multiply radians by this to get degrees.
inline constexpr float Rad2Deg = 180.0f / Pi;
// Lengths and differences below this count as zero.
inline constexpr float Epsilon = 1e-5f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// ---- Scalars ----

[[nodiscard]] constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
[[nodiscard]] constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
[[nodiscard]] constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

// a + (b - a) * t with t clamped to 0..1.
[[nodiscard]] constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// a + (b - a) * t; t outside 0..1 extrapolates.
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// 1 for zero and positive values, -1 for negative ones.
[[nodiscard]] constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Whether a and b are equal up to a relative 1e-6, or Epsilon near zero.
[[nodiscard]] inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon);
}

// Steps current towards target by at most maxDelta, never past it.
[[nodiscard]] inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Wraps t into 0..length (length > 0).
[[nodiscard]] inline float Repeat(float t, float length) {
    assert(length > 0.0f && "Repeat needs a positive length");
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Bounces t back and forth between 0 and length.
[[nodiscard]] inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in degrees, in -180..180.
[[nodiscard]] inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Steps the angle current towards target (degrees) the short way round by at most maxDelta, landing
// exactly on target when it is within reach. The result is not wrapped into 0..360.
[[nodiscard]] inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// ---- Directions ----

[[nodiscard]] constexpr glm::vec3 Forward() {
    return {0, 0, 1};
}
[[nodiscard]] constexpr glm::vec3 Back() {
    return {0, 0, -1};
}
[[nodiscard]] constexpr glm::vec3 Up() {
    return {0, 1, 0};
}
[[nodiscard]] constexpr glm::vec3 Down() {
    return {0, -1, 0};
}
[[nodiscard]] constexpr glm::vec3 Right() {
    return {1, 0, 0};
}
[[nodiscard]] constexpr glm::vec3 Left() {
    return {-1, 0, 0};
}

// ---- Vectors (2D and 3D) ----

template <glm::length_t L>
[[nodiscard]] float Magnitude(const glm::vec<L, float>& v) {
    return glm::length(v);
}
template <glm::length_t L>
[[nodiscard]] float SqrMagnitude(const glm::vec<L, float>& v) {
    return glm::dot(v, v);
}
// Unit vector along v; a (near) zero vector stays zero instead of becoming NaN.
template <glm::length_t L>
[[nodiscard]] glm::vec<L, float> Normalized(const glm::vec<L, float>& v) {
    const float length = glm::length(v);
    return length > Epsilon ? v / length : glm::vec<L, float>(0.0f);
}
template <glm::length_t L>
[[nodiscard]] float Distance(const glm::vec<L, float>& a, const glm::vec<L, float>& b) {
    return glm::length(b - a);
}
// v shortened to maxLength when it is longer.
template <glm::length_t L>
[[nodiscard]] glm::vec<L, float> ClampMagnitude(const glm::vec<L, float>& v, float maxLength) {
    const float sqrLength = glm::dot(v, v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}
// Steps current towards target by at most maxDistanceDelta, never past it.
template <glm::length_t L>
[[nodiscard]] glm::vec<L, float> MoveTowards(const glm::vec<L, float>& current,
                                             const glm::vec<L, float>& target, float maxDistanceDelta) {
    const glm::vec<L, float> delta = target - current;
    const float sqrDistance = glm::dot(delta, delta);
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + delta * (maxDistanceDelta / std::sqrt(sqrDistance));
}

// Unsigned angle between two vectors in degrees (0..180); 0 when either is zero.
template <glm::length_t L>
[[nodiscard]] float Angle(const glm::vec<L, float>& from, const glm::vec<L, float>& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f)) * Rad2Deg;
}

// Angle from `from` to `to` in degrees (-180..180), positive when it turns the way a positive rotation
// about `axis` turns: SignedAngle(Forward(), Right(), Up()) is +90.
[[nodiscard]] inline float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

// v with its component along planeNormal removed.
[[nodiscard]] inline glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    const float sqrLength = glm::dot(planeNormal, planeNormal);
    if (sqrLength < Epsilon * Epsilon) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sqrLength);
}

// The part of v along onNormal; zero when onNormal is zero.
[[nodiscard]] inline glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < Epsilon * Epsilon) return glm::vec3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

}  // namespace Engine
