#pragma once
// Rotations as unit quaternions. A positive angle about an axis turns the way the game world expects:
// +90 degrees about +y turns +z (forward) into +x (right). Euler angles are degrees applied Z, then X,
// then Y: Euler(x, y, z) == AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward()).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/MathUtil.h"

namespace Engine {

[[nodiscard]] inline glm::quat Identity() {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation of angleDegrees about axis (need not be unit length); identity for a zero axis.
[[nodiscard]] glm::quat AngleAxis(float angleDegrees, const glm::vec3& axis);

// Angle in degrees (0..360) and unit axis of q; the axis is +x when q is (near) identity.
void ToAngleAxis(const glm::quat& q, float& angleDegrees, glm::vec3& axis);

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
[[nodiscard]] glm::quat Euler(float x, float y, float z);
[[nodiscard]] inline glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

// Euler angles of q in degrees, each in [0, 360). Looking straight up or down (x at 90 or 270) the
// roll is folded into y and z comes back 0.
[[nodiscard]] glm::vec3 EulerAngles(const glm::quat& q);

// The rotation that turns +z onto forward with +y as near to up as it can be. A zero forward gives
// identity; a forward parallel to up still gives a rotation that turns +z onto forward.
[[nodiscard]] glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up());

// The shortest rotation that turns direction from onto direction to; identity when either is zero.
[[nodiscard]] glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Angle in degrees (0..180) between two rotations.
[[nodiscard]] float Angle(const glm::quat& a, const glm::quat& b);

// Spherical interpolation along the shorter arc, t clamped to 0..1.
[[nodiscard]] glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// Spherical interpolation along the shorter arc; t outside 0..1 extrapolates.
[[nodiscard]] glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to 0..1: cheaper than Slerp.
[[nodiscard]] glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

// Spherical interpolation of two vectors seen as arrows from the origin: the direction turns from a's
// towards b's at a steady rate while the length changes linearly; t clamped to 0..1. Opposite
// directions turn about an axis perpendicular to them; a zero vector gives a plain linear blend.
[[nodiscard]] glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

// Turns from towards to by at most maxDegrees, never past it; a negative step turns away.
[[nodiscard]] glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

[[nodiscard]] inline glm::quat Inverse(const glm::quat& q) {
    return glm::inverse(q);
}

// v rotated by q.
[[nodiscard]] inline glm::vec3 RotateVector(const glm::quat& q, const glm::vec3& v) {
    return q * v;
}

}  // namespace Engine
