/*
 * Shows a pool at work: a generator creates it and then takes a copy at a fixed interval, and each
 * copy rises and gives itself back after its lifetime. Both routines look the PoolManager up after
 * their wait instead of holding a pointer across it. The builder puts the manager, the generator
 * and a template made in code into a scene.
 */
#include "framework/tools/pooling/example/ExamplePool.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/RoutineSystem.h"
#include "framework/tools/pooling/PoolManager.h"
#include "framework/tools/pooling/PoolObject.h"
#include "framework/tools/pooling/Pools.h"

namespace OsprelGames::Pooling {

namespace {
// CreatePool takes a std::string while the constant is a string_view, so one string is kept for
// all calls.
const std::string ExamplePool(Pools::ExamplePoolName);
}  // namespace

void ExamplePoolGenerator::OnCreate() {
    PoolManager* manager = PoolManager::Instance();
    if (!manager) {
        Engine::Log::Error("ExamplePoolGenerator: the scene has no PoolManager");
        return;
    }
    manager->CreatePool(ExamplePool, _prefab, InitialCount, LimitCount, _isLimited);
}

void ExamplePoolGenerator::OnEnable() {
    Engine::StartRoutine(*this, Generate());
}

Engine::Routine ExamplePoolGenerator::Generate() {
    while (true) {
        co_await Engine::WaitForSeconds(SpawnInterval);
        PoolManager* manager = PoolManager::Instance();
        // Going back to the wait makes a missing manager a skipped interval and not the end of the
        // routine.
        if (!manager) continue;
        if (PoolObject* instance = manager->GetInstance(ExamplePool)) {
            // GetInstance has already activated and notified the copy, so its OnSpawnFromPool runs
            // before this position is set.
            instance->GetTransform().SetPosition(GetTransform().GetPosition());
        }
    }
}

void ExamplePoolable::OnSpawnFromPool() {
    Engine::Log::Info("OnSpawnFromPool: " + GetSceneObject().GetName());
    Engine::StartRoutine(*this, ReleaseLater());
}

void ExamplePoolable::OnReleaseToPool() {
    Engine::Log::Info("OnReleaseToPool: " + GetSceneObject().GetName());
}

void ExamplePoolable::OnFrameTick() {
    // Scaling by the frame time makes RiseSpeed a distance per second, whatever the frame rate.
    GetTransform().Translate(glm::vec3(0, RiseSpeed * GetScene().GetTime().DeltaTime(), 0));
}

Engine::Routine ExamplePoolable::ReleaseLater() {
    co_await Engine::WaitForSeconds(LifeTime);
    if (PoolManager* manager = PoolManager::Instance()) manager->FreeInstance(ExamplePool, *this);
}

Engine::Template MakeExamplePoolableTemplate() {
    return Engine::Template("ExamplePoolable",
                            [](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                                Engine::SceneObject& root = scene.CreateObject("ExamplePoolable", parent);
                                root.GetTransform().SetLocalScale(glm::vec3(0.3f));
                                root.AddComponent<Engine::MeshRenderer>().SetMesh(Engine::MeshKind::Cube);
                                // It must sit on the root, where MakeCopy looks for it; otherwise
                                // each copy would log an error and get one added.
                                root.AddComponent<PoolObject>();
                                root.AddComponent<ExamplePoolable>();
                                return root;
                            });
}

ExamplePoolGenerator& BuildPoolExample(Engine::Scene& scene, bool isLimited) {
    Engine::ConstructionScope batch(scene);
    // The generator's OnCreate needs a manager in the scene; without one it logs an error and
    // makes no pool.
    scene.CreateObject("PoolManager").AddComponent<PoolManager>();
    auto& generator = scene.CreateObject("PoolGenerator").AddComponent<ExamplePoolGenerator>();
    // The generator's OnCreate passes both fields to CreatePool, so they have to be set before it
    // runs.
    generator._prefab = MakeExamplePoolableTemplate();
    generator._isLimited = isLimited;
    return generator;
}

}  // namespace OsprelGames::Pooling
