/*
 * Shared groundwork for the window benchmarks: process set-up, the window, the empty baseline
 * scene, percentiles and the start-up probe. For the probe, the parent runs its own executable
 * again with `--probe` and a kind, and reads the child's standard output through a pipe. The child
 * prints one line when its first frame is presented and one with its peak memory, and the parent
 * turns them into figures. Both sides must agree on the text of these lines.
 */
#include "bench/support/WindowBench.h"

#include <epoxy/gl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/render/backend/Allocator.h"

namespace BenchSupport {

namespace {

// The value of the child's report line that `format` reads ("presented %lf").
template <class T>
bool ReadReport(const std::string& text, const char* format, T& value) {
    // Keeps the space, so "presented %lf" searches for "presented ". The format must contain a
    // space.
    const std::string_view name(format, std::strchr(format, ' ') - format + 1);
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // Only a match at the start of a line counts, so the same word inside other output is
        // passed over.
        if ((at == 0 || text[at - 1] == '\n') && std::sscanf(text.c_str() + at, format, &value) == 1)
            return true;
    }
    return false;
}

}  // namespace

void PrepareWindowProcess() {
    Engine::TuneAllocatorForSoftwareGL();
    // The last argument 0 keeps a value the caller has already set; spawned probes inherit the
    // result.
    setenv("LP_NUM_THREADS", "2", 0);
    Engine::Log::SetTerminalEnabled(false);
}

// Ends the program when no window opens, so callers need no null check.
std::unique_ptr<Engine::Window> OpenBenchWindow(const char* title) {
    Engine::WindowOptions options;
    options.title = title;
    options.vsync = false;
    options.offscreenWithoutDisplay = true;
    std::string error;
    auto window = Engine::Window::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", title, error.c_str());
        std::exit(1);
    }
    return window;
}

// Sorts the caller's vector in place, so the order of the samples is lost. An even count takes the
// upper middle: 600 samples give index 300.
Percentiles Summarize(std::vector<double>& times) {
    if (times.empty()) return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}

EmptyScene::EmptyScene(Engine::Window& window) {
    window.UpdateScreen(scene);
}

void EmptyScene::Frame() {
    glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// This clock is shared by all processes of the machine, so a child's time stamp can be compared
// with the parent's.
double MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

ProbeResult RunProbe(const char* kind) {
    int output[2];
    if (pipe(output) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string self = "/proc/self/exe";
    char probe[] = "--probe";
    std::string kindArgument = kind;
    char* argv[] = {self.data(), probe, kindArgument.data(), nullptr};
    // Taken before the spawn, so start-up includes creating and loading the process.
    const double start = MonotonicMilliseconds();
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end open, the read loop below would never see the end of the
    // output.
    close(output[1]);
    std::string text;
    char buffer[256];
    // Drained before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ProbeResult result;
    double presented = 0;
    long peakKilobytes = 0;
    // A failed probe prints a message and returns the result with its default values.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "probe '%s' failed (wait status %d)\n", kind, status);
    } else if (!ReadReport(text, "presented %lf", presented) ||
               !ReadReport(text, "peak_kb %ld", peakKilobytes)) {
        std::fprintf(stderr, "probe '%s' did not report its first frame and peak memory\n", kind);
    } else {
        result.startupMs = presented - start;
        result.peakMegabytes = static_cast<double>(peakKilobytes) / 1024.0;
    }
    return result;
}

void ReportPresented() {
    std::printf("presented %.3f\n", MonotonicMilliseconds());
    // Standard output is a pipe here and fully buffered, so the line is pushed out at once.
    std::fflush(stdout);
}

void ReportPeakMemory() {
    long peakKilobytes = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // The kernel's high-water mark of resident memory, so one read at the end covers the
            // whole run.
            if (std::sscanf(line, "VmHWM: %ld kB", &peakKilobytes) == 1) break;
        }
        std::fclose(status);
    }
    std::printf("peak_kb %ld\n", peakKilobytes);
    std::fflush(stdout);
}

const char* ProbeKind(int argc, char** argv) {
    return argc >= 3 && std::strcmp(argv[1], "--probe") == 0 ? argv[2] : nullptr;
}

void MeasureStartupAndMemory(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        const ProbeResult empty = RunProbe("empty");
        const ProbeResult race = RunProbe("race");
        state.SetIterationTime(race.startupMs / 1000.0);
        state.counters["race_startup_ms"] = race.startupMs;
        state.counters["empty_startup_ms"] = empty.startupMs;
        state.counters["startup_ratio"] = empty.startupMs > 0 ? race.startupMs / empty.startupMs : 0;
        state.counters["race_peak_MB"] = race.peakMegabytes;
        state.counters["empty_peak_MB"] = empty.peakMegabytes;
        state.counters["peak_ratio"] = empty.peakMegabytes > 0 ? race.peakMegabytes / empty.peakMegabytes : 0;
    }
}

}  // namespace BenchSupport
