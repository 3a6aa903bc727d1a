// Pitch copies of decoded sounds: lengths, interpolation, channels kept apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/Resample.h"

namespace {

TEST(Resample, PitchChangesLengthAndInterpolatesBetweenFrames) {
    // Stereo: left rises by 100 a frame, right falls by 100.
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 9; ++i) {
        stereo.push_back(static_cast<std::int16_t>(100 * i));
        stereo.push_back(static_cast<std::int16_t>(-100 * i));
    }
    struct Case {
        float pitch;
        std::size_t frames;
        // Left sample of frame 1 of the copy.
        int secondLeft;
    };
    const Case cases[] = {
        {1.0f, 9, 100},  // an exact copy
        {2.0f, 5, 200},  // every other frame
        {0.5f, 17, 50},  // midpoints in between
        {1.5f, 6, 150},  // between frames 1 and 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        const std::vector<std::int16_t> out = Engine::ResampleForPitch(stereo, 2, c.pitch);
        ASSERT_EQ(out.size(), c.frames * 2);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[2], c.secondLeft);
        EXPECT_EQ(out[3], -c.secondLeft);  // the right channel is never mixed into the left
        // The copy never reads past the last frame.
        EXPECT_LE(out[out.size() - 2], 800);
    }
}

TEST(Resample, EmptyAndPartialFramesGiveWholeFramesOnly) {
    EXPECT_TRUE(Engine::ResampleForPitch({}, 2, 1.2f).empty());
    const std::vector<std::int16_t> oddSamples{1, 2, 3};  // one stereo frame and a stray sample
    EXPECT_EQ(Engine::ResampleForPitch(oddSamples, 2, 1.0f), (std::vector<std::int16_t>{1, 2}));
}

TEST(Resample, VariantsSpreadEvenlyAroundOne) {
    EXPECT_EQ(Engine::PitchVariants(0.0f, 5), std::vector<float>{1.0f});
    EXPECT_EQ(Engine::PitchVariants(0.1f, 1), std::vector<float>{1.0f});
    const std::vector<float> five = Engine::PitchVariants(0.1f, 5);
    ASSERT_EQ(five.size(), 5u);
    const float expected[] = {0.9f, 0.95f, 1.0f, 1.05f, 1.1f};
    for (std::size_t i = 0; i < five.size(); ++i) EXPECT_NEAR(five[i], expected[i], 1e-6f);
}

}  // namespace
