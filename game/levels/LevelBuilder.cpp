#include "game/levels/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/FinishLine.h"
#include "game/levels/LevelEnvironment.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"

namespace {

constexpr float TrackThickness = 1.0f;
constexpr float FinishHeight = 4.0f;
constexpr float FinishDepth = 1.0f;
// The painted finish stripe on the track.
constexpr float FinishStripeDepth = 0.6f;
constexpr float FinishStripeHeight = 0.02f;

// A flat-coloured box drawn on `object`, of `size` around `center` (the object's own scale stays 1).
void AddBoxVisual(Scene& scene, SceneObject& object, const char* name, const glm::vec3& center,
                  const glm::vec3& size, Engine::Color color) {
    SceneObject& visual = scene.CreateObject(name, &object);
    visual.GetTransform().SetLocalPosition(center);
    visual.GetTransform().SetLocalScale(size);
    auto& renderer = visual.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Cube);
    renderer.SetSharedMaterial(Engine::Material::Create(std::string(name), Engine::ShaderKind::Lit, color));
}

SceneObject& BuildLevel(const LevelSpec& spec, Scene& scene, SceneObject* parent) {
    SceneObject& root = scene.CreateObject("Level " + spec.name, parent);
    auto& environment = root.AddComponent<LevelEnvironment>();
    environment.botCount = spec.botCount;

    const float direction = spec.finishZ > spec.startZ ? 1.0f : -1.0f;
    const float from = spec.startZ - direction * TrackRunUp;
    const float to = spec.finishZ + direction * TrackRunOut;

    SceneObject& track = scene.CreateObject("Track", &root);
    track.SetLayer(Layers::Ground);
    auto& ground = track.AddComponent<Engine::BoxCollider>();
    ground.SetSize({spec.trackWidth, TrackThickness, std::abs(to - from)});
    ground.SetCenter({0, -TrackThickness * 0.5f, (from + to) * 0.5f});
    AddBoxVisual(scene, track, "Ground", ground.GetCenter(), ground.GetSize(), spec.colors.ground);

    SceneObject& start = scene.CreateObject("Start", &root);
    start.GetTransform().SetLocalPosition({0, 0, spec.startZ});

    SceneObject& finish = scene.CreateObject("FinishLine", &root);
    finish.SetLayer(Layers::FinishLine);
    finish.SetTag(std::string(Tags::Finish));
    finish.GetTransform().SetLocalPosition({0, 0, spec.finishZ});
    auto& trigger = finish.AddComponent<Engine::BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize({spec.trackWidth, FinishHeight, FinishDepth});
    trigger.SetCenter({0, FinishHeight * 0.5f, 0});
    auto& finishLine = finish.AddComponent<FinishLine>();
    finishLine._levelEnvironment = environment;
    finishLine._startTransform = start.GetTransform();
    environment._finishLine = finishLine;
    AddBoxVisual(scene, finish, "Finish Stripe", {0, FinishStripeHeight * 0.5f, 0},
                 {spec.trackWidth, FinishStripeHeight, FinishStripeDepth}, spec.colors.finish);

    // One material set for the level's wall colour; a wall with a colour of its own gets its own set.
    SceneObject& wallsGroup = scene.CreateObject("Walls", &root);
    const WallMaterials levelMaterials = MakeWallMaterials(spec.colors.wall);
    std::vector<Wall*> walls;
    walls.reserve(spec.walls.size());
    for (const LevelWallSpec& entry : spec.walls) {
        WallSpec wall;
        wall.position = entry.position;
        wall.size = entry.size;
        wall.mover = entry.mover;
        wall.color = entry.color.value_or(spec.colors.wall);
        wall.materials = entry.color ? MakeWallMaterials(*entry.color) : levelMaterials;
        walls.push_back(BuildWall(scene, &wallsGroup, wall).GetComponent<Wall>());
    }
    // The editor's scatter tool; nothing calls it during play.
    for (const LevelPlacerSpec& placer : spec.placers) {
        std::vector<Wall*> group;
        for (int index : placer.walls) group.push_back(walls.at(index));
        AddWallsPlacer(wallsGroup, group, FloatRange(placer.min, placer.max));
    }
    return root;
}

}  // namespace

Engine::Template MakeLevelTemplate(LevelSpec spec) {
    auto shared = std::make_shared<const LevelSpec>(std::move(spec));
    return [shared](Scene& scene, SceneObject* parent) -> SceneObject& {
        return BuildLevel(*shared, scene, parent);
    };
}

ReorderableLevelData MakeLevelCatalogue(const LevelCatalogueSpec& catalogue) {
    ReorderableLevelData data;
    for (const LevelSpec& level : catalogue.levels) data.Add(LevelData{MakeLevelTemplate(level), level.file});
    return data;
}
