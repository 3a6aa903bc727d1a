// Physics cost of a race scene: one step with 5 capsule characters, 40 static boxes and 200
// dynamic fragments, and batches of 1,000 sphere casts. Each benchmark times every step (or
// cast) on its own and reports the median and the worst, plus heap allocations per step.
// BM_TickBesideBulletStep puts the engine's whole physics tick beside Bullet's own step inside it,
// on tracks of 20 to 200 walls, so the engine's share (syncing transforms, writing poses back,
// notifications) shows as a ratio that should not grow with the track. Bullet's side includes the
// broadphase update of the moved sensors, which the engine does just before the step (Bullet's step
// does it for active objects in a program of Bullet alone). The sensors do not listen for the ground,
// as in the game scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "bench/support/HeapCounter.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/obstacles/WallBuilder.h"

namespace {

struct RaceScene {
    RaceScene() : world(scene.GetSystem<Engine::PhysicsWorld>()) {
        auto box = [&](const glm::vec3& at, const glm::vec3& size, int layer) -> Engine::SceneObject& {
            auto& object = scene.CreateObject("box");
            object.SetLayer(layer);
            object.GetTransform().SetPosition(at);
            object.AddComponent<Engine::BoxCollider>().SetSize(size);
            return object;
        };
        box({0, -0.5f, 100}, {12, 1, 220}, Layers::Ground);
        for (int i = 0; i < 39; ++i)
            box({(i % 3 - 1) * 3.0f, 1.5f, 10.0f + i * 5.0f}, {2.5f, 3, 0.4f}, Layers::Wall);
        for (int i = 0; i < 5; ++i) {
            auto& character = scene.CreateObject("character");
            character.SetLayer(i == 0 ? Layers::Player : Layers::Bot);
            character.GetTransform().SetPosition({(i - 2) * 2.0f, 0.0f, 0.0f});
            auto& capsule = character.AddComponent<Engine::CapsuleCollider>();
            capsule.SetCenter({0, 1, 0});
            auto& body = character.AddComponent<Engine::Rigidbody>();
            body.SetVelocity({0, 0, 6});
            characters.push_back(&body);
        }
        // The pieces of a shattered wall, falling in a heap.
        for (int i = 0; i < 200; ++i) {
            auto& piece = box({(i % 8) * 0.35f - 1.2f, 0.5f + (i / 64) * 0.4f, 30.0f + (i / 8 % 8) * 0.35f},
                              {0.3f, 0.3f, 0.3f}, Layers::Default);
            piece.AddComponent<Engine::Rigidbody>().SetMass(0.2f);
        }
    }

