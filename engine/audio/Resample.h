#pragma once
// Pitch variants of a decoded sound. A mixer without per-voice pitch plays a sound higher or lower
// by playing a resampled copy: at pitch p the copy is 1/p as long and every tone p times higher.
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// `interleaved` (frames of `channels` samples) played back `pitch` times faster, by linear
// interpolation between neighbouring frames. Pitch 1 gives an exact copy; the last frame is kept.
[[nodiscard]] std::vector<std::int16_t> ResampleForPitch(std::span<const std::int16_t> interleaved,
                                                         int channels, float pitch);

// The pitches of `count` variants spread evenly over [1 - variation, 1 + variation]; one variant
// at pitch 1 when variation is 0 or count is 1.
[[nodiscard]] std::vector<float> PitchVariants(float variation, int count);

}  // namespace Engine
