// AnimationCurve: Hermite segments from keys and tangents, held ends, steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

namespace {

using Engine::AnimationCurve;

// Each row builds its own curve and samples it once, so a failing row says nothing about the
// others.
TEST(AnimationCurveTest, EvaluatesKeysAndTangentsExactly) {
    // An infinite outgoing tangent, the fourth number of a key, marks the segment after that key
    // as a step instead of a slope.
    constexpr float Step = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // Worked rows: the falling line at time 3 is a quarter of the way from 2 to 6, so 10 - 8 *
    // 0.25 = 8. In the second of three keys' segments s = 0.5, and the Hermite weights give 0.5 *
    // 1 + 0.125 * 1 + 0.5 * 3 - 0.125 * 2 = 1.875.
    const Case cases[] = {
        {"linear 0..1 inside", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        {"linear 0..1 at its end", AnimationCurve::Linear(0, 0, 1, 1), 1.0f, 1.0f},
        {"linear 0..1 held before", AnimationCurve::Linear(0, 0, 1, 1), -3.0f, 0.0f},
        {"linear 0..1 held after", AnimationCurve::Linear(0, 0, 1, 1), 1.7f, 1.0f},
        {"falling line over a longer span", AnimationCurve::Linear(2, 10, 6, 2), 3.0f, 8.0f},
        // Flat tangents: 3s^2 - 2s^3.
        {"ease in-out a quarter in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease in-out over a span of 2", AnimationCurve::EaseInOut(1, 0, 3, 4), 1.5f, 4 * 0.15625f},
        // Leaving at slope 2, arriving flat: h10 * 2 + h01 at s = 0.5.
        {"authored tangents", AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        // The tangent is per unit of time: the same shape stretched to a span of 2 keeps its values.
        {"tangents scale with the span", AnimationCurve({{0, 0, 0, 1}, {2, 1, 0, 0}}), 1.0f, 0.75f},
        {"three keys, second segment", AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 3, 2, 2}}), 1.5f,
         1.875f},
        {"keys given out of order", AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}), 0.5f, 0.5f},
        {"a step holds until the next key", AnimationCurve({{0, 2, 0, Step}, {1, 5, 0, 0}}), 0.99f, 2.0f},
        {"a step lands on the next key", AnimationCurve({{0, 2, 0, Step}, {1, 5, 0, 0}}), 1.0f, 5.0f},
        {"one key is a constant", AnimationCurve({{3, 7, 1, 1}}), -10.0f, 7.0f},
        {"no keys read zero", AnimationCurve(), 0.5f, 0.0f},
        {"NaN reads the first key", AnimationCurve::Linear(0, 4, 1, 8), std::nanf(""), 4.0f},
    };
    for (const Case& c : cases) {
        // The trace puts the row's name into a failure message, which would otherwise show only
        // two numbers.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f);
    }
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesATakenTime) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    // AddKey returns the index the key landed on: 1 between the two ends here, and 0 for the key
    // at -1 below, which pushes the others up by one.
    EXPECT_EQ(curve.AddKey({0.5f, 0, 0, 0}), 1);
    EXPECT_EQ(curve.AddKey({0.5f, 9, 0, 0}), -1);
    EXPECT_EQ(curve.AddKey({-1, 0, 0, 0}), 0);
    // Four keys, not five: the refused key must leave nothing behind. ASSERT stops the test before
    // Keys()[2] could be read past the end.
    ASSERT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve.Keys()[2].time, 0.5f);
    // Still 0 and not 9, so a refused key does not overwrite the value already at that time.
    EXPECT_EQ(curve.Keys()[2].value, 0.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
}

}  // namespace
