// Engine::PerlinNoise: in 0..1, the same everywhere for the same point, smooth, and 0.5 on the lattice.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Noise.h"

namespace {

using Engine::PerlinNoise;

TEST(NoiseTest, StaysInZeroToOneAndCoversMostOfIt) {
    float low = 1, high = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            const float value = PerlinNoise(i * 0.173f - 17.0f, j * 0.211f + 3.5f);
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    // A shake drawn from it swings both ways.
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
}

TEST(NoiseTest, IsHalfOnWholeNumbersAndSmoothBetween) {
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {3.0f, -7.0f}, {-256.0f, 255.0f}, {1000.0f, 12.0f}}) {
        EXPECT_FLOAT_EQ(PerlinNoise(x, y), 0.5f) << x << ", " << y;
    }
    // Neighbouring points give neighbouring values: no steps at the lattice lines.
    for (float x = -3.0f; x < 3.0f; x += 0.01f) {
        const float y = 0.37f;
        EXPECT_LT(std::abs(PerlinNoise(x + 0.001f, y) - PerlinNoise(x, y)), 0.01f) << x;
    }
}

TEST(NoiseTest, MatchesTheReferenceNoiseAndRepeatsEvery256) {
    // Ken Perlin's improved noise at z = 0, mapped by (n + 1) / 2, worked out apart from this code.
    // A change here changes every shake in every scene.
    struct Case {
        float x, y;
        double expected;
    };
    for (const Case& c :
         {Case{0.5f, 0.5f, 0.375}, Case{1.25f, 2.75f, 0.5772604942}, Case{10.3f, 0.7f, 0.5068243298},
          Case{-3.6f, 4.2f, 0.6767150633}, Case{0.1f, 0.9f, 0.4961479890}}) {
        EXPECT_NEAR(PerlinNoise(c.x, c.y), c.expected, 1e-6) << c.x << ", " << c.y;
    }
    EXPECT_NEAR(PerlinNoise(1.3f, 2.6f), PerlinNoise(1.3f + 256.0f, 2.6f - 512.0f), 1e-4f);
    EXPECT_NE(PerlinNoise(1.3f, 2.6f), PerlinNoise(2.6f, 1.3f));
    // Large and odd inputs neither crash nor leave the range.
    for (const float x : {1e9f, -1e9f, 3.4e38f, std::nanf(""), INFINITY}) {
        const float value = PerlinNoise(x, 0.5f);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << x;
    }
}

}  // namespace
