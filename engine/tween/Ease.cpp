/*
 * Turns linear progress into eased progress with closed formulas that keep no state between calls.
 * EaseValue clamps its input, then picks a formula by enumerator; the polynomial curves go through
 * Power and the bounces through OutBounce. The in-out curves other than the sine one hand their in
 * curve to InOut, so that curve has to return 1 at 1 for the two halves to meet at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {

namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
// Radians per unit of 10t in the elastic sines: one full wave takes 3 such units, or 0.3 of the
// progress.
constexpr float ElasticPeriod = 2.0f * Pi / 3.0f;
constexpr float ElasticPeriodInOut = 2.0f * Pi / 4.5f;

float OutBounce(float t) {
    // Four parabolas that meet at 1. Since n equals d squared, the first reaches 1 at t = 1/d. The
    // second is centred on 1.5/d, so at either edge it stands 0.25 above its low point of 0.75,
    // again 1. Changing one constant alone breaks these joins.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out form built from an "in" curve: the first half runs it, the second half mirrors it.
template <class In>
float InOut(float t, In in) {
    // With a square as the in curve, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 -
    // 0.125 = 0.875.
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float Power(float t, int power) {
    float result = 1.0f;
    for (int i = 0; i < power; ++i) result *= t;
    return result;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // The clamp also keeps the circular curves from taking the root of a negative number.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * Pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Pi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return Power(t, 2);
        case Ease::OutQuad:
            return 1.0f - Power(1.0f - t, 2);
        case Ease::InOutQuad:
            return InOut(t, [](float x) { return Power(x, 2); });
        case Ease::InCubic:
            return Power(t, 3);
        case Ease::OutCubic:
            return 1.0f - Power(1.0f - t, 3);
        case Ease::InOutCubic:
            return InOut(t, [](float x) { return Power(x, 3); });
        case Ease::InQuart:
            return Power(t, 4);
        case Ease::OutQuart:
            return 1.0f - Power(1.0f - t, 4);
        case Ease::InOutQuart:
            return InOut(t, [](float x) { return Power(x, 4); });
        case Ease::InQuint:
            return Power(t, 5);
        case Ease::OutQuint:
            return 1.0f - Power(1.0f - t, 5);
        case Ease::InOutQuint:
            return InOut(t, [](float x) { return Power(x, 5); });
        // The exponential curves jump to their exact end points: 2^-10 is not quite 0.
        case Ease::InExpo:
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f || t >= 1.0f) return t;
            return InOut(t, [](float x) { return std::exp2(10.0f * x - 10.0f); });
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return InOut(t, [](float x) { return 1.0f - std::sqrt(1.0f - x * x); });
        case Ease::InBack:
            // Below about t = 0.63 the square term outweighs the cubic one, so the value dips
            // under 0 before it climbs to 1.
            return (BackOvershoot + 1.0f) * Power(t, 3) - BackOvershoot * t * t;
        case Ease::OutBack: {
            // With u = t - 1 this equals 1 - InBack(1 - t), multiplied out.
            const float u = t - 1.0f;
            return 1.0f + (BackOvershoot + 1.0f) * Power(u, 3) + BackOvershoot * u * u;
        }
        case Ease::InOutBack:
            return InOut(t, [](float x) {
                return (BackOvershootInOut + 1.0f) * Power(x, 3) - BackOvershootInOut * x * x;
            });
        case Ease::InElastic:
            // At t = 0 the formula would leave about -0.0005, so the end points are returned
            // directly.
            if (t <= 0.0f || t >= 1.0f) return t;
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ElasticPeriod);
        case Ease::OutElastic:
            if (t <= 0.0f || t >= 1.0f) return t;
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * ElasticPeriod) + 1.0f;
        case Ease::InOutElastic:
            if (t <= 0.0f || t >= 1.0f) return t;
            return InOut(t, [](float x) {
                // At x = 1 the sine's argument is -1.125 * 2 Pi / 4.5 = -Pi / 2, which makes the
                // in curve end at 1.
                return -std::exp2(10.0f * x - 10.0f) * std::sin((10.0f * x - 11.125f) * ElasticPeriodInOut);
            });
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
    }
    // Reached only by a value that is no enumerator; it eases linearly.
    return t;
}

}  // namespace Engine
