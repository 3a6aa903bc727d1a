#pragma once
// What the window benchmarks share: the bench window, frame-time summaries, the empty
// clear-and-present frame every figure is quoted beside, and the child processes that measure
// start-up to the first presented frame and peak resident memory.
//
// A benchmark program is its own probe child:
//   int main(int argc, char** argv) {
//       BenchSupport::PrepareWindowProcess();
//       if (const char* kind = BenchSupport::ProbeKind(argc, argv)) {
//           // "empty": BenchSupport::RunWindowProbe<BenchSupport::EmptyScene>(title, nullptr);
//           // its own kinds: build, present, ReportPresented(), play on, ReportPeakMemory()
//       }
//       ... benchmarks calling BenchSupport::RunProbe("empty") and RunProbe("<kind>") ...
//   }
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/HeapCounter.h"
#include "engine/core/Scene.h"
#include "engine/render/backend/Window.h"

namespace BenchSupport {

// Sets this process up as the game sets itself up: the allocator tuned for the software GL driver,
// LP_NUM_THREADS=2 unless already set, the engine log kept off the terminal. Call first in main().
void PrepareWindowProcess();

// Opens the 540 x 960 window without vsync, through SDL's offscreen driver when there is no display.
// Ends the program with the reason when it cannot.
[[nodiscard]] std::unique_ptr<Engine::Window> OpenBenchWindow(const char* title);

// Median and 99th percentile of frame times in milliseconds.
struct Percentiles {
    double median = 0;
    double p99 = 0;
};
// Sorts `times`; zeros when it is empty.
[[nodiscard]] Percentiles Summarize(std::vector<double>& times);

// The floor: a bare SDL2 + GL window whose frame is a clear and a present (no engine drawing).
struct EmptyScene {
    explicit EmptyScene(Engine::Window& window);
    void Step(int) {}
    void Frame();

    Engine::Scene scene;
};

// Frame times of `Content` and its C++ heap allocations per frame.
struct FrameTimes {
    Percentiles time;
    double allocationsPerFrame = 0;
};

// Builds a `Content` (constructible from the window, with Step(frame), Frame() and a `scene`) and
// times its frames: events, step, frame, present and the wait for the GPU (the offscreen driver's
// present does not wait). The first `warmUpFrames` are not counted.
template <class Content>
FrameTimes MeasureFrames(Engine::Window& window, int warmUpFrames, int measuredFrames) {
    Content content(window);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(measuredFrames));
    long long allocations = 0;
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const long long allocationsBefore = HeapAllocations();
        window.PumpEvents(content.scene);
        content.Step(frame);
        content.Frame();
        window.Present();
        window.WaitForGpu();
        if (frame < warmUpFrames) continue;
        allocations += HeapAllocations() - allocationsBefore;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    FrameTimes result;
    result.time = Summarize(times);
    result.allocationsPerFrame = measuredFrames > 0 ? static_cast<double>(allocations) / measuredFrames : 0;
    return result;
}

// CLOCK_MONOTONIC in milliseconds: the same clock in the parent and its children.
[[nodiscard]] double MonotonicMilliseconds();

// What a child process measured.
struct ProbeResult {
    // From spawning the child to its first presented frame.
    double startupMs = 0;
    // The child's peak resident memory.
    double peakMegabytes = 0;
};

// Runs this program again as `--probe kind` and waits for it to end. The child reports its first
// presented frame with ReportPresented() and, last, its peak memory with ReportPeakMemory(); zeros
// (and a line on stderr) when it fails or does not report.
[[nodiscard]] ProbeResult RunProbe(const char* kind);
// The child's side: tells the parent, on stdout, that the first frame is presented now.
void ReportPresented();
// The child's side: tells the parent its peak resident memory. The child measures it itself: the
// kernel's figure for a spawned child also holds the parent's memory at the spawn.
void ReportPeakMemory();
// The start-up benchmark's body: runs the "empty" and the "race" probe children and sets the
// start-up, peak memory and ratio counters (the iteration time is the race's start-up).
void MeasureStartupAndMemory(benchmark::State& state);
// The kind of a child run (`--probe kind` as the first arguments), or nullptr.
[[nodiscard]] const char* ProbeKind(int argc, char** argv);

// A child run of `Content`: opens the window, presents 120 frames (reporting the first), exits.
// With a path, frame 60 is also written there as a PNG.
template <class Content>
int RunWindowProbe(const char* title, const char* screenshot) {
    auto window = OpenBenchWindow(title);
    Content content(*window);
    for (int frame = 0; frame < 120; ++frame) {
        content.Step(frame);
        window->PumpEvents(content.scene);
        content.Frame();
        if (screenshot && frame == 60) window->SaveScreenshot(screenshot);
        window->Present();
        if (frame == 0) {
            window->WaitForGpu();
            ReportPresented();
        }
    }
    window->WaitForGpu();
    ReportPeakMemory();
    return 0;
}

}  // namespace BenchSupport
