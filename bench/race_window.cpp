// The real game in its window: `kunai-race --autoplay --seed 1` on a fresh data directory (with a
// quicker finger, see Finger), at 540 x 960 under the software GL renderer (LP_NUM_THREADS=2 unless
// set), with no frame pacing.
// Every figure is quoted beside a bare SDL2 + GL window measured in the same run:
//   BM_RaceFrameTime     median and 99th percentile of the whole frame (events, the autoplayer, game
//                        logic, render, present), of its render + present part and of the rest, over
//                        50 s of game time (about four races with their throws, dives, wall crashes,
//                        fevers and pop-ups), beside an empty clear-and-present frame measured in the
//                        same run; draw calls, the share of the screen the sky was drawn over and
//                        C++ heap allocations per frame
//                        (the game's, and apart from them the autoplayer's); what the stretch held
//                        (races, pulls, misses, wall crashes, fevers)
//   BM_StartupAndMemory  start-up to the first presented frame and peak resident memory of a fresh
//                        process that builds the game and plays 30 s of it, and of one that shows an
//                        empty window
// Without a display it renders through SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowRun.h"
#include "bench/support/HeapCounter.h"
#include "bench/support/WindowBench.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/prefs/PrefsStore.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/LevelFile.h"
#include "game/obstacles/Wall.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"

