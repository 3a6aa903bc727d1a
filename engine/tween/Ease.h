#pragma once
// Ease curves: map the linear progress t of a tween (0..1) onto the progress of its value.
// Every curve gives 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between.
#include <cstdint>

namespace Engine {

// clang-format off
enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// The eased progress for linear progress t; t is clamped to 0..1 first.
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace Engine
