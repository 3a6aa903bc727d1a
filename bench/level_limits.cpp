// A level at the limits the level files allow (docs/levels.md: 1000 m of track, 200 walls, four bots)
// beside the longest shipped level, each autoplayed in the window for 20 s of game time at 540 x 960
// under the software GL renderer, unpaced: median and 99th percentile of the whole frame and of its
// render + present part. The limits are what the game runs at 60 frames a second: the level at the
// limits keeps its median frame inside 16.7 ms, as the shipped one does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/WindowRun.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"

namespace {

constexpr int WarmUpFrames = 120;
constexpr int MeasuredFrames = 1200;

LevelDescription LongestShippedLevel() {
    ContentReport report;
    LevelCatalogueDescription shipped =
        LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
    if (shipped.levels.empty()) {
        std::fprintf(stderr, "bench_level_limits: the shipped levels do not load\n");
        std::exit(1);
    }
    return *std::max_element(shipped.levels.begin(), shipped.levels.end(), [](const auto& a, const auto& b) {
        return a.finishZ - a.startZ < b.finishZ - b.startZ;
    });
}

// The longest shipped level stretched to the limits: the longest track, the most walls spread along it
// (movers among them as in the shipped one), every bot racing.
LevelDescription LevelAtTheLimits() {
    LevelDescription level = LongestShippedLevel();
    const std::vector<LevelWallEntry> shipped = level.walls;
    level.name = "At the limits";
    level.botCount = Tuning::BotCount;
    level.bots.clear();
    level.placers.clear();
    level.startZ = 0;
    level.finishZ = LevelLimits::MaxTrackLength;
    level.walls.clear();
    for (int i = 0; i < LevelLimits::MaxWalls; ++i) {
        LevelWallEntry wall = shipped[static_cast<size_t>(i) % shipped.size()];
        wall.position.z =
            10 + (LevelLimits::MaxTrackLength - 20) * static_cast<float>(i) / LevelLimits::MaxWalls;
        level.walls.push_back(wall);
    }
    return level;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

void PlayInTheWindow(benchmark::State& state, const LevelDescription& level) {
    Engine::Log::SetTerminalEnabled(false);
    std::vector<double> frames, render;
    for (auto _ : state) {
        GameSession::Options options;
        options.catalogue.levels = {level};
        options.catalogue.fixedLevelIndex = 0;
        options.mute = true;
        auto prefs = Engine::PrefsStore::CreateInMemory();
        options.prefs = prefs.get();
        GameSession session(std::move(options));
        Autoplayer finger(session, Autoplayer::Settings{.seed = 1});
        WindowRunOptions window;
        window.frames = WarmUpFrames + MeasuredFrames;
        window.offscreenWithoutDisplay = true;
        window.unpaced = true;
        window.mute = true;
        window.beforeFrame = [&finger] {
            finger.Update();
            return true;
        };
        window.afterFrame = [&](const WindowFrameStats& stats) {
            if (stats.frame < WarmUpFrames) return;
            frames.push_back(stats.frameMs);
            render.push_back(stats.renderPresentMs);
        };
        if (RunWindowed(session, window) != 0) {
            state.SkipWithError("the window run failed");
            return;
        }
    }
    state.counters["frame_median_ms"] = Percentile(frames, 0.5);
    state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
    state.counters["render_median_ms"] = Percentile(render, 0.5);
    state.counters["render_p99_ms"] = Percentile(render, 0.99);
    state.counters["walls"] = static_cast<double>(level.walls.size());
    state.counters["track_m"] = level.finishZ - level.startZ;
}

void BM_LongestShippedLevel(benchmark::State& state) {
    PlayInTheWindow(state, LongestShippedLevel());
}
void BM_LevelAtTheLimits(benchmark::State& state) {
    PlayInTheWindow(state, LevelAtTheLimits());
}
BENCHMARK(BM_LongestShippedLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelAtTheLimits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
