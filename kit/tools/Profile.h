#pragma once
// A code profiler that writes to the log: time a piece of code between StartProfile(tag) and
// EndProfile(tag), as often as it runs, and PrintResults() logs every tag's total, calls and average
// with the run time since the last Reset().
//
//   Profile::StartProfile("Physics");
//   ...;
//   Profile::EndProfile("Physics");
//   Profile::PrintResults();
//
// Tags are kept in the order they were first started. The clock is UtcNow: the system's UTC time at
// the last synchronisation plus a steady stopwatch since then, resynchronised when it has run 10 s
// (_maxIdle) without one, so short spans are measured on the stopwatch and the time of day stays
// right. Everything runs on the main thread.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One tag's record.
struct ProfilePoint {
    std::chrono::system_clock::time_point lastRecorded{};
    std::chrono::nanoseconds totalTime{0};
    int totalCalls = 0;
    // Started and not yet ended: only then does EndProfile count.
    bool running = false;
};

class Profile {
public:
    using DateTime = std::chrono::system_clock::time_point;
    using TimeSpan = std::chrono::nanoseconds;

    Profile() = delete;

    static constexpr TimeSpan _maxIdle = std::chrono::seconds(10);
    static constexpr std::string_view NotStartedError =
        "Can only end profiling for a tag which has already been started (tag was ";

    // Precise UTC time now.
    [[nodiscard]] static DateTime UtcNow();
    // Starts (or starts again, keeping the totals) timing the tag.
    static void StartProfile(std::string_view tag);
    // Adds the time since the tag's start to its total and counts one call. A tag that is not
    // running (never started, or already ended) logs the error "Can only end profiling for a tag
    // which has already been started (tag was " + tag + ")" and changes nothing.
    static void EndProfile(std::string_view tag);
    // Forgets every tag; the run time counts from now.
    static void Reset();
    // Logs Results() as one information entry.
    static void PrintResults();
    // The text PrintResults logs: a header, one line for each tag with a call, the run time.
    [[nodiscard]] static std::string Results();

    // The tags in the order they were first started.
    [[nodiscard]] static const std::vector<std::pair<std::string, ProfilePoint>>& Profiles();
    // When the run time counts from: the last Reset(), or the first use of the clock.
    [[nodiscard]] static DateTime StartTime();

    // Tests replace the system clock and the stopwatch's clock; nullptr functions restore the real
    // ones. Either way the clock synchronises again at its next read.
    static void SetClocksForTesting(std::function<DateTime()> system,
                                    std::function<std::chrono::steady_clock::time_point()> stopwatch);
};
