#pragma once
// AnimationCurve: a designer-authored curve from a time (or any input) to a value, made of keys with
// tangents. Between two keys it is the cubic Hermite spline their values and tangents define, so a
// curve authored with matching tangents is evaluated exactly (straight keys give a straight line,
// flat tangents an S ease). Before the first key and after the last it holds their values.
//
//   AnimationCurve speed = AnimationCurve::Linear(0, 0, 1, 1);   // the default of tuning curves
//   float factor = speed.Evaluate(0.4f);                          // 0.4
#include <vector>

namespace Engine {

// A key: the value at a time, and the curve's slope (value per unit of time) arriving at it and
// leaving it. An infinite slope makes the curve step: it holds the value until the next key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    // No keys: evaluates to 0 everywhere.
    AnimationCurve() = default;
    // The keys in any order; they are kept sorted by time (keys of equal time keep their order and
    // make the curve jump there).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); a single key when the
    // times are equal.
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd,
                                               float valueEnd);
    // An S ease between the two points (flat tangents at both ends).
    [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                                  float valueEnd);
    // The same value from timeStart to timeEnd.
    [[nodiscard]] static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The curve's value at `time`.
    [[nodiscard]] float Evaluate(float time) const;

    // Adds a key in time order; returns its index, or -1 (and adds nothing) when a key already sits
    // at that time.
    int AddKey(const Keyframe& key);
    [[nodiscard]] const std::vector<Keyframe>& Keys() const { return _keys; }
    [[nodiscard]] int Length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
