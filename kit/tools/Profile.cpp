/*
 * Accumulates time per tag in one process-wide state. StartProfile stamps a tag with UtcNow,
 * EndProfile adds the elapsed time to its total, and Results formats the totals together with the
 * run time since StartTime. Every time comes from UtcNow, which combines the system clock with a
 * steady stopwatch, and both can be replaced through SetClocksForTesting.
 */
#include "kit/tools/Profile.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/platform/CharConv.h"
#include "engine/platform/Log.h"

namespace {

using Steady = std::chrono::steady_clock;

struct ProfileState {
    // A vector searched in order rather than a map, which keeps the tags in the order they were
    // first started.
    std::vector<std::pair<std::string, ProfilePoint>> profiles;
    std::optional<Profile::DateTime> startTime;  // unset until the clock is first read
    Profile::DateTime syncTime{};                // the system time at the last synchronisation
    std::optional<Steady::time_point> stopWatch;
    std::function<Profile::DateTime()> system;
    std::function<Steady::time_point()> steady;
};

ProfileState& State() {
    // Created on first use, so profiling works even from code that runs during static
    // initialisation.
    static ProfileState state;
    return state;
}

Profile::DateTime SystemNow() {
    const ProfileState& state = State();
    return state.system ? state.system() : std::chrono::system_clock::now();
}

Steady::time_point SteadyNow() {
    const ProfileState& state = State();
    return state.steady ? state.steady() : Steady::now();
}

// The pointer is good only until the next new tag or Reset, since growing or clearing the vector
// invalidates it.
ProfilePoint* Find(std::string_view tag) {
    auto& profiles = State().profiles;
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [tag](const auto& entry) { return entry.first == tag; });
    return found == profiles.end() ? nullptr : &found->second;
}

// Fixed decimals, whatever the process's locale.
std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        Engine::ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

double Seconds(std::chrono::nanoseconds span) {
    return std::chrono::duration<double>(span).count();
}

}  // namespace

Profile::DateTime Profile::UtcNow() {
    ProfileState& state = State();
    const DateTime system = SystemNow();
    // The idle limit counts from the last synchronisation, not from the last read. Synchronised at
    // 12:00:00, a read at exactly 12:00:10 still uses the stopwatch; a later one takes the system
    // time and restarts it.
    if (!state.stopWatch || state.syncTime + _maxIdle < system) {
        state.syncTime = system;
        state.stopWatch = SteadyNow();
        // Set at the first synchronisation only, so later ones do not move the start of the run
        // time.
        if (!state.startTime) state.startTime = system;
        return system;
    }
    // The cast brings the stopwatch's span to the system clock's own tick, which may be coarser.
    return state.syncTime + std::chrono::duration_cast<DateTime::duration>(SteadyNow() - *state.stopWatch);
}

void Profile::StartProfile(std::string_view tag) {
    const DateTime now = UtcNow();
    ProfilePoint* point = Find(tag);
    // A new tag is added with zero totals; a known one keeps its totals. Starting a tag that is
    // already running just moves its start, so the time before that is not counted.
    if (!point) point = &State().profiles.emplace_back(std::string(tag), ProfilePoint{}).second;
    point->lastRecorded = now;
    point->running = true;
}

void Profile::EndProfile(std::string_view tag) {
    // Read before the lookup, so the search is not added to the measured time.
    const DateTime now = UtcNow();
    ProfilePoint* point = Find(tag);
    if (!point || !point->running) {
        Engine::Log::Error(std::string(NotStartedError) + std::string(tag) + ")");
        return;
    }
    point->totalTime += now - point->lastRecorded;
    point->totalCalls += 1;
    // A second EndProfile without a new start then takes the error path instead of counting the
    // same span again.
    point->running = false;
}

void Profile::Reset() {
    State().profiles.clear();
    // The time still comes from UtcNow, so a reset does not by itself resynchronise the clock.
    State().startTime = UtcNow();
}

std::string Profile::Results() {
    const std::string rule(28, '=');
    std::string text = rule + "\n\t\t\t\tProfile results:\n" + rule + "\n";
    for (const auto& [tag, point] : State().profiles) {
        // Skips tags started but never ended, which also keeps the average from dividing by zero.
        if (point.totalCalls < 1) continue;
        const double total = Seconds(point.totalTime);
        text += "Profile " + tag + " took " + Fixed(total, 9) + " seconds to complete over " +
                std::to_string(point.totalCalls) + " iteration" + (point.totalCalls == 1 ? "" : "s") +
                ", averaging " + Fixed(total / point.totalCalls, 9) + " seconds per call\n";
    }
    const double runtime = Seconds(UtcNow() - StartTime());
    text += "\n" + rule + "\n\t\tTotal runtime: " + Fixed(runtime, 3) + " seconds\n" + rule;
    return text;
}

void Profile::PrintResults() {
    Engine::Log::Info(Results());
}

const std::vector<std::pair<std::string, ProfilePoint>>& Profile::Profiles() {
    return State().profiles;
}

Profile::DateTime Profile::StartTime() {
    // Reading the clock sets startTime as a side effect, so the dereference below has a value.
    if (!State().startTime) (void)UtcNow();
    return *State().startTime;
}

void Profile::SetClocksForTesting(std::function<DateTime()> system,
                                  std::function<Steady::time_point()> stopwatch) {
    ProfileState& state = State();
    state.system = std::move(system);
    state.steady = std::move(stopwatch);
    // The old start point came from another clock and cannot be compared with the new one;
    // dropping it forces a synchronisation.
    state.stopWatch.reset();
}
