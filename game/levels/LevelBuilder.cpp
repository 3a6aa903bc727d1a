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
#include "game/levels/LevelBotSettings.h"
#include "game/levels/LevelEnvironment.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"

namespace {

constexpr float TrackThickness = 1.0f;
// The racers' movement sets their run velocity; a track with friction would tip them forward.
constexpr float TrackFriction = 0.0f;
constexpr float FinishHeight = 4.0f;
constexpr float FinishDepth = 1.0f;
// The painted finish stripe on the track.
constexpr float FinishStripeDepth = 0.6f;
constexpr float FinishStripeHeight = 0.02f;

// A flat-coloured box drawn on `object`, of `size` around `center` (the object's own scale stays 1).
void AddBoxVisual(Scene& scene, SceneObject& object, const char* name, const glm::vec3& center,
                  const glm::vec3& size, std::shared_ptr<Engine::Material> material) {
    SceneObject& visual = scene.CreateObject(name, &object);
    visual.GetTransform().SetLocalPosition(center);
    visual.GetTransform().SetLocalScale(size);
    auto& renderer = visual.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Cube);
    renderer.SetSharedMaterial(std::move(material));
}

std::shared_ptr<Engine::Material> FlatMaterial(const char* name, Engine::Color color) {
    return Engine::Material::Create(std::string(name), Engine::ShaderKind::Lit, color);
}

std::string LevelObjectName(const LevelDescription& def) {
    return "Level " + def.name;
}

// What every build of a level shares, made once with its template: its materials and its walls'
// templates (a load then makes no materials and copies no wall descriptions).
struct LevelParts {
    std::shared_ptr<Engine::Material> ground;
    std::shared_ptr<Engine::Material> finishStripe;
    // In the level's order.
    std::vector<Engine::Template> walls;
};

LevelParts MakeLevelParts(const LevelDescription& def, std::shared_ptr<Engine::Material> sharedGround) {
    LevelParts parts;
    parts.ground = sharedGround ? std::move(sharedGround) : FlatMaterial("Ground", def.colors.ground);
    parts.finishStripe = FlatMaterial("Finish Stripe", def.colors.finish);
    // One material set for the level's wall colour; a wall with a colour of its own gets its own set.
    const WallMaterials levelMaterials = MakeWallMaterials(def.colors.wall);
    parts.walls.reserve(def.walls.size());
    for (const LevelWallEntry& entry : def.walls) {
        WallDescription wall;
        wall.position = entry.position;
        wall.size = entry.size;
        wall.mover = entry.mover;
        wall.color = entry.color.value_or(def.colors.wall);
        wall.materials = entry.color ? MakeWallMaterials(*entry.color) : levelMaterials;
        parts.walls.push_back(MakeWallTemplate(std::move(wall)));
    }
    return parts;
}

SceneObject& BuildLevel(const LevelDescription& def, const LevelParts& parts, Scene& scene,
                        SceneObject* parent) {
    // Instantiate names the root after the template, in storage the scene keeps for long names.
    SceneObject& root = scene.CreateObject(std::string(), parent);
    auto& environment = root.AddComponent<LevelEnvironment>();
    environment.botCount = def.botCount;
    root.AddComponent<LevelBotSettings>().bots.assign(def.bots.begin(), def.bots.end());

    const float direction = def.finishZ > def.startZ ? 1.0f : -1.0f;
    const float from = def.startZ - direction * TrackRunUp;
    const float to = def.finishZ + direction * TrackRunOut;

    SceneObject& track = scene.CreateObject("Track", &root);
    track.SetLayer(Layers::Ground);
    auto& ground = track.AddComponent<Engine::BoxCollider>();
    ground.SetFriction(TrackFriction);
    ground.SetSize({def.trackWidth, TrackThickness, std::abs(to - from)});
    ground.SetCenter({0, -TrackThickness * 0.5f, (from + to) * 0.5f});
    AddBoxVisual(scene, track, "Ground", ground.GetCenter(), ground.GetSize(), parts.ground);

    SceneObject& start = scene.CreateObject("Start", &root);
    start.GetTransform().SetLocalPosition({0, 0, def.startZ});

    SceneObject& finish = scene.CreateObject("FinishLine", &root);
    finish.SetLayer(Layers::FinishLine);
    finish.SetTag(std::string(Tags::Finish));
    finish.GetTransform().SetLocalPosition({0, 0, def.finishZ});
    auto& trigger = finish.AddComponent<Engine::BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize({def.trackWidth, FinishHeight, FinishDepth});
    trigger.SetCenter({0, FinishHeight * 0.5f, 0});
    auto& finishLine = finish.AddComponent<FinishLine>();
    finishLine._levelEnvironment = environment;
    finishLine._startTransform = start.GetTransform();
    environment._finishLine = finishLine;
    AddBoxVisual(scene, finish, "Finish Stripe", {0, FinishStripeHeight * 0.5f, 0},
                 {def.trackWidth, FinishStripeHeight, FinishStripeDepth}, parts.finishStripe);

    SceneObject& wallsGroup = scene.CreateObject("Walls", &root);
    // The walls are listed only for the editor's scatter tool, which nothing calls during play.
    std::vector<Wall*> walls;
    if (!def.placers.empty()) walls.reserve(parts.walls.size());
    for (const Engine::Template& wall : parts.walls) {
        SceneObject& built = scene.Instantiate(wall, &wallsGroup);
        if (!def.placers.empty()) walls.push_back(built.GetComponent<Wall>());
    }
    for (const LevelPlacerEntry& placer : def.placers) {
        std::vector<Wall*> group;
        for (int index : placer.walls) group.push_back(walls.at(index));
        AddWallsPlacer(wallsGroup, group, FloatRange(placer.min, placer.max));
    }
    return root;
}

}  // namespace

Engine::Template MakeLevelTemplate(LevelDescription def, std::shared_ptr<Engine::Material> ground) {
    auto shared = std::make_shared<const LevelDescription>(std::move(def));
    auto parts = std::make_shared<const LevelParts>(MakeLevelParts(*shared, std::move(ground)));
    return Engine::Template(LevelObjectName(*shared),
                            [shared, parts](Scene& scene, SceneObject* parent) -> SceneObject& {
                                return BuildLevel(*shared, *parts, scene, parent);
                            });
}

ReorderableLevelData MakeLevelCatalogue(const LevelCatalogueDescription& catalogue,
                                        const std::shared_ptr<Engine::Material>& ground) {
    ReorderableLevelData data;
    for (const LevelDescription& level : catalogue.levels) {
        data.Add(LevelData{MakeLevelTemplate(level, ground), level.file});
    }
    return data;
}
