#pragma once
// The colours a level wears: its ground, its walls and its finish. Level files give them; the level
// views colour the track with them.
#include "engine/math/Color.h"

struct LevelColors {
    Engine::Color ground{0.37f, 0.70f, 0.90f};
    Engine::Color wall{0.95f, 0.76f, 0.31f};
    Engine::Color finish{1, 1, 1};
};
