#pragma once
// Level templates from level files. A template is a builder that creates the level tree under a
// parent:
//   "Level <name>"  LevelEnvironment (botCount, finish line)
//     "Track"       ground box collider on layer Ground, from behind the start to past the finish
//     "Start"       the start marker
//     "FinishLine"  FinishLine with a trigger box across the track, layer FinishLine
//     "Walls"       the walls (Wall template), with a WallsPlacer per placer group
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelFile.h"

// Ground before the start and after the finish, so racers never run off the track's ends.
inline constexpr float TrackRunUp = 10.0f;
inline constexpr float TrackRunOut = 40.0f;

// The level template of one level. With a `ground` material every instance's ground wears it (one
// material the scene recolours for all levels); without, the ground takes the level's own colour.
[[nodiscard]] Engine::Template MakeLevelTemplate(LevelDescription def,
                                                 std::shared_ptr<Engine::Material> ground = {});
// Catalogue entries for the levels, in play order.
[[nodiscard]] ReorderableLevelData MakeLevelCatalogue(const LevelCatalogueDescription& catalogue,
                                                      const std::shared_ptr<Engine::Material>& ground = {});
