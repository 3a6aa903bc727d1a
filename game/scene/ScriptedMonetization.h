#pragma once
// Scripted ads and purchases: simulated ad and purchase operations, each on a given frame of the
// engine's frame counter, run before that frame. The executable reads them from --monetize, the
// same for the window and the headless run.
//
// Text: comma-separated "FRAME:COMMAND" steps; FRAME a whole number 0 or more, COMMAND one of
//   fs (interstitial shown), rv (rewarded video, rewarded), rv-noreward, iap (purchase), iap-fail
// Steps may come in any order; steps of one frame keep their order in the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OsprelGames::Analytics {
struct AnalyticsRefs;
}

class ScriptedMonetization {
public:
    struct Step {
        int frame = 0;
        std::string command;
    };

    // Runs the steps of `frame` (and any earlier ones not run yet); call it before running that frame.
    void Run(const OsprelGames::Analytics::AnalyticsRefs& analytics, int frame);
    // True once every step has run.
    [[nodiscard]] bool IsDone() const { return _next >= _steps.size(); }
    [[nodiscard]] const std::vector<Step>& Steps() const { return _steps; }

    // Reads the steps; on a malformed step or an unknown command returns nullopt with the reason in
    // `error` ("--monetize: ...").
    static std::optional<ScriptedMonetization> Parse(std::string_view text, std::string& error);

private:
    std::vector<Step> _steps;  // sorted by frame, stable
    size_t _next = 0;
};
