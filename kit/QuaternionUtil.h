#pragma once
// Rotation helpers for the characters' bodies.
#include <glm/gtc/quaternion.hpp>

class QuaternionUtil {
public:
    QuaternionUtil() = delete;

    // The rotation that turns `from` into `to` the short way round: `from` is taken on the
    // same half of the quaternion sphere as `to` first (q and -q are the same orientation).
    [[nodiscard]] static glm::quat ShortestRotation(const glm::quat& to, const glm::quat& from);
};