namespace {

constexpr const char* Title = "bench_race_window";
constexpr std::uint32_t Seed = 1;
// The autoplayer of `--autoplay` with a quicker finger: the default one (0.6 to 2.2 s reactions,
// letting 40% of its targets go) seldom pulls twice fast enough to fill the fever meter, and the
// frames must include fever's.
constexpr Autoplayer::Settings Finger{
    .seed = Seed, .minReaction = 0.2f, .maxReaction = 0.5f, .letGoChance = 0};
// The first frames load the level and fill the driver's caches.
constexpr int WarmUpFrames = 120;
// 50 s of game time: about four races of the first levels with their pop-ups.
constexpr int MeasuredFrames = 3000;
constexpr int EmptyFrames = 600;
// The start-up probe plays this long (two races and the first fever), so its peak memory is the
// race's and not only the first frame's.
constexpr int ProbeFrames = 1800;
// Crashed walls stay 2 s or more before their respawn; looking twice a second sees every one.
constexpr int WallPollFrames = 30;

// The game as `kunai-race --autoplay` starts it, on a data directory of its own that goes with it.
class RaceGame {
public:
    RaceGame() {
        char pattern[] = "/tmp/bench_race_window.XXXXXX";
        if (!mkdtemp(pattern)) Exit("cannot create a data directory in /tmp");
        _dataDir = pattern;

        ContentReport report;
        GameSession::Options options;
        options.catalogue = LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
        if (!report.Ok()) Exit("the shipped levels have errors");
        options.seed = Seed;
        _prefs = Engine::PrefsStore::OpenFile((_dataDir / Engine::PrefsStore::DefaultFileName).string());
        options.prefs = _prefs.get();
        _analytics = std::make_unique<Engine::JsonLinesAnalyticsService>(
            (_dataDir / Engine::JsonLinesAnalyticsService::DefaultFileName).string());
        options.analytics.service = _analytics.get();
        _session.emplace(std::move(options));
        _player.emplace(*_session, Finger);
    }
    ~RaceGame() {
        _player.reset();
        _session.reset();
        _analytics.reset();
        _prefs.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
    RaceGame(const RaceGame&) = delete;
    RaceGame& operator=(const RaceGame&) = delete;

    [[nodiscard]] GameSession& Session() { return *_session; }
    // Heap allocations the autoplayer made so far: the bench's finger, not the game's.
    [[nodiscard]] long long FingerAllocations() const { return _fingerAllocations; }

    // An unpaced window run of `frames` frames with the autoplayer's finger.
    [[nodiscard]] WindowRunOptions RunOptions(int frames) {
        WindowRunOptions options;
        options.frames = frames;
        options.offscreenWithoutDisplay = true;
        options.unpaced = true;
        options.beforeFrame = [this] {
            const long long before = BenchSupport::HeapAllocations();
            _player->Update();
            _fingerAllocations += BenchSupport::HeapAllocations() - before;
            return true;
        };
        return options;
    }

    // Plays `options` in the window; ends the program when the run fails.
    void Run(const WindowRunOptions& options) {
        if (RunWindowed(*_session, options) != 0) Exit("the window run failed");
    }

private:
    [[noreturn]] static void Exit(const char* reason) {
        std::fprintf(stderr, "%s: %s\n", Title, reason);
        std::exit(1);
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<Engine::PrefsStore> _prefs;
    std::unique_ptr<Engine::AnalyticsService> _analytics;
    std::optional<GameSession> _session;
    std::optional<Autoplayer> _player;
    long long _fingerAllocations = 0;
};

// What happened in the measured stretch, to show it held the race's heavy moments.
struct RaceEvents {
    int races = 0;
    int pulls = 0;   // completed pulls of every racer (dives ending at a wall or a rival)
    int misses = 0;  // the player's throws at nothing
    int fevers = 0;
    int wallCrashes = 0;
};

// Counts the events while `counting` is set; crashed walls are found by looking at the scene.
class EventCounter {
public:
    explicit EventCounter(GameSession& session) : _session(session) {
        const GameSceneRefs& refs = session.Refs();
        session.RaceFinishedEvent.Subscribe([this](const RaceResult&) { Count(_events.races); });
        if (RopeThrower* thrower = refs.playerParts.thrower.Get()) {
            thrower->HitStartEvent.Subscribe([this] { Count(_events.pulls); });
            thrower->MissShootEvent.Subscribe([this] { Count(_events.misses); });
        }
        for (const BotCharacterRefs& bot : refs.botParts) {
            if (RopeThrower* thrower = bot.thrower.Get()) {
                thrower->HitStartEvent.Subscribe([this] { Count(_events.pulls); });
            }
        }
        if (PlayerFeverController* fever = refs.playerParts.fever.Get()) {
            fever->FeverStartEvent.Subscribe([this] { Count(_events.fevers); });
        }
    }

    void SetCounting(bool counting) { _counting = counting; }
    // Counts the walls that crashed since the last look (allocates: call outside timed frames).
    void LookForCrashedWalls() {
        std::erase_if(_crashed, [](const Ref<Wall>& wall) { return !wall; });
        for (Wall* wall : _session.GetScene().FindObjectsOfType<Wall>(true)) {
            if (!wall->HasBeenCrashed()) continue;
            const bool known = std::any_of(_crashed.begin(), _crashed.end(),
                                           [wall](const Ref<Wall>& w) { return w.Get() == wall; });
            if (known) continue;
            _crashed.emplace_back(wall);
            Count(_events.wallCrashes);
        }
    }
    [[nodiscard]] const RaceEvents& Events() const { return _events; }

private:
    void Count(int& counter) const {
        if (_counting) ++counter;
    }

    GameSession& _session;
    std::vector<Ref<Wall>> _crashed;
    RaceEvents _events;
    bool _counting = false;
};

struct RaceFigures {
    BenchSupport::Percentiles frame, renderPresent, logic;
    double drawCallsPerFrame = 0;
    int maxDrawCalls = 0;
    double skyShare = 0;
    double allocationsPerFrame = 0;
    double fingerAllocationsPerFrame = 0;
    RaceEvents events;
};

RaceFigures MeasureRace() {
    RaceGame game;
    EventCounter counter(game.Session());
    std::vector<double> frame, renderPresent, logic;
    for (auto* samples : {&frame, &renderPresent, &logic}) samples->reserve(MeasuredFrames);
    long long drawCalls = 0, skyPixels = 0, screenPixels = 0;
    int maxDrawCalls = 0;
    long long allocations = 0, fingerAllocations = 0;
    long long allocationMark = 0, fingerMark = 0;
    int framesSeen = 0;

    WindowRunOptions options = game.RunOptions(WarmUpFrames + MeasuredFrames);
    options.afterFrame = [&](const WindowFrameStats& stats) {
        // The mark was set at the end of the last call, so this hook's own work is not counted.
        const long long allocated = BenchSupport::HeapAllocations() - allocationMark;
        const long long byFinger = game.FingerAllocations() - fingerMark;
        const bool measured = framesSeen++ >= WarmUpFrames;
        counter.SetCounting(measured);
        if (measured) {
            allocations += allocated - byFinger;
            fingerAllocations += byFinger;
            frame.push_back(stats.frameMs);
            renderPresent.push_back(stats.renderPresentMs);
            logic.push_back(stats.frameMs - stats.renderPresentMs);
            drawCalls += stats.render.drawCalls;
            const Engine::Screen& screen = game.Session().GetScene().GetScreen();
            skyPixels += stats.render.skyPixels;
            screenPixels += static_cast<long long>(screen.width) * screen.height;
            maxDrawCalls = std::max(maxDrawCalls, stats.render.drawCalls);
            if (framesSeen % WallPollFrames == 0) counter.LookForCrashedWalls();
        }
        fingerMark = game.FingerAllocations();
        allocationMark = BenchSupport::HeapAllocations();
    };
    game.Run(options);
    counter.LookForCrashedWalls();

    RaceFigures figures;
    const double frames = static_cast<double>(std::max<size_t>(1, frame.size()));
    figures.frame = BenchSupport::Summarize(frame);
    figures.renderPresent = BenchSupport::Summarize(renderPresent);
    figures.logic = BenchSupport::Summarize(logic);
    figures.drawCallsPerFrame = static_cast<double>(drawCalls) / frames;
    figures.maxDrawCalls = maxDrawCalls;
    figures.skyShare = screenPixels ? static_cast<double>(skyPixels) / static_cast<double>(screenPixels) : 0;
    figures.allocationsPerFrame = static_cast<double>(allocations) / frames;
    figures.fingerAllocationsPerFrame = static_cast<double>(fingerAllocations) / frames;
    figures.events = counter.Events();
    return figures;
}

void BM_RaceFrameTime(benchmark::State& state) {
    for (auto _ : state) {
        BenchSupport::FrameTimes empty;
        {
            auto window = BenchSupport::OpenBenchWindow(Title);
            empty = BenchSupport::MeasureFrames<BenchSupport::EmptyScene>(*window, WarmUpFrames, EmptyFrames);
            state.SetLabel(window->GetVideoDriver());
        }
        const RaceFigures race = MeasureRace();
        state.SetIterationTime(race.frame.median / 1000.0);
        state.counters["race_median_ms"] = race.frame.median;
        state.counters["race_p99_ms"] = race.frame.p99;
        state.counters["render_present_median_ms"] = race.renderPresent.median;
        state.counters["render_present_p99_ms"] = race.renderPresent.p99;
        state.counters["logic_median_ms"] = race.logic.median;
        state.counters["logic_p99_ms"] = race.logic.p99;
        state.counters["empty_median_ms"] = empty.time.median;
        state.counters["empty_p99_ms"] = empty.time.p99;
        state.counters["draws/frame"] = race.drawCallsPerFrame;
        state.counters["draws_max"] = race.maxDrawCalls;
        state.counters["sky_share"] = race.skyShare;
        state.counters["allocs/frame"] = race.allocationsPerFrame;
        state.counters["finger_allocs/frame"] = race.fingerAllocationsPerFrame;
        state.counters["races"] = race.events.races;
        state.counters["pulls"] = race.events.pulls;
        state.counters["misses"] = race.events.misses;
        state.counters["wall_crashes"] = race.events.wallCrashes;
        state.counters["fevers"] = race.events.fevers;
    }
}
BENCHMARK(BM_RaceFrameTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupAndMemory(benchmark::State& state) {
    BenchSupport::MeasureStartupAndMemory(state);
}
BENCHMARK(BM_StartupAndMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child side of the race probe: builds the game, reports its first presented frame, plays on.
int RunRaceProbe() {
    RaceGame game;
    WindowRunOptions options = game.RunOptions(ProbeFrames);
    bool reported = false;
    options.afterFrame = [&reported](const WindowFrameStats&) {
        if (!reported) BenchSupport::ReportPresented();
        reported = true;
    };
    game.Run(options);
    BenchSupport::ReportPeakMemory();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::PrepareWindowProcess();
    // Child runs: --probe empty|race
    if (const char* kind = BenchSupport::ProbeKind(argc, argv)) {
        return std::strcmp(kind, "race") == 0
                   ? RunRaceProbe()
                   : BenchSupport::RunWindowProbe<BenchSupport::EmptyScene>(Title, nullptr);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
