#pragma once
// How a target the player can aim at (a wall or a rival) looks while highlighted: its colour moved
// towards white, or towards the fever colour in fever, and a dark outline hull that turns to the
// fever colour in fever. The wall and bot templates build their materials from these.
#include "engine/math/Color.h"

namespace HighlightLook {

inline constexpr Engine::Color Outline{0.05f, 0.05f, 0.05f};
inline constexpr Engine::Color OutlineFever{1.0f, 0.45f, 0.1f};
// The outline shader's width.
inline constexpr float OutlineWidth = 0.04f;
// How far the highlight moves a target's colour towards white or the fever colour.
inline constexpr float Tint = 0.45f;
// A rival's, only a touch: the racers' colours stay saturated and tell apart, the outline does the
// highlighting.
inline constexpr float RivalTint = 0.15f;

}  // namespace HighlightLook
