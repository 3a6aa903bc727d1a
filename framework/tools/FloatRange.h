#pragma once
// FloatRange: a min..max pair of floats for tuning values and random draws.
namespace Engine {
class Random;
}

class FloatRange {
public:
    // 0..0.
    constexpr FloatRange() = default;
    // value..value.
    constexpr explicit FloatRange(float value) : _min(value), _max(value) {}
    // A max below min is raised to min.
    constexpr FloatRange(float min, float max) : _min(min), _max(max < min ? min : max) {}

    [[nodiscard]] constexpr float Min() const { return _min; }
    [[nodiscard]] constexpr float Max() const { return _max; }
    [[nodiscard]] constexpr float Avg() const { return (_min + _max) * 0.5f; }

    // A new uniform draw from [min, max] on every call, from the running scene's shared random source.
    [[nodiscard]] float RandomValueInRange() const;
    // The same from a given source.
    [[nodiscard]] float RandomValueInRange(Engine::Random& random) const;

    // min + t * (max - min), t clamped to 0..1.
    [[nodiscard]] float Lerp(float t) const;
    // Where value sits in the range, clamped to 0..1; 0 for an empty range.
    [[nodiscard]] float InverseLerp(float value) const;
    [[nodiscard]] constexpr bool IsInRange(float value) const { return _min <= value && value <= _max; }
    [[nodiscard]] constexpr float Clamp(float value) const {
        return value < _min ? _min : (value > _max ? _max : value);
    }

    [[nodiscard]] constexpr bool operator==(const FloatRange&) const = default;

private:
    float _min = 0;
    float _max = 0;
};

// Marks a FloatRange field to be edited with a two-handle slider between Min and Max.
class FloatRangeSliderAttribute {
public:
    // A max below min is raised to min.
    constexpr FloatRangeSliderAttribute(float min, float max) : _min(min), _max(max < min ? min : max) {}

    [[nodiscard]] constexpr float Min() const { return _min; }
    [[nodiscard]] constexpr float Max() const { return _max; }

private:
    float _min;
    float _max;
};
