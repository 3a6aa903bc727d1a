/*
 * Pins down how rotations are built, applied, read back and blended. Each test makes a quaternion
 * and mostly judges it by what it does to vectors, or with SameRotation, because q and -q are the
 * same rotation and comparing components would tell them apart. Angles are in degrees, and
 * positive turns take forward to right about up, forward to down about right, and right to up
 * about forward. Zero vectors, opposite directions and tiny angles get rows of their own, since
 * there the usual formulas lose their axis or divide by almost nothing.
 */
#include "engine/math/Rotation.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/MathTestUtil.h"

namespace Engine {
namespace {

using Testing::SameRotation;
using Testing::VecNear;

// One vector turned by one rotation, with the direction it must end up in.
struct TurnCase {
    glm::quat rotation;
    glm::vec3 input;
    glm::vec3 expected;
};

// The handedness and the Z-X-Y Euler order are what every caller builds on; the mixed Euler rows
// come out differently under any other order.
TEST(Rotation, AngleAxisAndEulerTurnTheGameWay) {
    // Trace of a mixed row: Euler(90, 90, 0) pitches forward to down, and the yaw about up then
    // leaves down alone. With the yaw first, forward would go to right and the pitch about right
    // would leave it there.
    const TurnCase cases[] = {
        {AngleAxis(90, Up()), Forward(), Right()},
        {AngleAxis(-90, Up()), Forward(), Left()},
        {AngleAxis(90, Right()), Forward(), Down()},
        {AngleAxis(90, Forward()), Right(), Up()},
        {AngleAxis(180, {0, 2, 0}), Forward(), Back()},
        {AngleAxis(90, glm::vec3(0)), Forward(), Forward()},
        {Euler(0, 90, 0), Forward(), Right()},
        {Euler(90, 0, 0), Up(), Forward()},
        {Euler(0, 0, 90), Right(), Up()},
        {Euler(90, 90, 0), Forward(), Down()},
        {Euler(0, 90, 90), Right(), Up()},
        {Euler(90, 0, 90), Right(), Forward()},
        {Euler({0, -90, 0}), Right(), Forward()},
    };
    for (const TurnCase& c : cases) {
        EXPECT_TRUE(VecNear(RotateVector(c.rotation, c.input), c.expected))
            << Testing::Format(c.input) << " -> " << Testing::Format(c.expected);
    }
    // In a quaternion product the rightmost factor acts first, so this spells out roll, then
    // pitch, then yaw. Three unequal angles make a swapped factor or a flipped sign visible.
    const glm::vec3 angles(30, -50, 70);
    EXPECT_TRUE(SameRotation(Euler(angles), AngleAxis(angles.y, Up()) * AngleAxis(angles.x, Right()) *
                                                AngleAxis(angles.z, Forward())));
}

TEST(Rotation, EulerAnglesReadBackWhatEulerBuilt) {
    // Angles already in the canonical range come back as they went in.
    const glm::vec3 canonical[] = {{0, 0, 0},      {10, 20, 30},  {45, 300, 5},  {89, 180, 359},
                                   {271, 90, 180}, {330, 1, 100}, {0, 359.5f, 0}};
    // These pitches stay within 90 degrees of level, either 0 to 90 or 270 to 360. Beyond that a
    // second triple describes the same rotation, so an exact round trip could not be expected.
    for (const glm::vec3& angles : canonical) {
        EXPECT_TRUE(VecNear(EulerAngles(Euler(angles)), angles, 2e-3f)) << Testing::Format(angles);
    }

    // Others come back as some triple in [0, 360) that is the same rotation.
    const glm::vec3 other[] = {{-10, -20, -30}, {100, 0, 0},  {180, 45, 0},    {725, -400, 1000},
                               {90, 30, 40},    {-90, 10, 0}, {270, 200, 300}, {89.99f, 30, 60}};
    // Here only the rotation has to survive, not the numbers: (100, 0, 0) is also (80, 180, 180),
    // and at a pitch of 90 or -90 roll and yaw turn about the same line, so many triples fit.
    for (const glm::vec3& angles : other) {
        const glm::vec3 back = EulerAngles(Euler(angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << Testing::Format(angles);
            // The range is half open. In float, 360 minus a tiny angle rounds to 360, so adding a
            // full turn to a small negative value is not enough to stay below it.
            EXPECT_LT(back[i], 360.0f) << Testing::Format(angles);
        }
        EXPECT_TRUE(SameRotation(Euler(back), Euler(angles), 1e-3f)) << Testing::Format(angles);
    }

    // Looking straight down the roll folds into y.
    EXPECT_EQ(EulerAngles(Euler(90, 30, 40)).z, 0.0f);
    // A tiny negative angle must not come back as 360.
    EXPECT_EQ(EulerAngles(AngleAxis(-1e-6f, Up())).y, 0.0f);
}

TEST(Rotation, LookRotationFacesForwardAndKeepsUp) {
    // The last direction is almost straight up, where the cross product with world up is short and
    // loses precision.
    const glm::vec3 directions[] = {Forward(),           Back(),        Right(), Left(), {1, 1, 1},
                                    {0.3f, -0.8f, 0.2f}, {0, 5, -0.01f}};
    for (const glm::vec3& direction : directions) {
        const glm::vec3 forward = glm::normalize(direction);
        const glm::quat q = LookRotation(direction);
        const glm::vec3 up = RotateVector(q, Up());
        // A quaternion that is not of unit length could stretch the vectors it turns.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(RotateVector(q, Forward()), forward)) << Testing::Format(direction);
        // The new up is the world up tilted only as far as the forward makes it: upright, and with no roll.
        EXPECT_GT(glm::dot(up, Up()), 0.0f) << Testing::Format(direction);
        // The new up has no part along the sideways axis, so it lies in the plane of the forward
        // direction and world up.
        EXPECT_NEAR(glm::dot(up, glm::cross(forward, Up())), 0.0f, 1e-4f) << Testing::Format(direction);
        // The same claim from the other side: the right axis stays level.
        EXPECT_NEAR(RotateVector(q, Right()).y, 0.0f, 1e-4f) << Testing::Format(direction);
    }

    EXPECT_TRUE(SameRotation(LookRotation(Back()), AngleAxis(180, Up())));
    EXPECT_TRUE(SameRotation(LookRotation(Right()), AngleAxis(90, Up())));
    // The second argument replaces world up, so local up ends on Right while forward stays put.
    EXPECT_TRUE(VecNear(RotateVector(LookRotation(Forward(), Right()), Up()), Right()));
    // A zero direction has nothing to face and gives no rotation instead of NaN.
    EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(0)), Identity()));
}

