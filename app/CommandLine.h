#pragma once
// The executable's command line: what a run plays, where it keeps its data and when it stops.
#include <cstdint>
#include <optional>
#include <string>

#include "app/Balance.h"
#include "app/WindowRun.h"
#include "engine/platform/Log.h"
#include "game/scene/ScriptedMonetization.h"

struct CommandLine {
    bool headless = false;
    // A built-in finger plays the player's character and presses the pop-ups' buttons.
    bool autoplay = false;
    // Stop after this many frames (0: no limit).
    int frames = 0;
    // Stop after this many finished races (0: no limit).
    int races = 0;
    std::uint32_t seed = 1;
    // Empty: the XDG data directory.
    std::string dataDir;
    // The scripted finger's input file (empty: none).
    std::string inputPath;
    // Empty: the levels of the assets directory found at start-up.
    std::string levelsDir;
    // A game state checkpoint to start from (empty: none).
    std::string checkpointPath;
    bool printAnalytics = false;
    // No sound in this run; the stored sound setting is kept.
    bool mute = false;
    // The simulated ads and purchases, checked as the command line is read.
    ScriptedMonetization monetization;
    // The balance report instead of a run (--balance, with --seeds, --workers, --fingers, --json).
    bool balance = false;
    BalanceCommand balanceReport;
    // The screenshot of the window run.
    std::string screenshotPath;
    int screenshotFrame = 60;
    // Every window frame is 1/60 s of game time (--fixed-step).
    bool fixedStep = false;
    // Time the frame phases and print the results when the run ends (--profile).
    bool profile = false;
    // The window's size and full screen (empty: remembered from the last run).
    std::optional<WindowSize> windowSize;
    bool fullscreen = false;
    // --assets-dir (empty: the installed data folder, else the source tree); the one found is set for
    // the process as the command line is read.
    std::string assetsDir;
    // --check-levels DIR: check that folder's levels instead of playing (empty: play).
    std::string checkLevelsDir;
    // The terminal shows the log from this level up (-v: Info, -q: Error, --log-level).
    Engine::LogLevel logLevel = Engine::LogLevel::Warning;
};

// Reads the arguments into `command`. Returns the exit code when the program ends here (0 after
// --help or --version, ExitCode::BadArguments after reporting a bad argument on stderr,
// ExitCode::BadContent when no assets directory is found); nullopt to run.
[[nodiscard]] std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& command);
