// Cost of a frame of the real race: the longest shipped level with four bots, played headless by
// the autoplayer from the first touch to the player's finish. Reports the median and the worst
// frame, split into physics (the world steps), tweens (physics-tick and frame tweens) and logic
// (everything else: components, routines, UI), and the heap allocations per frame outside the
// frames in which scene objects come and go and the frames right after (wall crashes and respawns,
// energy orbs, fragments, and the start of their new components).
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/Log.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time spent in each part of the frame, in microseconds.
struct FrameParts {
    double physics = 0;
    double tweens = 0;
    Clock::time_point mark;
};
FrameParts g_parts;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A timestamp just before (Begin) or just after (End) one of the engine's systems, in the physics
// tick or in the frame. Each kind is its own system type, as the scene keeps one system per type.
enum class Part { PhysicsTweens, PhysicsWorld, FrameTweens };
template <Part P, bool Begin>
class Mark final : public Engine::SceneSystem {
public:
    explicit Mark(Scene& scene) : SceneSystem(scene) {}
    [[nodiscard]] int PhysicsOrder() const override {
        if constexpr (P == Part::PhysicsTweens) return Engine::SystemOrder::PhysicsTweens + (Begin ? -1 : 1);
        if constexpr (P == Part::PhysicsWorld) return Engine::SystemOrder::PhysicsWorld + (Begin ? -1 : 1);
        return 10000;
    }
    [[nodiscard]] int FrameOrder() const override {
        return P == Part::FrameTweens ? Engine::SystemOrder::FrameTweens + (Begin ? -1 : 1) : 10000;
    }
    void PhysicsTick() override {
        if constexpr (P != Part::FrameTweens) Stamp();
    }
    void FrameUpdate() override {
        if constexpr (P == Part::FrameTweens) Stamp();
    }

private:
    static void Stamp() {
        if constexpr (Begin) {
            g_parts.mark = Clock::now();
        } else if constexpr (P == Part::PhysicsWorld) {
            g_parts.physics += Since(g_parts.mark);
        } else {
            g_parts.tweens += Since(g_parts.mark);
        }
    }
};

void AddMarks(Scene& scene) {
    scene.GetSystem<Mark<Part::PhysicsTweens, true>>();
    scene.GetSystem<Mark<Part::PhysicsTweens, false>>();
    scene.GetSystem<Mark<Part::PhysicsWorld, true>>();
    scene.GetSystem<Mark<Part::PhysicsWorld, false>>();
    scene.GetSystem<Mark<Part::FrameTweens, true>>();
    scene.GetSystem<Mark<Part::FrameTweens, false>>();
}

// Every object of the scene, to tell the frames in which objects came or went.
std::vector<const SceneObject*> Objects(const Scene& scene) {
    std::vector<const SceneObject*> objects;
    scene.ForEachObject(true, [&objects](SceneObject& object) {
        objects.push_back(&object);
        return true;
    });
    std::sort(objects.begin(), objects.end());
    return objects;
}

// The shipped level with the longest track, raced by four bots.
LevelCatalogueSpec LongestLevel() {
    ContentReport report;
    LevelCatalogueSpec shipped = LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotCount, report);
    LevelCatalogueSpec catalogue;
    auto longest = std::max_element(
        shipped.levels.begin(), shipped.levels.end(),
        [](const auto& a, const auto& b) { return a.finishZ - a.startZ < b.finishZ - b.startZ; });
    if (longest == shipped.levels.end()) return catalogue;
    catalogue.levels = {*longest};
    catalogue.levels[0].botCount = Tuning::BotCount;
    catalogue.fixedLevelIndex = 0;
    return catalogue;
}

struct Samples {
    std::vector<double> values;
    void Report(benchmark::State& state, const char* name) {
        if (values.empty()) return;
        std::sort(values.begin(), values.end());
        state.counters[std::string(name) + "_median_us"] = values[values.size() / 2];
        state.counters[std::string(name) + "_worst_us"] = values.back();
    }
};

void BM_RaceFrame(benchmark::State& state) {
    Engine::Log::SetTerminalEnabled(false);
    Samples total, physics, tweens, logic;
    long long steadyAllocations = 0, steadyFrames = 0, allocatingSteadyFrames = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameSession::Options options;
        options.catalogue = LongestLevel();
        GameSession session(std::move(options));
        AddMarks(session.GetScene());
        Autoplayer finger(session);
        session.RunFrames(2);
        std::vector<const SceneObject*> objects = Objects(session.GetScene());
        bool changedLastFrame = true;
        state.ResumeTiming();
        while (session.Races().empty() && frames < 60 * 120) {
            state.PauseTiming();
            finger.Update();
            g_parts = {};
            const long long allocationsBefore = BenchSupport::HeapAllocations();
            state.ResumeTiming();

            const Clock::time_point start = Clock::now();
            session.RunFrame();
            const double frame = Since(start);

            state.PauseTiming();
            const long long allocations = BenchSupport::HeapAllocations() - allocationsBefore;
            ++frames;
            total.values.push_back(frame);
            physics.values.push_back(g_parts.physics);
            tweens.values.push_back(g_parts.tweens);
            logic.values.push_back(frame - g_parts.physics - g_parts.tweens);
            std::vector<const SceneObject*> after = Objects(session.GetScene());
            const bool changed = after != objects;
            if (!changed && !changedLastFrame) {
                ++steadyFrames;
                steadyAllocations += allocations;
                allocatingSteadyFrames += allocations > 0 ? 1 : 0;
            }
            objects = std::move(after);
            changedLastFrame = changed;
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    total.Report(state, "frame");
    physics.Report(state, "physics");
    tweens.Report(state, "tweens");
    logic.Report(state, "logic");
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    state.counters["steady_frames_allocating"] = static_cast<double>(allocatingSteadyFrames);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
}
BENCHMARK(BM_RaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::CountBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
