/*
 * Drives a damped follower step by step and checks its path, not only where it ends. The caller
 * owns the velocity: each call reads it and writes it back, so it must be kept from one call to
 * the next and belong to one value only. The float, point and angle forms are held to the same
 * rules: no overshoot, an exact stop on fast arrival, and steps whose length does not spoil the
 * result.
 */
#include "engine/math/SmoothDamp.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "support/MathTestUtil.h"

namespace Engine {
namespace {

// Times are in seconds. A smoothing time of 0 is valid input, and one of the rows uses it.
struct DampCase {
    float start, target, smoothTime, deltaTime;
};

// From rest, across frame rates, and with steps far longer than the smoothing time.
constexpr DampCase Cases[] = {
    {0, 10, 0.3f, 1.0f / 60}, {10, -5, 0.1f, 0.02f}, {0, 1, 1.0f, 0.5f},
    {-3, 4, 0.05f, 1.0f},     {2, 2.5f, 0, 0.02f},   {100, 99, 2.0f, 1.0f / 30},
};

TEST(SmoothDamp, ApproachesWithoutOvershootAndArrives) {
    for (const DampCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << ", smooth " << c.smoothTime
                                        << ", dt " << c.deltaTime);
        float value = c.start, velocity = 0;
        float previousGap = std::fabs(c.target - c.start);
        // Ten smoothing times plus one second: with 0.3 s at 60 steps a second that is 4 s, about
        // 240 steps. The extra second keeps the count above zero when the smoothing time is 0.
        const int steps = static_cast<int>(std::ceil((10 * c.smoothTime + 1) / c.deltaTime));
        for (int i = 0; i < steps; ++i) {
            value = SmoothDamp(value, c.target, velocity, c.smoothTime, c.deltaTime);
            const float gap = std::fabs(c.target - value);
            // The gap may stay equal, which it does once the value has arrived, but it may not
            // grow.
            ASSERT_LE(gap, previousGap) << "step " << i;
            // Both factors have the same sign until the value passes the target, so this works for
            // rising and falling rows alike; zero means it has arrived.
            ASSERT_GE((c.target - value) * (c.target - c.start), 0.0f) << "overshot at step " << i;
            previousGap = gap;
        }
        // The allowed rest is a thousandth of the whole way, so long and short moves are judged
        // alike.
        EXPECT_NEAR(value, c.target, 1e-3f * std::fabs(c.target - c.start));
    }
}

TEST(SmoothDamp, PointApproachesAlongTheLineWithoutOvershoot) {
    const glm::vec3 start(1, 2, 3), target(-4, 0, 9);
    glm::vec3 value = start, velocity(0);
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, target, velocity, 0.25f, 0.02f);
        // The dot product turns negative once the point is beyond the target, as the product of
        // differences does for a single number.
        ASSERT_GE(glm::dot(target - value, target - start), 0.0f) << "overshot at step " << i;
        // This length is the distance from the line times the length of the whole move, sqrt(65)
        // or about 8, so 1e-3 allows roughly 1.2e-4 off the line.
        ASSERT_NEAR(glm::length(glm::cross(value - start, target - start)), 0.0f, 1e-3f) << "left the line";
    }
    EXPECT_TRUE(Testing::VecNear(value, target, 1e-3f));
}

// Coming in fast, a spring would swing past; it lands on the target and stops there instead.
TEST(SmoothDamp, ArrivingFastLandsExactlyOnTheTarget) {
    // At 200 units a second one step of 0.02 s would cover 4 units, with the target 1 away.
    float value = 0, velocity = 200;
    glm::vec3 point(0), pointVelocity(0, 0, 200);
    for (int i = 0; i < 3; ++i) {
        value = SmoothDamp(value, 1.0f, velocity, 0.5f, 0.02f);
        point = SmoothDamp(point, Forward(), pointVelocity, 0.5f, 0.02f);
    }
    EXPECT_EQ(value, 1.0f);
    // The velocity must be cleared as well, or the next call would carry the value off the target
    // again.
    EXPECT_EQ(velocity, 0.0f);
    EXPECT_EQ(point, Forward());
    EXPECT_EQ(pointVelocity, glm::vec3(0));
}

TEST(SmoothDamp, NeverFasterThanMaxSpeed) {
    constexpr float MaxSpeed = 5, DeltaTime = 0.02f;
    float value = 0, velocity = 0;
    glm::vec3 point(0), pointVelocity(0);
    // The offset (60, 0, 80) is 100 long, so the point has as far to go as the number.
    const glm::vec3 pointTarget(60, 0, 80);
    for (int i = 0; i < 1500; ++i) {
        const float before = value;
        value = SmoothDamp(value, 100.0f, velocity, 1.0f, MaxSpeed, DeltaTime);
        // Measured from the positions, not from the returned velocity. The thousandth on top
        // allows for float rounding.
        ASSERT_LE((value - before) / DeltaTime, MaxSpeed * 1.001f) << "step " << i;

        const glm::vec3 pointBefore = point;
        point = SmoothDamp(point, pointTarget, pointVelocity, 1.0f, MaxSpeed, DeltaTime);
        // The cap holds for the length of the movement. Capping x and z one by one would let a
        // diagonal move go faster than 5.
        ASSERT_LE(glm::length(point - pointBefore) / DeltaTime, MaxSpeed * 1.001f) << "step " << i;
    }
    // The cap slows it down but does not stop it: 100 m at 5 m/s takes 20 s, and 30 s have passed.
    EXPECT_NEAR(value, 100.0f, 0.01f);
    EXPECT_TRUE(Testing::VecNear(point, pointTarget, 0.01f));
}

TEST(SmoothDamp, NoTimePassingChangesNothing) {
    float velocity = 3;
    // A step of zero length must not divide by the time: value and velocity both come back
    // unchanged, even while moving.
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.2f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);

    // At rest on the target it stays there, with a velocity that is a number.
    velocity = 0;
    EXPECT_EQ(SmoothDamp(5.0f, 5.0f, velocity, 0.2f, 0.0f), 5.0f);
    EXPECT_EQ(SmoothDamp(5.0f, 5.0f, velocity, 0.2f, 0.02f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
    glm::vec3 pointVelocity(0);
    EXPECT_EQ(SmoothDamp(glm::vec3(1), glm::vec3(1), pointVelocity, 0.2f, 0.02f), glm::vec3(1));
    EXPECT_EQ(pointVelocity, glm::vec3(0));
}

// From 350 to 10 the short way is up by 20, so the angle runs on to about 370 and is not wrapped
// on the way.
TEST(SmoothDamp, AngleTurnsTheShortWayRound) {
    float angle = 350, velocity = 0;
    for (int i = 0; i < 100; ++i) {
        const float before = angle;
        angle = SmoothDampAngle(angle, 10, velocity, 0.1f, 0.02f);
        // A wrap to 0 or a turn down through 180 would both show up as a smaller angle.
        ASSERT_GE(angle, before) << "turned the long way at step " << i;
    }
    // Compared as directions, because 370 and 10 are the same heading but different numbers.
    EXPECT_NEAR(DeltaAngle(angle, 10), 0.0f, 1e-2f);
    EXPECT_LE(angle, 370.0f);
}

}  // namespace
}  // namespace Engine
