/*
 * Turns the option's text into a list of commands sorted by frame, then plays it through a cursor
 * that only moves forward. Parse rejects the whole text at the first bad step, so Run can pass
 * commands on unchecked.
 */
#include "game/scene/ScriptedMonetization.h"

#include <algorithm>
#include <charconv>

#include "framework/analytics/AnalyticsScene.h"

void ScriptedMonetization::Run(const OsprelGames::Analytics::AnalyticsRefs& analytics, int frame) {
    // Relies on the sorted list: the loop stops at the first later step. A step for frame 5 still
    // runs if the next call is for frame 7.
    for (; _next < _steps.size() && _steps[_next].frame <= frame; ++_next) {
        // Every command was checked when the text was read.
        OsprelGames::Analytics::RunDebugMonetizationCommand(analytics, _steps[_next].command);
    }
}

namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<ScriptedMonetization> ScriptedMonetization::Parse(std::string_view text, std::string& error) {
    ScriptedMonetization script;
    size_t start = 0;
    while (start < text.size()) {
        // Without a further comma find gives npos, which min cuts to the text's end, so the last
        // step ends the loop. A trailing comma is accepted; an empty step between commas is not.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string_view step = Trimmed(text.substr(start, end - start));
        start = end + 1;

        const size_t colon = step.find(':');
        int frame = -1;
        if (colon != std::string_view::npos) {
            const auto [last, ec] = std::from_chars(step.data(), step.data() + colon, frame);
            // The number must reach right up to the colon: "12x:fs" and "12 :fs" both fail, as
            // does a number too large for int.
            if (ec != std::errc() || last != step.data() + colon) frame = -1;
        }
        // With no colon frame is still -1, so the first test decides before colon + 1 could wrap
        // round to 0.
        if (frame < 0 || colon + 1 >= step.size()) {
            error = "--monetize: '" + std::string(step) + "' is not FRAME:COMMAND";
            return std::nullopt;
        }
        const std::string_view command = step.substr(colon + 1);
        if (!OsprelGames::Analytics::IsDebugMonetizationCommand(command)) {
            error = "--monetize: unknown command '" + std::string(command) +
                    "' (fs, rv, rv-noreward, iap or iap-fail)";
            return std::nullopt;
        }
        script._steps.push_back({frame, std::string(command)});
    }
    std::stable_sort(script._steps.begin(), script._steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return script;
}
