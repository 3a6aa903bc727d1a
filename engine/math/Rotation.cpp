#include "engine/math/Rotation.h"

#include <cmath>

#include <glm/mat3x3.hpp>

namespace Engine {

namespace {

// Wraps degrees into [0, 360); Repeat alone may give 360 back when a tiny negative angle rounds.
float WrapDegrees(double degrees) {
    const float wrapped = Repeat(static_cast<float>(degrees), 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat AngleAxis(float angleDegrees, const glm::vec3& axis) {
    const glm::vec3 unit = Normalized(axis);
    if (unit == glm::vec3(0.0f)) return Identity();
    return glm::angleAxis(angleDegrees * Deg2Rad, unit);
}

void ToAngleAxis(const glm::quat& q, float& angleDegrees, glm::vec3& axis) {
    const glm::quat unit = glm::normalize(q);
    const float sinHalf = glm::length(glm::vec3(unit.x, unit.y, unit.z));
    angleDegrees = 2.0f * std::atan2(sinHalf, unit.w) * Rad2Deg;
    axis = sinHalf > Epsilon ? glm::vec3(unit.x, unit.y, unit.z) / sinHalf : Right();
}

glm::quat Euler(float x, float y, float z) {
    return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}

glm::vec3 EulerAngles(const glm::quat& q) {
    // Read the angles off R = Ry * Rx * Rz; double keeps the round trip tight near the poles.
    const glm::dquat d = glm::normalize(glm::dquat(q.w, q.x, q.y, q.z));
    const double r02 = 2.0 * (d.x * d.z + d.w * d.y);
    const double r12 = 2.0 * (d.y * d.z - d.w * d.x);
    const double r22 = 1.0 - 2.0 * (d.x * d.x + d.y * d.y);
    const double r10 = 2.0 * (d.x * d.y + d.w * d.z);
    const double r11 = 1.0 - 2.0 * (d.x * d.x + d.z * d.z);
    const double cosX = std::hypot(r10, r11);
    const double toDegrees = 180.0 / 3.14159265358979323846;

    const double x = std::atan2(-r12, cosX);
    double y, z;
    // Below this cos x the y and z entries are float noise; above it, folding z into y costs more.
    if (cosX > 5e-4) {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    } else {
        // Looking straight up or down only y - z (or y + z) is defined, so put it all in y.
        const double r00 = 1.0 - 2.0 * (d.y * d.y + d.z * d.z);
        const double r20 = 2.0 * (d.x * d.z - d.w * d.y);
        y = std::atan2(-r20, r00);
        z = 0.0;
    }
    return {WrapDegrees(x * toDegrees), WrapDegrees(y * toDegrees), WrapDegrees(z * toDegrees)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = Normalized(forward);
    if (f == glm::vec3(0.0f)) return Identity();
    const glm::vec3 right = glm::cross(up, f);
    const float rightLength = glm::length(right);
    // Up is zero or along forward: no roll is preferred, so take the shortest turn.
    if (rightLength < Epsilon * Magnitude(up) || rightLength == 0.0f) return FromToRotation(Forward(), f);
    const glm::vec3 r = right / rightLength;
    const glm::mat3 basis(r, glm::cross(f, r), f);
    return glm::normalize(glm::quat_cast(basis));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 f = Normalized(from);
    const glm::vec3 t = Normalized(to);
    if (f == glm::vec3(0.0f) || t == glm::vec3(0.0f)) return Identity();
    const float cosine = glm::dot(f, t);
    if (cosine >= 1.0f - 1e-6f) return Identity();
    if (cosine <= -1.0f + 1e-6f) {
        // Opposite directions: any axis at right angles to from will do.
        glm::vec3 axis = glm::cross(Right(), f);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Up(), f);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    // The half-way quaternion: (1 + cos, sin * axis) normalised is the rotation by the angle between.
    const glm::vec3 c = glm::cross(f, t);
    return glm::normalize(glm::quat(1.0f + cosine, c.x, c.y, c.z));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos of a dot does not.
    const glm::quat relative = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    const float sinHalf = glm::length(glm::vec3(relative.x, relative.y, relative.z));
    return 2.0f * std::atan2(sinHalf, std::fabs(relative.w)) * Rad2Deg;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA < Epsilon || lengthB < Epsilon) return a + (b - a) * t;
    const glm::vec3 from = a / lengthA;
    const glm::vec3 to = b / lengthB;
    const float angle = std::acos(Clamp(glm::dot(from, to), -1.0f, 1.0f));
    const float length = lengthA + (lengthB - lengthA) * t;
    if (angle < 1e-4f) return glm::normalize(from + (to - from) * t) * length;
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        // Opposite: any perpendicular axis is as short; take one that does not depend on rounding.
        axis = glm::cross(from, std::fabs(from.x) < 0.9f ? Right() : Up());
    }
    return (glm::angleAxis(angle * t, glm::normalize(axis)) * from) * length;
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + target * t);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace Engine
