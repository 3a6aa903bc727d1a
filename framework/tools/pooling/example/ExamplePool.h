#pragma once
// The worked example of the pools: a generator that hands out a copy from pool "TestPool" every 0.2 s
// at its own position, and a poolable that rises and gives itself back a second after it was spawned,
// logging both notifications.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/routine/Routine.h"
#include "framework/tools/pooling/IPoolable.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace OsprelGames::Pooling {

class PoolManager;

class ExamplePoolGenerator : public Engine::Component {
public:
    static constexpr int InitialCount = 4;
    static constexpr int LimitCount = 6;
    static constexpr float SpawnInterval = 0.2f;

    // Editor fields, set by the scene wiring
    // The copies' template; its top object carries a PoolObject.
    Engine::Template _prefab;
    // Whether the pool recycles its oldest instance at LimitCount instances in use.
    bool _isLimited = false;

protected:
    // Creates the pool (the scene needs a PoolManager).
    void OnCreate() override;
    void OnEnable() override;

private:
    Engine::Routine Generate();
};

class ExamplePoolable : public Engine::Component, public IPoolable {
public:
    static constexpr float RiseSpeed = 5.0f;  // units per second, upwards
    static constexpr float LifeTime = 1.0f;   // seconds from spawn to release

    // Logs "OnSpawnFromPool: " and the object's name, and schedules the release.
    void OnSpawnFromPool() override;
    // Logs "OnReleaseToPool: " and the object's name.
    void OnReleaseToPool() override;

protected:
    void OnFrameTick() override;

private:
    Engine::Routine ReleaseLater();
};

// The example's template: a small cube named "ExamplePoolable" with its PoolObject.
[[nodiscard]] Engine::Template MakeExamplePoolableTemplate();

// The example in `scene`: "PoolManager" with the manager and "PoolGenerator" with the generator;
// returns the generator.
ExamplePoolGenerator& BuildPoolExample(Engine::Scene& scene, bool isLimited = false);

}  // namespace OsprelGames::Pooling
