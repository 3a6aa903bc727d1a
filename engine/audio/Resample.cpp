/*
 * Makes the pitch copies of a sound: PitchVariants chooses the pitches and ResampleForPitch builds
 * the samples for one of them.
 */
#include "engine/audio/Resample.h"

#include <cassert>
#include <cmath>

namespace Engine {

std::vector<std::int16_t> ResampleForPitch(std::span<const std::int16_t> interleaved, int channels,
                                           float pitch) {
    assert(channels > 0 && pitch > 0 && "ResampleForPitch: channels and pitch must be positive");
    const std::size_t width = static_cast<std::size_t>(channels);
    const std::size_t frames = interleaved.size() / width;
    if (frames == 0) return {};
    if (pitch == 1.0f)
        return {interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(frames * width)};
    // Counts the steps of size `pitch` that fit between the first and last frame, plus the start:
    // 5 frames at pitch 2 give floor(4 / 2) + 1 = 3, read at positions 0, 2 and 4.
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
    std::vector<std::int16_t> out(outFrames * width);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * pitch;
        const auto first = static_cast<std::size_t>(position);
        // The last frame has no successor and is blended with itself, which avoids reading past
        // the end.
        const std::size_t second = first + 1 < frames ? first + 1 : first;
        const double t = position - static_cast<double>(first);
        for (std::size_t c = 0; c < width; ++c) {
            const double a = interleaved[first * width + c];
            const double b = interleaved[second * width + c];
            out[i * width + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

std::vector<float> PitchVariants(float variation, int count) {
    if (variation <= 0 || count <= 1) return {1.0f};
    std::vector<float> pitches(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // With variation 0.1 and count 5 this gives about 0.9, 0.95, 1, 1.05 and 1.1. An odd count
        // puts exactly 1 in the middle, which takes the plain copy path.
        pitches[static_cast<std::size_t>(i)] =
            1.0f + variation * (2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f);
    }
    return pitches;
}

}  // namespace Engine