// When the up hint is parallel to forward or zero, it cannot fix the roll. The roll is therefore
// left open, and only the facing and the unit length are checked.
TEST(Rotation, LookRotationAlongUpStillFacesForward) {
    const struct {
        glm::vec3 forward, up;
    } cases[] = {{Up(), Up()}, {Down(), Up()}, {{0, 3, 0}, {0, -1, 0}}, {Right(), glm::vec3(0)}};
    for (const auto& c : cases) {
        const glm::quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(RotateVector(q, Forward()), glm::normalize(c.forward)))
            << Testing::Format(c.forward);
    }
}

TEST(Rotation, FromToRotationTakesTheShortestTurn) {
    const struct {
        glm::vec3 from, to;
    } cases[] = {{Forward(), Right()},      {Forward(), Back()},  {Up(), Down()},
                 {Right(), Left()},         {Right(), {1, 1, 0}}, {{0, 0, 3}, {0, 0, 1}},
                 {{1, 2, 3}, {-3, 0.5f, 2}}};
    // Opposite pairs such as Forward and Back have no single shortest axis, since any
    // perpendicular one will do. The checks ask only where the vector lands and how large the turn
    // is.
    for (const auto& c : cases) {
        const glm::quat q = FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(RotateVector(q, glm::normalize(c.from)), glm::normalize(c.to)))
            << Testing::Format(c.from) << " -> " << Testing::Format(c.to);
        // Landing on the target is not enough, because an extra twist about it would land there
        // too. Such a twist makes the whole turn larger than the angle between the vectors, and
        // this comparison catches it.
        EXPECT_NEAR(Angle(Identity(), q), Angle(c.from, c.to), 1e-2f);
    }
    EXPECT_TRUE(SameRotation(FromToRotation(glm::vec3(0), Right()), Identity()));
}

TEST(Rotation, InterpolationFollowsTheShortArc) {
    const glm::quat quarter = AngleAxis(90, Up());
    // Halfway, a straight blend and an arc agree by symmetry. The check at 0.25 is made for Slerp
    // alone, which must turn at a steady rate: a quarter of 90 is 22.5.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), quarter, 0.5f), AngleAxis(45, Up())));
    EXPECT_TRUE(SameRotation(Lerp(Identity(), quarter, 0.5f), AngleAxis(45, Up())));
    EXPECT_TRUE(SameRotation(Slerp(Identity(), quarter, 0.25f), AngleAxis(22.5f, Up())));
    // -q is the same rotation; blending towards it must not swing the long way round.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), -quarter, 0.5f), AngleAxis(45, Up())));
    // Without flipping the sign first, the midpoint would be the turn of -135 degrees instead of
    // 45.
    EXPECT_TRUE(SameRotation(Lerp(Identity(), -quarter, 0.5f), AngleAxis(45, Up())));
    // 270 one way is 90 the other.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), AngleAxis(270, Up()), 0.5f), AngleAxis(-45, Up())));
    // Clamped versus extrapolating.
    EXPECT_TRUE(SameRotation(Slerp(Identity(), quarter, 2.0f), quarter));
    // Running on past the end at the same rate doubles the quarter turn to 180 degrees.
    EXPECT_TRUE(SameRotation(SlerpUnclamped(Identity(), quarter, 2.0f), AngleAxis(180, Up())));
    // For so small an angle the sine that a spherical blend divides by is nearly zero; the result
    // must still have unit length.
    EXPECT_NEAR(glm::length(Slerp(Identity(), AngleAxis(1e-3f, Up()), 0.5f)), 1.0f, 1e-6f);
}

