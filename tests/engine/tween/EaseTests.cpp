// Ease curves at their end points, their middle and one known interior value per family.
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

using Engine::Ease;

// One sample of one curve. A curve may appear several times with different progress values.
struct EaseCase {
    Ease ease;
    const char* name;
    // A symmetric in-out curve gives 0.5 at the middle whatever its shape, so most of those curves
    // also have a sample at 0.25, where the families differ.
    float at;        // a progress inside 0..1
    // May lie outside 0..1, since Back and Elastic overshoot. InBack at 0.5 is 2.70158 × 0.125 −
    // 1.70158 × 0.25 = −0.0876975.
    float expected;  // the curve's value there
};

// Values worked out from the curves' formulas (Back overshoot 1.70158, Elastic period 1/3).
const EaseCase Cases[] = {
    {Ease::Linear, "Linear", 0.5f, 0.5f},
    {Ease::InSine, "InSine", 0.5f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.5f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.5f, 0.5f},
    {Ease::InOutSine, "InOutSine", 0.25f, 0.1464466f},
    {Ease::InQuad, "InQuad", 0.5f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.5f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f, 0.5f},
    {Ease::InOutQuad, "InOutQuad", 0.25f, 0.125f},
    {Ease::InCubic, "InCubic", 0.5f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.5f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.25f, 0.0625f},
    {Ease::InOutCubic, "InOutCubic", 0.75f, 0.9375f},
    {Ease::InQuart, "InQuart", 0.5f, 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.5f, 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.25f, 0.03125f},
    {Ease::InQuint, "InQuint", 0.5f, 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.5f, 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.25f, 0.015625f},
    {Ease::InExpo, "InExpo", 0.5f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.5f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f, 0.5f},
    {Ease::InOutExpo, "InOutExpo", 0.25f, 0.015625f},
    {Ease::InCirc, "InCirc", 0.5f, 0.1339746f},
    {Ease::OutCirc, "OutCirc", 0.5f, 0.8660254f},
    {Ease::InOutCirc, "InOutCirc", 0.5f, 0.5f},
    {Ease::InOutCirc, "InOutCirc", 0.25f, 0.0669873f},
    {Ease::InBack, "InBack", 0.5f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.5f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f, 0.5f},
    {Ease::InOutBack, "InOutBack", 0.25f, -0.0996818f},
    {Ease::InElastic, "InElastic", 0.5f, -0.015625f},
    {Ease::OutElastic, "OutElastic", 0.5f, 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f, 0.5f},
    {Ease::InOutElastic, "InOutElastic", 0.25f, 0.0119694f},
    {Ease::InBounce, "InBounce", 0.5f, 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.5f, 0.765625f},
    {Ease::OutBounce, "OutBounce", 0.25f, 0.4726563f},
    {Ease::InOutBounce, "InOutBounce", 0.5f, 0.5f},
    {Ease::InOutBounce, "InOutBounce", 0.25f, 0.1171875f},
};

TEST(EaseTest, CurvesHitTheirKnownValues) {
    for (const EaseCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // The table holds rounded decimals and the curves compute in float, so the comparison
        // allows a small difference.
        EXPECT_NEAR(Engine::EaseValue(c.ease, c.at), c.expected, 1e-5f) << "at " << c.at;
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    // Walks the enum by number, which needs values without gaps from 0 and InOutBounce as the last
    // one. A curve added after it would not be tested here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // The number is the only hint to the failing curve, as there is no name table for the
        // whole enum.
        SCOPED_TRACE(i);
        EXPECT_NEAR(Engine::EaseValue(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Engine::EaseValue(ease, 1.0f), 1.0f, 1e-6f);
        // Progress outside the range must act like the nearer end: −0.5 gives the value at 0, and
        // 1.5 the value at 1. Only the input is limited, not the overshoot in between.
        EXPECT_NEAR(Engine::EaseValue(ease, -0.5f), 0.0f, 1e-6f);
        EXPECT_NEAR(Engine::EaseValue(ease, 1.5f), 1.0f, 1e-6f);
    }
}

TEST(EaseTest, InOutCurvesArePointSymmetricAboutTheMiddle) {
    const Ease inOut[] = {Ease::InOutSine,    Ease::InOutQuad,  Ease::InOutCubic, Ease::InOutQuart,
                          Ease::InOutQuint,   Ease::InOutExpo,  Ease::InOutCirc,  Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce};
    for (Ease ease : inOut) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Values below the middle are enough, because 1 − t reaches the other half.
        for (float t : {0.1f, 0.3f, 0.45f}) {
            EXPECT_NEAR(Engine::EaseValue(ease, t) + Engine::EaseValue(ease, 1.0f - t), 1.0f, 1e-5f)
                << "at " << t;
        }
    }
}

}  // namespace
