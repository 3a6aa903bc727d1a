// QuaternionUtil::ShortestRotation across the quaternion double cover.
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "kit/QuaternionUtil.h"
#include "support/MathTestUtil.h"

namespace {

using Engine::AngleAxis;
using Engine::Testing::SameRotation;

// Checks quaternion helpers against turns whose result can be worked out by hand. Tables hold the
// inputs and expected turns, and each row is traced by its name when it fails. Rotations are
// mostly compared through SameRotation or an absolute dot product, because q and -q are the same
// rotation. The damping calls write their rate back through an argument, so a caller keeps that
// variable from frame to frame and starts it at zero.
struct ShortestCase {
    const char* name;
    glm::quat to;
    glm::quat from;
    float expectedDegrees;  // the turn it takes, 0..180
};

TEST(QuaternionUtilTest, ShortestRotationTurnsFromIntoToTheShortWayRound) {
    const glm::quat tilted = AngleAxis(70, {1, 2, 3});
    // Turning from -170 to 170 about up gives a product of 340 degrees, whose w is cos(170) =
    // -0.98. Negating it gives w = 0.98 and the same rotation as a 20 degree turn the other way.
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
        // The turn multiplies from the left: first the old rotation, then the turn.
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
    // The two axes differ, so the order of the product matters here. In the table above each pair
    // shares an axis or holds an identity, and either order would give the same turn.
    const glm::quat from = AngleAxis(25, {1, 0, 0});
    const glm::quat turn = QuaternionUtil::ShortestRotation(to, from);
    const glm::quat expected = to * glm::inverse(from);
    // Unit quaternions of one rotation have a dot of 1 or -1, so the absolute value accepts either
    // copy.
    EXPECT_NEAR(glm::abs(glm::dot(turn, expected)), 1.0f, 1e-6f);
}

TEST(QuaternionUtilTest, SmoothDampTakesTheTargetOnTheSameHalfOfTheSphereAndZeroCountsAsOpposite) {
    // From identity the damped rotation leans towards the target's y component, after the flip.
    struct Case {
        const char* name;
        glm::quat target;
        // Identity has y = 0, so the sign of y after one step shows which copy of the target was
        // approached.
        float expectedSignOfY;
    };
    const glm::quat quarter = AngleAxis(90, Engine::Up());  // w and y both positive
    // The dot product with identity is simply the target's w: 0.71 for the quarter turn, -0.71 for
    // its negation and 0 for both half turns.
    const Case cases[] = {
        {"positive dot: as it is", quarter, 1},
        {"negative dot: flipped to the near copy", -quarter, 1},
        {"zero dot (half a turn): flipped", glm::quat(0, 0, 1, 0), -1},
        {"zero dot, the other copy: flipped back", glm::quat(0, 0, -1, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rate for each row, so that every step starts from rest.
        glm::quat deriv(0, 0, 0, 0);
        const glm::quat result = QuaternionUtil::SmoothDamp(Engine::Identity(), c.target, deriv, 0.3f, 0.02f);
        EXPECT_GT(result.y * c.expectedSignOfY, 0.0f);
        EXPECT_NEAR(glm::length(result), 1.0f, 1e-6f);
        // The returned rate is the step taken over the frame time.
        EXPECT_NEAR(deriv.y, result.y / 0.02f, 1e-3f);
        // Identity has w = 1, so the step in w is result.w - 1, while y starts from 0.
        EXPECT_NEAR(deriv.w, (result.w - 1) / 0.02f, 1e-3f);
    }
    // No time passing: nothing moves and the rate is kept.
    glm::quat deriv(1, 2, 3, 4);
    // The rate is a step divided by the frame time, which at zero would be 0 / 0. The start
    // therefore has to come back exactly, without a tolerance.
    EXPECT_EQ(QuaternionUtil::SmoothDamp(quarter, Engine::Identity(), deriv, 0.3f, 0), quarter);
    EXPECT_EQ(deriv, glm::quat(1, 2, 3, 4));
}

TEST(QuaternionUtilTest, SmoothDampSettlesOnTheTarget) {
    const glm::quat target = AngleAxis(120, {1, 1, 0});
    glm::quat rotation = Engine::Identity(), deriv(0, 0, 0, 0);
    // 300 steps of 0.02 s make 6 s, thirty times the smoothing time. The same deriv goes into each
    // step, so the motion carries on instead of restarting.
    for (int i = 0; i < 300; ++i) rotation = QuaternionUtil::SmoothDamp(rotation, target, deriv, 0.2f, 0.02f);
    EXPECT_TRUE(SameRotation(rotation, target, 1e-3f));
}

TEST(QuaternionUtilTest, IntegratingAnAngularVelocityTurnsAboutItsAxis) {
    struct Case {
        const char* name;
        glm::vec3 angularVelocity;  // radians per second
        float seconds;
        glm::quat expected;
    };
    const float halfPi = 1.5707963f;
    const Case cases[] = {
        {"a quarter turn about up", {0, halfPi, 0}, 1, AngleAxis(90, Engine::Up())},
        {"backwards about right", {-halfPi, 0, 0}, 0.5f, AngleAxis(-45, Engine::Right())},
        {"still", {0, 0, 0}, 1, Engine::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::quat rotation = Engine::Identity();
        // Integration goes in small steps: a quarter turn in 2000 steps is 0.045 degrees at a
        // time, which keeps the summed error within the tolerance below.
        const int steps = 2000;
        for (int i = 0; i < steps; ++i) {
            rotation = QuaternionUtil::IntegrateRotation(rotation, c.angularVelocity, c.seconds / steps);
        }
        EXPECT_TRUE(SameRotation(rotation, c.expected, 2e-3f));
        EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
    }
    // Nothing to normalise: a zero quaternion, not NaN.
    const glm::quat zero = QuaternionUtil::IntegrateRotation(glm::quat(0, 0, 0, 0), {1, 2, 3}, 0.1f);
    // NaN equals nothing, not even itself, so this comparison would also fail on a NaN result.
    EXPECT_EQ(zero, glm::quat(0, 0, 0, 0));
}

TEST(QuaternionUtilTest, AngularVelocityAndTheRateOfChangeConvertBothWays) {
    const glm::quat poses[] = {Engine::Identity(), AngleAxis(70, {1, 2, 3}),
                               AngleAxis(-150, Engine::Forward())};
    const glm::vec3 velocities[] = {{0, 1, 0}, {2, -1, 0.5f}, {0, 0, 0}};
    for (const glm::quat& pose : poses) {
        for (const glm::vec3& velocity : velocities) {
            // The components follow half the angle: from identity, 1 radian per second about y
            // changes y by 0.5 per second. Going there and back must restore the velocity in every
            // pose, including a velocity of zero.
            const glm::quat deriv = QuaternionUtil::AngVelToDeriv(pose, velocity);
            EXPECT_TRUE(
                Engine::Testing::VecNear(QuaternionUtil::DerivToAngVel(pose, deriv), velocity, 1e-5f));
            // A rate of change of a unit quaternion is tangent to it.
            EXPECT_NEAR(glm::dot(deriv, pose), 0.0f, 1e-6f);
        }
    }
    // Multiply scales all four components, w included; the result is no longer a unit quaternion.
    EXPECT_EQ(QuaternionUtil::Multiply(glm::quat(1, 2, 3, 4), 0.5f), glm::quat(0.5f, 1, 1.5f, 2));
}

TEST(QuaternionUtilTest, EulerSmoothingGoesTheShortWayRound) {
    glm::vec3 velocity{0, 0, 0};
    const glm::vec3 euler = QuaternionUtil::SmoothDampEuler({0, 350, 0}, {0, 10, 0}, velocity, 0.3f, 0.02f);
    EXPECT_GT(euler.y, 350.0f);  // towards 370, not back through 180
    EXPECT_GT(velocity.y, 0.0f);

    // The quaternion form still keeps its rate as a vector of three, and both loops below share
    // it, so the second goes on from the speed the first reached.
    glm::vec3 rate{0, 0, 0};
    glm::quat rotation = Engine::Euler(0, 350, 0);
    for (int i = 0; i < 5; ++i)
        rotation = QuaternionUtil::SmoothDampQuaternion(rotation, Engine::Euler(0, 10, 0), rate, 0.3f, 0.02f);
    const float yaw = Engine::EulerAngles(rotation).y;
    // The short way from 350 to 10 passes through 360, where the yaw wraps to 0. The allowed range
    // is therefore in two pieces: 355 and 5 pass, 180 does not.
    EXPECT_TRUE(yaw > 350.0f || yaw < 10.0f) << yaw;
    for (int i = 0; i < 300; ++i)
        rotation = QuaternionUtil::SmoothDampQuaternion(rotation, Engine::Euler(0, 10, 0), rate, 0.3f, 0.02f);
    EXPECT_TRUE(SameRotation(rotation, Engine::Euler(0, 10, 0), 1e-3f));
}

}  // namespace