TEST(Rotation, VectorSlerpTurnsTheDirectionAndBlendsTheLength) {
    // Both components of a unit vector at 45 degrees.
    const float half = std::sqrt(0.5f);
    const struct {
        const char* name;
        glm::vec3 a, b;
        float t;
        glm::vec3 expected;
    } cases[] = {
        {"quarter turn halfway", {1, 0, 0}, {0, 0, 1}, 0.5f, {half, 0, half}},
        // The length goes 2 -> 4 linearly while the direction turns at a steady rate.
        {"lengths blend", {2, 0, 0}, {0, 4, 0}, 0.5f, glm::vec3(half, half, 0) * 3.0f},
        {"same direction", {0, 0, 2}, {0, 0, 6}, 0.25f, {0, 0, 3}},
        {"t clamps", {1, 0, 0}, {0, 1, 0}, 2.0f, {0, 1, 0}},
        {"from zero is linear", {0, 0, 0}, {0, 0, 4}, 0.25f, {0, 0, 1}},
    };
    // The length and the direction are blended apart: in the second row 2 and 4 meet at 3, along
    // the 45 degree direction. With a zero end there is no direction to turn from, so the blend is
    // a straight line.
    for (const auto& c : cases) {
        EXPECT_TRUE(VecNear(Slerp(c.a, c.b, c.t), c.expected))
            << c.name << ": " << Testing::Format(Slerp(c.a, c.b, c.t));
    }
    // Opposite arrows still turn through a right angle halfway, keeping their length.
    const glm::vec3 halfway = Slerp(glm::vec3(0, 0, 2), glm::vec3(0, 0, -2), 0.5f);
    // The plane of this half turn is a free choice, so only the length and the right angle to the
    // start are fixed, not the x and y of the result.
    EXPECT_NEAR(glm::length(halfway), 2.0f, 1e-5f);
    EXPECT_NEAR(halfway.z, 0.0f, 1e-5f);
}

TEST(Rotation, RotateTowardsStepsWithoutPassing) {
    const glm::quat target = AngleAxis(90, Right());
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, 30), AngleAxis(30, Right())));
    // A step of 120 with 90 degrees to go ends on the target, not 30 degrees beyond it.
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, 120), target));
    // A negative step turns away from the target about the same axis.
    EXPECT_TRUE(SameRotation(RotateTowards(Identity(), target, -30), AngleAxis(-30, Right())));
    // There is no angle left to divide the step by.
    EXPECT_TRUE(SameRotation(RotateTowards(target, target, 5), target));
}

TEST(Rotation, AngleAndAxisReadBack) {
    EXPECT_NEAR(Angle(Identity(), AngleAxis(90, Up())), 90.0f, 1e-3f);
    // The turns differ by 240 degrees, and the shorter way is 120. The minus sign must not change
    // that.
    EXPECT_NEAR(Angle(AngleAxis(10, Up()), -AngleAxis(250, Up())), 120.0f, 1e-3f);
    // Small angles stay measurable, so steppers can tell "nearly there" from "there".
    EXPECT_NEAR(Angle(Identity(), AngleAxis(0.05f, Up())), 0.05f, 1e-3f);

    // Start values that no correct call below leaves in place.
    float angle = -1;
    glm::vec3 axis(0);
    ToAngleAxis(AngleAxis(120, {1, 1, 0}), angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_TRUE(VecNear(axis, glm::normalize(glm::vec3(1, 1, 0))));
    // A turn of 270 comes back as 270 about Up, not folded into 90 about Down.
    ToAngleAxis(AngleAxis(270, Up()), angle, axis);
    EXPECT_NEAR(angle, 270.0f, 1e-3f);
    EXPECT_TRUE(VecNear(axis, Up()));
    // No turn has no axis of its own, yet the axis handed back still has unit length, so callers
    // can use it without a check.
    ToAngleAxis(Identity(), angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(glm::length(axis), 1.0f, 1e-6f);

    const glm::quat q = Euler(20, 40, 60);
    EXPECT_TRUE(SameRotation(q * Inverse(q), Identity()));
}

}  // namespace
}  // namespace Engine
