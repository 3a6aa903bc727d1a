// Cost of a frame of the real race: the longest shipped level with four bots, played headless by
// the autoplayer from the first touch to the player's finish. Reports the median and the worst
// frame, split into physics (the world steps), tweens (physics-tick and frame tweens) and logic
// (everything else: components, routines, UI), and the heap allocations per frame by kind of frame:
// crash (a wall broke), respawn (a wall rose again), level load (the next level is built, after the
// pop-up's button) and steady (every other frame, objects coming and going for other reasons
// included). BM_RaceFrame's events reach no analytics service; BM_RaceFrameWithAnalyticsFile runs
// the same race writing the analytics file as a game run does. Memory kept on the engine's free
// lists stays for the process, so run one benchmark per process (--benchmark_filter) to compare.
//
// One worst frame says little on a shared machine: a preempted frame looks slow however little it
// did. So beside the worst the benchmark gives the 99th percentile, the fifth worst, the frame's
// own thread CPU time (which a preemption does not add to) and which racing frame was worst and
// of what kind (frame_worst_kind: 0 steady, 1 crash, 2 respawn, 4 the player's finish); the five
// worst racing frames are also printed, with what each was.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/AnalyticsService.h"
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

// This thread's CPU time in microseconds: time it ran, not time it waited for the core.
double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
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

enum class FrameKind { Steady, Crash, Respawn, LevelLoad, Finish };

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
LevelCatalogueDescription LongestLevel() {
    ContentReport report;
    LevelCatalogueDescription shipped =
        LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
    LevelCatalogueDescription catalogue;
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
    void Report(benchmark::State& state, const char* name) const {
        if (values.empty()) return;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::string prefix = name;
        state.counters[prefix + "_median_us"] = sorted[sorted.size() / 2];
        state.counters[prefix + "_p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters[prefix + "_worst_us"] = sorted.back();
    }
};

// What one racing frame was, to tell which frames are the slow ones.
struct RacingFrame {
    int index = 0;
    FrameKind kind = FrameKind::Steady;
    long long allocations = 0;
    double cpu = 0;
};

const char* KindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::Crash:
            return "crash";
        case FrameKind::Respawn:
            return "respawn";
        case FrameKind::LevelLoad:
            return "level load";
        case FrameKind::Finish:
            return "finish";
        default:
            return "steady";
    }
}

// The worst racing frames by wall time: which, of what kind, and how long each took.
void ReportWorst(benchmark::State& state, const Samples& total, const Samples& physics, const Samples& logic,
                 const std::vector<RacingFrame>& racing) {
    if (racing.empty()) return;
    std::vector<size_t> order(racing.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return total.values[a] > total.values[b]; });
    const RacingFrame& worst = racing[order[0]];
    state.counters["frame_worst_frame"] = worst.index;
    state.counters["frame_worst_kind"] = static_cast<double>(worst.kind);
    state.counters["frame_5th_worst_us"] = total.values[order[std::min<size_t>(4, order.size() - 1)]];
    // The player's finish frame on its own: the race's end, its results and what they save.
    if (racing.back().kind == FrameKind::Finish) state.counters["finish_frame_us"] = total.values.back();
    std::fprintf(stderr, "worst racing frames (of %zu):\n", racing.size());
    for (size_t rank = 0; rank < std::min<size_t>(5, order.size()); ++rank) {
        const size_t i = order[rank];
        std::fprintf(stderr,
                     "  #%-5d %-7s %7.1f us (cpu %7.1f, physics %7.1f, logic %7.1f), %lld heap asks\n",
                     racing[i].index, KindName(racing[i].kind), total.values[i], racing[i].cpu,
                     physics.values[i], logic.values[i], racing[i].allocations);
    }
}

// A data directory of its own for the analytics file, removed at exit.
struct ScratchDirectory {
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kunai-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// `analyticsFile`: the game's analytics service, which appends every event to a file in the data
// directory as a game run does; without it events reach no service (a scene without analytics).
void RaceFrame(benchmark::State& state, bool analyticsFile) {
    Engine::Log::SetTerminalEnabled(false);
    ScratchDirectory dataDir;
    Engine::JsonLinesAnalyticsService service(
        (std::filesystem::path(dataDir.path) / Engine::JsonLinesAnalyticsService::DefaultFileName).string());
    Samples total, physics, tweens, logic, cpu;
    std::vector<RacingFrame> racingFrames;
    // Allocations are counted by the kinds a frame can be told apart by its walls; the player's
    // finish frame stays among the steady ones there.
    constexpr int Kinds = static_cast<int>(FrameKind::LevelLoad) + 1;
    long long allocations[Kinds] = {}, kindFrames[Kinds] = {}, allocatingFrames[Kinds] = {}, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameSession::Options options;
        options.catalogue = LongestLevel();
        if (analyticsFile) options.analytics.service = &service;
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

            const double cpuStart = ThreadCpuMicros();
            const Clock::time_point start = Clock::now();
            session.RunFrame();
            const double frame = Since(start);
            const double frameCpu = ThreadCpuMicros() - cpuStart;

            state.PauseTiming();
            const long long made = BenchSupport::HeapAllocations() - allocationsBefore;
            std::vector<std::pair<const Wall*, bool>> now = Walls(session.GetScene());
            const FrameKind frameKind = KindOf(walls, now, loaded && loads > 1);
            const int kind = static_cast<int>(frameKind);
            walls = std::move(now);
            if (racing) {
                racingFrames.push_back({.index = static_cast<int>(frames),
                                        .kind = session.Races().empty() ? frameKind : FrameKind::Finish,
                                        .allocations = made,
                                        .cpu = frameCpu});
                ++frames;
                total.values.push_back(frame);
                cpu.values.push_back(frameCpu);
                physics.values.push_back(g_parts.physics);
                tweens.values.push_back(g_parts.tweens);
                logic.values.push_back(frame - g_parts.physics - g_parts.tweens);
            } else {
                ++afterRace;
            }
            if (loads > 1) ++afterLoad;
            ++kindFrames[kind];
            allocations[kind] += made;
            allocatingFrames[kind] += made > 0 ? 1 : 0;
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    total.Report(state, "frame");
    cpu.Report(state, "frame_cpu");
    ReportWorst(state, total, physics, logic, racingFrames);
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
void BM_RaceFrame(benchmark::State& state) {
    RaceFrame(state, false);
}
void BM_RaceFrameWithAnalyticsFile(benchmark::State& state) {
    RaceFrame(state, true);
}
BENCHMARK(BM_RaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceFrameWithAnalyticsFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
