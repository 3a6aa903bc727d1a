// Cost of breaking walls: one Crash() (demolition into fragments, event, scheduled respawn), and
// a frame of a track whose fragment cap is full (every fragment a flying dynamic body). Each
// benchmark reports the median and the worst of its timed pieces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/fx/BreakableBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

struct Track {
    explicit Track(int wallCount) : loop(scene) {
        Engine::SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0, -0.5f, 200});
        ground.AddComponent<Engine::BoxCollider>().SetSize({14, 1, 420});
        container = &scene.CreateObject("Walls");
        const WallMaterials materials = MakeWallMaterials(Engine::Color(0.9f, 0.6f, 0.2f));
        for (int i = 0; i < wallCount; ++i) {
            WallDescription def;
            def.position = {(i % 3 - 1) * 4.0f, 0, 10.0f + i * 4.0f};
            def.size = {4, 3, 0.6f};
            def.materials = materials;
            walls.emplace_back(BuildWall(scene, container, def).GetComponent<Wall>());
        }
        loop.RunFrame(FrameTime);
    }

    Engine::Scene scene;
    Engine::FrameLoop loop;
    Engine::SceneObject* container = nullptr;
    std::vector<Engine::Ref<Wall>> walls;
};

void Report(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["worst_us"] = samples.back();
}

template <class Body>
double Microseconds(Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// One crash of a 4 x 3 m wall (12 fragments), with the cap never reached.
void BM_WallCrash(benchmark::State& state) {
    std::vector<double> samples;
    std::unique_ptr<Track> track;
    size_t next = 0;
    for (auto _ : state) {
        if (!track || next == track->walls.size()) {
            state.PauseTiming();
            track = std::make_unique<Track>(16);
            next = 0;
            state.ResumeTiming();
        }
        Wall& wall = *track->walls[next++];
        samples.push_back(Microseconds([&] { wall.Crash(); }));
        state.PauseTiming();
        track->loop.RunFrame(FrameTime);
        state.ResumeTiming();
    }
    Report(state, samples);
}
BENCHMARK(BM_WallCrash)->Iterations(160);

// Ten walls crashing at once (120 fragments), with the frame that follows, whose physics step
// meets every new fragment first.
void BM_TenWallsInOneFrame(benchmark::State& state) {
    std::vector<double> crashes, frames;
    for (auto _ : state) {
        state.PauseTiming();
        Track track(10);
        state.ResumeTiming();
        crashes.push_back(Microseconds([&] {
            for (auto& wall : track.walls) wall->Crash();
        }));
        frames.push_back(Microseconds([&] { track.loop.RunFrame(FrameTime); }));
    }
    Report(state, crashes);
    std::sort(frames.begin(), frames.end());
    state.counters["next_frame_median_us"] = frames[frames.size() / 2];
}
BENCHMARK(BM_TenWallsInOneFrame)->Iterations(40);

// A frame with the scene's fragment cap full of flying fragments.
void BM_FrameWithFullFragmentCap(benchmark::State& state) {
    Track track(24);
    for (auto& wall : track.walls) wall->Crash();
    std::vector<double> samples;
    for (auto _ : state) samples.push_back(Microseconds([&] { track.loop.RunFrame(FrameTime); }));
    state.counters["fragments"] = track.scene.GetSystem<Engine::FragmentSystem>().LiveCount();
    Report(state, samples);
}
BENCHMARK(BM_FrameWithFullFragmentCap)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
