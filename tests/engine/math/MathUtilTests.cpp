/*
 * Compares the scalar and vector helpers with hand-worked results, with weight on the inputs where
 * a formula would divide by zero, wrap round or overshoot. Angles are in degrees. Signed angles
 * are also fed back through AngleAxis and RotateVector, which ties their sign to the turning
 * direction used by rotations. Exact comparisons appear where a helper must return a given value
 * itself, such as zero or the target, and tolerances where it computes one.
 */
#include "engine/math/MathUtil.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "support/MathTestUtil.h"

namespace Engine {
namespace {

using Testing::VecNear;

TEST(MathUtil, ScalarHelpers) {
    // Worked rows: InverseLerp(4, 2, 3.5) is -0.5 / -2 = 0.25. PingPong(5, 2) has a lap of 4, so 5
    // is 1 into the next rise. MoveTowardsAngle(90, 300, 10) sees 210 degrees one way and 150 the
    // other, so it steps down to 80. An exact half turn reads as +180, not -180.
    const struct {
        const char* expression;
        float actual, expected;
    } cases[] = {
        {"Lerp clamps", Lerp(2, 4, 1.5f), 4},
        {"LerpUnclamped extrapolates", LerpUnclamped(2, 4, 1.5f), 5},
        {"InverseLerp", InverseLerp(2, 4, 3), 0.5f},
        {"InverseLerp reversed", InverseLerp(4, 2, 3.5f), 0.25f},
        {"InverseLerp clamps", InverseLerp(2, 4, 10), 1},
        {"InverseLerp empty range", InverseLerp(2, 2, 5), 0},
        {"MoveTowards steps", MoveTowards(5, -5, 2), 3},
        {"MoveTowards stops on target", MoveTowards(0, 10, 30), 10},
        {"Repeat", Repeat(370, 360), 10},
        {"Repeat negative", Repeat(-10, 360), 350},
        {"PingPong rising", PingPong(1.5f, 2), 1.5f},
        {"PingPong falling", PingPong(3, 2), 1},
        {"PingPong next lap", PingPong(5, 2), 1},
        {"DeltaAngle across 0", DeltaAngle(350, 10), 20},
        {"DeltaAngle backwards", DeltaAngle(10, 350), -20},
        {"DeltaAngle half turn", DeltaAngle(0, 180), 180},
        {"DeltaAngle extra turns", DeltaAngle(720, 90), 90},
        {"MoveTowardsAngle across 0", MoveTowardsAngle(350, 10, 5), 355},
        {"MoveTowardsAngle backwards across 0", MoveTowardsAngle(10, 350, 5), 5},
        {"MoveTowardsAngle lands on the target", MoveTowardsAngle(350, 10, 30), 10},
        {"MoveTowardsAngle the short way", MoveTowardsAngle(90, 300, 10), 80},
        {"Sign of zero", Sign(0), 1},
        {"Sign", Sign(-0.5f), -1},
        {"Clamp01", Clamp01(-3), 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-4f) << c.expression;
    EXPECT_EQ(Clamp(7, 0, 5), 5);

    // The tolerance grows with the size of the numbers but has a floor near zero: 0.5 apart is
    // close at a million, 1e-6 is close to 0, and 1e-3 is not.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.0f, 1e-6f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-3f));
}

TEST(MathUtil, NormalizedLeavesZeroAlone) {
    EXPECT_EQ(Normalized(glm::vec3(0)), glm::vec3(0));
    // A length of 1e-7 counts as zero. Dividing by it would blow rounding noise up into a
    // full-length direction.
    EXPECT_EQ(Normalized(glm::vec3(1e-7f, 0, 0)), glm::vec3(0));
    EXPECT_TRUE(VecNear(Normalized(glm::vec3(0, 3, 4)), {0, 0.6f, 0.8f}));
    EXPECT_NEAR(Magnitude(Normalized(glm::vec2(-2, 7))), 1.0f, 1e-6f);
}

TEST(MathUtil, AnglesBetweenVectors) {
    EXPECT_NEAR(Angle(Forward(), Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(glm::vec3(0.3f), glm::vec3(-0.3f)), 180.0f, 1e-3f);  // dot rounding must not give NaN
    // The tolerance is wide because the arc cosine is steep near 1: a dot product of 1 - 6e-8, one
    // rounding step off, already reads as about 0.02 degrees.
    EXPECT_NEAR(Angle(glm::vec3(0.3f), glm::vec3(0.3f)), 0.0f, 1e-1f);
    EXPECT_EQ(Angle(glm::vec3(0), Right()), 0.0f);
    EXPECT_NEAR(SignedAngle(Forward(), Right(), Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Forward(), Left(), Up()), -90.0f, 1e-4f);
    // Looking along the axis from the other end swaps clockwise and anticlockwise, so the same
    // pair changes sign.
    EXPECT_NEAR(SignedAngle(Forward(), Right(), Down()), -90.0f, 1e-4f);

    // The signed angle is the one AngleAxis turns by: turning `from` by it about the axis gives `to`.
    const struct {
        glm::vec3 from, to, axis;
    } cases[] = {{Forward(), {1, 0, 1}, Up()},
                 {Forward(), {-1, 0, -1}, Up()},
                 {Up(), Back(), Right()},
                 {Right(), {-1, -1, 0}, Forward()},
                 {{1, 0, 0}, {0, 0, 1}, Up()}};
    for (const auto& c : cases) {
        // Every `from` has unit length and turning keeps length, so the result is compared with
        // the normalized `to`. The second row must give -135, since 135 would end on the other
        // side.
        const float angle = SignedAngle(c.from, c.to, c.axis);
        EXPECT_TRUE(VecNear(RotateVector(AngleAxis(angle, c.axis), c.from), Normalized(c.to)))
            << Testing::Format(c.from) << " -> " << Testing::Format(c.to) << " by " << angle;
    }
}

TEST(MathUtil, ProjectionsAndClamping) {
    const glm::vec3 v(1, 2, 3);
    // The normal has length 5 and must not scale the result. The part in the plane (1, 0, 3) and
    // the part along the normal (0, 2, 0) add up to v, and with a zero normal they still do: v and
    // nothing.
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, {0, 5, 0}), {1, 0, 3}));
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, glm::vec3(0)), v));
    EXPECT_TRUE(VecNear(Project(v, {0, 5, 0}), {0, 2, 0}));
    EXPECT_TRUE(VecNear(Project(v, glm::vec3(0)), glm::vec3(0)));
    // The length 5 is cut to 2, a factor of 0.4, which keeps the direction: (1.2, 1.6, 0).
    EXPECT_TRUE(VecNear(ClampMagnitude(glm::vec3(3, 4, 0), 2), {1.2f, 1.6f, 0}));
    EXPECT_TRUE(VecNear(ClampMagnitude(glm::vec3(3, 4, 0), 10), {3, 4, 0}));
    EXPECT_NEAR(Distance(glm::vec2(1, 1), glm::vec2(4, 5)), 5.0f, 1e-5f);
}

TEST(MathUtil, VectorMoveTowardsNeverPassesTheTarget) {
    const glm::vec3 target(3, 4, 0);
    EXPECT_TRUE(VecNear(MoveTowards(glm::vec3(0), target, 1), {0.6f, 0.8f, 0}));
    // With the step equal to the remaining distance the target itself comes back, without
    // rounding, so callers can test for arrival with ==.
    EXPECT_EQ(MoveTowards(glm::vec3(0), target, 5), target);
    EXPECT_EQ(MoveTowards(glm::vec3(0), target, 50), target);
    // The distance is zero here, so there is no direction to divide out.
    EXPECT_EQ(MoveTowards(target, target, 1), target);
    // A negative step moves straight away from the target.
    EXPECT_TRUE(VecNear(MoveTowards(glm::vec3(0), target, -1), {-0.6f, -0.8f, 0}));
}

}  // namespace
}  // namespace Engine