    Engine::Scene scene;
    Engine::PhysicsWorld& world;
    std::vector<Engine::Rigidbody*> characters;
};

void Report(benchmark::State& state, std::vector<double>& samples, const char* unit) {
    std::sort(samples.begin(), samples.end());
    state.counters[std::string("median_") + unit] = samples[samples.size() / 2];
    state.counters[std::string("worst_") + unit] = samples.back();
}

void BM_PhysicsStep(benchmark::State& state) {
    RaceScene race;
    for (int i = 0; i < 50; ++i) race.world.PhysicsTick();  // let the first contacts and pools settle
    std::vector<double> samples;
    samples.reserve(1 << 16);
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        const long before = BenchSupport::HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        race.world.PhysicsTick();
        const auto end = std::chrono::steady_clock::now();
        allocations += BenchSupport::HeapAllocations() - before;
        ++steps;
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    Report(state, samples, "us");
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SphereCasts(benchmark::State& state) {
    RaceScene race;
    for (int i = 0; i < 50; ++i) race.world.PhysicsTick();
    std::vector<double> samples;
    samples.reserve(1 << 16);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const glm::vec3 origin((i % 7 - 3) * 0.8f, 1.0f, (i % 37) * 5.0f);
            const glm::vec3 direction((i % 5 - 2) * 0.1f, 0.0f, 1.0f);
            Engine::RaycastHit hit;
            const auto start = std::chrono::steady_clock::now();
            hits += race.world.SphereCast(origin, 0.5f, direction, hit, 20.0f,
                                          Layers::WallMask | Layers::BotMask);
            const auto end = std::chrono::steady_clock::now();
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    benchmark::DoNotOptimize(hits);
    Report(state, samples, "us_per_cast");
}
BENCHMARK(BM_SphereCasts)->Iterations(20)->Unit(benchmark::kMillisecond);

// A track of `walls` game walls, two metres apart, and five runners with their sensors passing
// beside them, as in a race between crashes.
struct WallTrack {
    explicit WallTrack(int walls) : world(scene.GetSystem<Engine::PhysicsWorld>()) {
        // As the game scene has it: the sensors do not listen for the ground.
        world.IgnoreLayerTriggers(Layers::WallSensor, Layers::Ground);
        auto& ground = scene.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0, -0.5f, walls + 10.0f});
        ground.AddComponent<Engine::BoxCollider>().SetSize({20, 1, walls * 2.0f + 40.0f});
        auto& container = scene.CreateObject("Walls");
        for (int i = 0; i < walls; ++i) {
            WallDescription def;
            def.position = {(i % 3 - 1) * 3.0f, 0, 10.0f + i * 2.0f};
            def.size = {2.5f, 3, 0.6f};
            BuildWall(scene, &container, def);
        }
        end = 10.0f + walls * 2.0f;
        for (int i = 0; i < 5; ++i) {
            auto& runner = scene.CreateObject("Runner");
            runner.SetLayer(i == 0 ? Layers::Player : Layers::Bot);
            runner.GetTransform().SetPosition({6.0f + (i % 2) * 1.5f, 0.0f, i * 3.0f});
            auto& capsule = runner.AddComponent<Engine::CapsuleCollider>();
            capsule.SetCenter({0, 1, 0});
            runners.push_back(&runner.AddComponent<Engine::Rigidbody>());
            auto& sensor = scene.CreateObject("Sensor", &runner);
            sensor.SetLayer(Layers::WallSensor);
            auto& sphere = sensor.AddComponent<Engine::SphereCollider>();
            sphere.SetRadius(4.0f);
            sphere.SetTrigger(true);
        }
    }

    // What the runners' movement does before a tick.
    void Run() {
        for (Engine::Rigidbody* runner : runners) {
            const glm::vec3 at = runner->GetPosition();
            if (at.z > end) runner->SetPosition({at.x, 0.0f, 0.0f});
            runner->SetVelocity({0, runner->GetVelocity().y, 8});
        }
    }

    Engine::Scene scene;
    Engine::PhysicsWorld& world;
    std::vector<Engine::Rigidbody*> runners;
    float end = 0;
};

void BM_TickBesideBulletStep(benchmark::State& state) {
    WallTrack track(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) {
        track.Run();
        track.world.PhysicsTick();
    }
    std::vector<double> ticks, bullet;
    ticks.reserve(1 << 16);
    bullet.reserve(1 << 16);
    long allocations = 0, steps = 0;
    for (auto _ : state) {
        track.Run();
        const long before = BenchSupport::HeapAllocations();
        const auto start = std::chrono::steady_clock::now();
        track.world.PhysicsTick();
        const auto end = std::chrono::steady_clock::now();
        allocations += BenchSupport::HeapAllocations() - before;
        ++steps;
        ticks.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        bullet.push_back(track.world.LastBulletStepSeconds() * 1e6);
    }
    std::sort(ticks.begin(), ticks.end());
    std::sort(bullet.begin(), bullet.end());
    const double tick = ticks[ticks.size() / 2], own = bullet[bullet.size() / 2];
    state.counters["tick_median_us"] = tick;
    state.counters["bullet_median_us"] = own;
    state.counters["tick_per_bullet"] = own > 0 ? tick / own : 0;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_TickBesideBulletStep)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
