// Physics cost of a race scene: one step with 5 capsule characters, 40 static boxes and 200
// dynamic fragments, and batches of 1,000 sphere casts. Each benchmark times every step (or
// cast) on its own and reports the median and the worst, plus heap allocations per step.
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

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::CountBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
