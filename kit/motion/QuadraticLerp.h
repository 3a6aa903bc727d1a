#pragma once
// Bilinear interpolation over a quad a, b, c, d (in that order round it): u runs from a to b (and from
// d to c), v from the a-b edge to the d-c edge; both are clamped to 0..1. So (0, 0) is a, (1, 0) b,
// (1, 1) c and (0, 1) d.
#include <glm/vec3.hpp>

#include "engine/math/MathUtil.h"

class QuadraticLerp {
public:
    QuadraticLerp() = delete;

    [[nodiscard]] static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                        const glm::vec3& d, float u, float v) {
        u = Engine::Clamp01(u);
        v = Engine::Clamp01(v);
        const glm::vec3 near = a + (b - a) * u;
        const glm::vec3 far = d + (c - d) * u;
        return near + (far - near) * v;
    }
};
