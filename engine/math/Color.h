/*
 * A small colour value type with named constants, blending and conversion to a glm vector;
 * channels are stored as given, without clamping.
 */
#pragma once
// RGBA colour with float channels in 0..1.
#include <glm/vec4.hpp>

namespace Engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so blending from White halfway to Clear gives 0.5 in every channel: it
    // darkens as well as fades.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    // Channel-wise interpolation, t clamped to 0..1.
    [[nodiscard]] static Color Lerp(const Color& from, const Color& to, float t) {
        // NaN fails both comparisons and passes through into the result.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    [[nodiscard]] glm::vec4 ToVec4() const { return {r, g, b, a}; }
    // Compares channels exactly, so colours that differ only by rounding are unequal.
    bool operator==(const Color&) const = default;
};

}  // namespace Engine
