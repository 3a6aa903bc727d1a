// Per-frame cost of the timer driver: 100 running timers ticked by one TimerUpdater, and the heap
// allocations a steady frame makes (expected: none).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "framework/tools/OsprelTimer.h"
#include "framework/tools/TimerUpdater.h"

namespace {

void BM_HundredRunningTimers(benchmark::State& state) {
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    scene.CreateObject("timers").AddComponent<OsprelGames::TimerUpdater>();
    long long ticks = 0;
    std::vector<std::shared_ptr<OsprelGames::OsprelTimer>> timers;
    for (int i = 0; i < 100; ++i) {
        // Endless timers of mixed lengths and clocks, so repeats and updates happen while measuring.
        auto timer = OsprelGames::OsprelTimer::Create(0.1f + 0.01f * static_cast<float>(i), 0.05f, -1, true,
                                                      i % 3 == 0 ? 0.0f : 0.05f);
        timer->SetTimeScaleIndependent(i % 2 == 0);
        timer->OnUpdate([&ticks] { ++ticks; }).OnRepeatStepComplete([&ticks] { ticks += 2; });
        timers.push_back(timer);
    }
    loop.RunFrames(10);  // past the first frames' start-up work

    const long long before = BenchSupport::HeapAllocations();
    for (auto _ : state) loop.RunFrame(1.0f / 60.0f);
    const long long allocations = BenchSupport::HeapAllocations() - before;

    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(ticks);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_HundredRunningTimers);

}  // namespace

BENCHMARK_MAIN();
