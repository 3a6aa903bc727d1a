// Cost of a frame of the real race: the longest shipped level with four bots, played headless by
// the autoplayer from the first touch to the player's finish. Reports the median and the worst
// frame, split into physics (the world steps), tweens (physics-tick and frame tweens) and logic
// (everything else: components, routines, UI), and the heap allocations per frame by kind of frame:
// crash (a wall broke), respawn (a wall rose again), level load (the next level is built, after the
// pop-up's button) and steady (every other frame, objects coming and going for other reasons
// included).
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
#include "game/levels/LevelManager.h"
#include "game/obstacles/Wall.h"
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

// The walls of the scene and whether each has been crashed, to tell crash and respawn frames.
std::vector<std::pair<const Wall*, bool>> Walls(const Scene& scene) {
    std::vector<std::pair<const Wall*, bool>> walls;
    for (const Wall* wall : scene.FindObjectsOfType<Wall>(true))
        walls.emplace_back(wall, wall->HasBeenCrashed());
    std::sort(walls.begin(), walls.end());
    return walls;
}

enum class FrameKind { Steady, Crash, Respawn, LevelLoad, Count };

FrameKind KindOf(const std::vector<std::pair<const Wall*, bool>>& before,
                 const std::vector<std::pair<const Wall*, bool>>& after, bool loaded) {
    if (loaded) return FrameKind::LevelLoad;
    bool crash = false, respawn = false;
    for (const auto& [wall, crashed] : after) {
        auto old = std::lower_bound(before.begin(), before.end(), std::pair{wall, false});
        if (old == before.end() || old->first != wall) {
            respawn = true;
        } else if (crashed && !old->second) {
            crash = true;
        }
    }
    return crash ? FrameKind::Crash : respawn ? FrameKind::Respawn : FrameKind::Steady;
}

// The shipped level with the longest track, raced by four bots.
LevelCatalogueSpec LongestLevel() {
    ContentReport report;
    LevelCatalogueSpec shipped = LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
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
    constexpr int Kinds = static_cast<int>(FrameKind::Count);
    long long allocations[Kinds] = {}, kindFrames[Kinds] = {}, allocatingFrames[Kinds] = {}, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameSession::Options options;
        options.catalogue = LongestLevel();
        GameSession session(std::move(options));
        AddMarks(session.GetScene());
        Autoplayer finger(session);
        bool loaded = false;
        int loads = 0;
        session.Refs().levelManager->LevelLoadedEvent.Subscribe([&](LevelEnvironment&) {
            loaded = true;
            ++loads;
        });
        session.RunFrames(2);
        std::vector<std::pair<const Wall*, bool>> walls = Walls(session.GetScene());
        // The race, then on to the next level's load and a second after it.
        int afterRace = 0, afterLoad = 0;
        state.ResumeTiming();
        while (afterLoad < 60 && afterRace < 60 * 30 && frames < 60 * 150) {
            state.PauseTiming();
            const bool racing = session.Races().empty();
            finger.Update();
            g_parts = {};
            loaded = false;
            const long long allocationsBefore = BenchSupport::HeapAllocations();
            state.ResumeTiming();

            const Clock::time_point start = Clock::now();
            session.RunFrame();
            const double frame = Since(start);

            state.PauseTiming();
            const long long made = BenchSupport::HeapAllocations() - allocationsBefore;
            if (racing) {
                ++frames;
                total.values.push_back(frame);
                physics.values.push_back(g_parts.physics);
                tweens.values.push_back(g_parts.tweens);
                logic.values.push_back(frame - g_parts.physics - g_parts.tweens);
            } else {
                ++afterRace;
            }
            if (loads > 1) ++afterLoad;
            std::vector<std::pair<const Wall*, bool>> now = Walls(session.GetScene());
            const int kind = static_cast<int>(KindOf(walls, now, loaded && loads > 1));
            walls = std::move(now);
            ++kindFrames[kind];
            allocations[kind] += made;
            allocatingFrames[kind] += made > 0 ? 1 : 0;
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    total.Report(state, "frame");
    physics.Report(state, "physics");
    tweens.Report(state, "tweens");
    logic.Report(state, "logic");
    const char* names[Kinds] = {"steady", "crash", "respawn", "load"};
    for (int kind = 0; kind < Kinds; ++kind) {
        const std::string name = names[kind];
        state.counters["allocs_per_" + name + "_frame"] =
            kindFrames[kind] ? static_cast<double>(allocations[kind]) / static_cast<double>(kindFrames[kind])
                             : 0;
        state.counters[name + "_frames"] = static_cast<double>(kindFrames[kind]);
        state.counters[name + "_frames_allocating"] = static_cast<double>(allocatingFrames[kind]);
    }
}
BENCHMARK(BM_RaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
