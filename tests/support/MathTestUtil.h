#pragma once
// Comparisons for vectors and rotations that print both sides on failure.
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Rotation.h"

namespace Engine::Testing {

inline std::string Format(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline ::testing::AssertionResult VecNear(const glm::vec3& actual, const glm::vec3& expected,
                                          float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Format(actual) << " is not " << Format(expected);
}

// Two quaternions are the same rotation when they move every axis alike (q and -q included).
inline ::testing::AssertionResult SameRotation(const glm::quat& actual, const glm::quat& expected,
                                               float tolerance = 1e-4f) {
    for (const glm::vec3& axis : {Right(), Up(), Forward()}) {
        const glm::vec3 a = RotateVector(actual, axis), e = RotateVector(expected, axis);
        if (glm::length(a - e) > tolerance)
            return ::testing::AssertionFailure() << "rotations differ: " << Format(axis) << " goes to "
                                                 << Format(a) << ", not " << Format(e);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Engine::Testing
