// QuaternionUtil::ShortestRotation across the quaternion double cover.
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "kit/QuaternionUtil.h"
#include "support/MathTestUtil.h"

namespace {

using Engine::AngleAxis;
using Engine::Testing::SameRotation;

struct ShortestCase {
    const char* name;
    glm::quat to;
    glm::quat from;
    float expectedDegrees;  // the turn it takes, 0..180
};

TEST(QuaternionUtilTest, ShortestRotationTurnsFromIntoToTheShortWayRound) {
    const glm::quat tilted = AngleAxis(70, {1, 2, 3});
    const ShortestCase cases[] = {
        {"same rotation", tilted, tilted, 0},
        {"same rotation, other half of the sphere", tilted, -tilted, 0},
        {"across the seam at 180", AngleAxis(170, Engine::Up()), AngleAxis(-170, Engine::Up()), 20},
        {"across the seam, from negated", AngleAxis(170, Engine::Up()), -AngleAxis(-170, Engine::Up()), 20},
        {"to negated", -AngleAxis(10, Engine::Right()), AngleAxis(-30, Engine::Right()), 40},
        {"upright from tipped", Engine::Identity(), AngleAxis(90, Engine::Forward()), 90},
    };
    for (const ShortestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::quat turn = QuaternionUtil::ShortestRotation(c.to, c.from);
        EXPECT_TRUE(SameRotation(turn * c.from, c.to));
        EXPECT_GE(turn.w, 0.0f);  // the short way: at most half a turn
        float degrees;
        glm::vec3 axis;
        Engine::ToAngleAxis(turn, degrees, axis);
        EXPECT_NEAR(degrees, c.expectedDegrees, 1e-2f);
    }
}

TEST(QuaternionUtilTest, ShortestRotationIsToTimesTheInverseOfFrom) {
    const glm::quat to = AngleAxis(40, {0, 1, 1});
    const glm::quat from = AngleAxis(25, {1, 0, 0});
    const glm::quat turn = QuaternionUtil::ShortestRotation(to, from);
    const glm::quat expected = to * glm::inverse(from);
    EXPECT_NEAR(glm::abs(glm::dot(turn, expected)), 1.0f, 1e-6f);
}

}  // namespace
