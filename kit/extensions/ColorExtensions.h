#pragma once
// Alpha helpers on colours.
#include "engine/math/Color.h"

namespace OsprelGames::Tools::Extensions {

// The colour with a new alpha.
[[nodiscard]] constexpr Engine::Color GetChangedAlpha(Engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}
// Gives the colour a new alpha, in place.
constexpr void SetAlpha(Engine::Color& color, float alpha) {
    color.a = alpha;
}

}  // namespace OsprelGames::Tools::Extensions
