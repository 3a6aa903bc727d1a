// QuadraticLerp: bilinear interpolation over the quad a, b, c, d taken in that order round it.
#include <gtest/gtest.h>

#include <vector>

#include "kit/motion/DampingOscillation.h"
#include "kit/motion/QuadraticLerp.h"
#include "support/MathTestUtil.h"

namespace {

TEST(QuadraticLerpTest, CornersComeInTheOrderABCDAndTheWeightsAreClamped) {
    // A quad that is not a rectangle, so a swapped corner shows.
    const glm::vec3 a{0, 0, 0}, b{4, 0, 0}, c{5, 0, 3}, d{-1, 0, 2};
    struct Case {
        const char* name;
        float u, v;
        glm::vec3 expected;
    };
    const std::vector<Case> cases = {
        {"(0, 0) is a", 0, 0, a},
        {"(1, 0) is b", 1, 0, b},
        {"(1, 1) is c", 1, 1, c},
        {"(0, 1) is d", 0, 1, d},
        {"half along the near edge", 0.5f, 0, {2, 0, 0}},
        {"half along the far edge, from d to c", 0.5f, 1, {2, 0, 2.5f}},
        {"the middle", 0.5f, 0.5f, {2, 0, 1.25f}},
        {"u below 0 clamps", -3, 0, a},
        {"v above 1 clamps", 1, 7, c},
    };
    for (const Case& k : cases) {
        EXPECT_TRUE(Engine::Testing::VecNear(QuadraticLerp::Lerp(a, b, c, d, k.u, k.v), k.expected, 1e-5f))
            << k.name;
    }
}

TEST(DampingOscillationTest, IsACosineUnderADecayingEnvelope) {
    struct Case {
        float t, b, omega, phase, expected;
    };
    const std::vector<Case> cases = {
        {0, 3, 10, 0, 1},
        {0, 3, 10, 3.14159265f, -1},
        {1, 2, 0, 0, 0.135335f},       // e^-2 with e taken as 2.71828
        {0.5f, 1, 3.14159265f, 0, 0},  // a zero of the cosine
        {2, 0, 3.14159265f, 0, 1},     // undamped: a whole period later
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DampingOscillation::Calculate(c.t, c.b, c.omega, c.phase), c.expected, 1e-5f) << c.t;
    }
}

}  // namespace
