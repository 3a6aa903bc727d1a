#include "engine/math/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

// Ken Perlin's reference permutation of 0..255.
constexpr std::array<std::uint8_t, 256> Permutation{
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The reference noise's corner hash on its z = 0 slice: p[p[p[x] + y] + 0].
int Hash(int x, int y) {
    const auto p = [](int i) { return static_cast<int>(Permutation[static_cast<std::uint8_t>(i)]); };
    return p(p(p(x) + y));
}

double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The improved noise's twelve edge gradients (the z = 0 slice, so z drops out).
double Gradient(int hash, double x, double y) {
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

double Lerp(double t, double a, double b) {
    return a + t * (b - a);
}

}  // namespace

float PerlinNoise(float x, float y) {
    // In double, so large inputs (seconds times a frequency) keep their fractions.
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    if (!std::isfinite(fx) || !std::isfinite(fy)) return 0.5f;
    // The lattice repeats every 256 units; wrap before converting so huge inputs cannot overflow.
    const int cx = static_cast<int>(std::fmod(fx, 256.0) + 256) & 255;
    const int cy = static_cast<int>(std::fmod(fy, 256.0) + 256) & 255;
    const double px = x - fx, py = y - fy;
    const double u = Fade(px), v = Fade(py);
    const double noise =
        Lerp(v, Lerp(u, Gradient(Hash(cx, cy), px, py), Gradient(Hash(cx + 1, cy), px - 1, py)),
             Lerp(u, Gradient(Hash(cx, cy + 1), px, py - 1), Gradient(Hash(cx + 1, cy + 1), px - 1, py - 1)));
    return static_cast<float>(std::clamp((noise + 1) * 0.5, 0.0, 1.0));
}

}  // namespace Engine
