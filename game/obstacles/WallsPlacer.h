#pragma once
// Scatters a set of walls sideways: each gets a local x drawn from a range. A level-design step:
// nothing calls it during a race; the level builder may call it once as it builds a level.
#include <vector>

#include "framework/tools/FloatRange.h"
#include "game/Common.h"

class Wall;

class WallsPlacer : public Component {
public:
    // Editor fields, set by the scene wiring
    // The walls to scatter.
    std::vector<Ref<Wall>> _walls;
    // Range of their local x.
    FloatRange _range;

    // For each wall in list order: a local x drawn from _range (scene's random source); y and z stay.
    void PlaceWalls();
};
