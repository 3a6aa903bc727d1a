#pragma once
// The wall template: what the level builder calls to put a wall on the track.
//
//   WallMaterials materials = MakeWallMaterials(levelColors.wall);   // one set per level
//   WallDescription def{.position = {2, 0, 30}, .size = {4, 3, 0.6f}, .mover = true, .materials = materials};
//   Wall& wall = *BuildWall(scene, &wallsContainer, def).GetComponent<Wall>();
//   // a placer group:
//   WallsPlacer& placer = AddWallsPlacer(wallsContainer, {&wallA, &wallB}, FloatRange(-3, 3));
//   placer.PlaceWalls();   // optional: scatter them now, before the race
//
// Tree of one wall (its root at `position`, under `parent`):
//   "Wall"        Wall (+ WallMover when `mover`); layer Wall
//     "Body"      tag "Wall", layer Wall: BoxCollider of `size` (bottom on the root), MeshRenderer
//                 (Cube) with the normal material, BreakableBody (fragments go under `parent`)
//     "Outline"   the highlight outline (MeshRenderer, Cube, outline material); inactive
//     "Arrow"     a marker above the wall, only when `arrow`
// The wall respawns as a copy built from the same def (same materials) under the same parent.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "framework/tools/FloatRange.h"
#include "game/Common.h"

namespace Engine {
class Material;
}
class Wall;
class WallsPlacer;

// The materials of a wall. Walls given the same set share them, so changing one material's colour
// recolours them all.
struct WallMaterials {
    std::shared_ptr<Engine::Material> normal;
    std::shared_ptr<Engine::Material> highlight;
    std::shared_ptr<Engine::Material> outline;
    std::shared_ptr<Engine::Material> outlineFever;
};

// A set of wall materials for a wall colour: the highlight is a lighter tint of it; the outline is
// black, and orange during the player's fever.
[[nodiscard]] WallMaterials MakeWallMaterials(Engine::Color color);

// One wall of a level.
struct WallDescription {
    // Local position of the wall's root under its parent: the bottom centre, on the track.
    glm::vec3 position{0.0f};
    // Width (x), height (y) and depth (z) in metres.
    glm::vec3 size{6.0f, 3.0f, 0.6f};
    // Slides between its x and -x at 1 m/s (WallMover).
    bool mover = false;
    // Colour used for materials not given in `materials`.
    Engine::Color color{0.95f, 0.76f, 0.31f};
    // Materials; empty entries are made from `color`.
    WallMaterials materials;
    // Seconds from a crash to the respawn.
    FloatRange delayRange{2.0f, 4.0f};
    // Fragments along x, y and z when it shatters; 0 on an axis picks about one per metre (1 to 6).
    glm::ivec3 fragments{0};
    // Adds the optional marker above the wall.
    bool arrow = false;
};

// Builds one wall under `parent` (nullptr: at the root) and returns its root, which carries the Wall.
SceneObject& BuildWall(Scene& scene, SceneObject* parent, const WallDescription& def);
// The same as a template (for Scene::Instantiate and level templates).
[[nodiscard]] Engine::Template MakeWallTemplate(WallDescription def);
// Adds a WallsPlacer for `walls` with the range of their local x to `object`.
WallsPlacer& AddWallsPlacer(SceneObject& object, const std::vector<Wall*>& walls, FloatRange range);
