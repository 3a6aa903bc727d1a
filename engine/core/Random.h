#pragma once
// The scene's shared, seedable random source. The same seed gives the same draws on
// every machine (the distributions are our own, not the standard library's).
#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) { SetSeed(seed); }
    void SetSeed(std::uint32_t seed) { _engine.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        const std::uint64_t draw = (static_cast<std::uint64_t>(_engine()) * span) >> 32;
        return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw));
    }
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform float in [0, 1], both ends included.
    float Value() { return static_cast<float>(_engine() >> 8) / static_cast<float>(0xFFFFFF); }

private:
    std::mt19937 _engine;
};

}  // namespace Engine
