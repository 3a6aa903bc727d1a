// kunai-race: the game's executable. For now it runs the game without a window (--headless) at
// a fixed 1/60 s frame; the window comes with the rendering work.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Balance.h"
#include "app/WindowRun.h"
#include "engine/core/ScriptedInput.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/backend/Allocator.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"
#include "game/scene/Tuning.h"

namespace {

// Exit codes.
constexpr int ExitOk = 0;
constexpr int ExitBadArguments = 2;
constexpr int ExitBadContent = 3;
constexpr int ExitRunFailed = 4;

// A race must end within this much game time (characters that never reach the line).
constexpr int FramesPerRaceLimit = 60 * 60 * 5;

volatile std::sig_atomic_t g_stopRequested = 0;
void RequestStop(int) {
    g_stopRequested = 1;
}

// After the input file's format (Engine::ScriptedInput::FormatHelp).
const char* const GameHelp =
    R"(The headless screen is 540 x 960 pixels. Example: hold the finger down from frame 31 to frame 90.
  31 press 270 400
  90 release
A race waits for the first touch after frame 30. The race plays with the finger alone: keys and the
stick in an input file are read but change nothing in it.

Simulated ads and purchases (--monetize): comma-separated "FRAME:COMMAND" steps, COMMAND one of
  fs (interstitial shown), rv (rewarded video, rewarded), rv-noreward, iap (purchase), iap-fail
Example: --monetize 200:fs,400:iap

Analytics go to analytics.jsonl in the data directory (rotated at 4 MiB); --print-analytics also
prints every event and user data value to the terminal.

In the window: the mouse button or a touch is the finger; Escape quits; F1 or M opens the development
menu (next level, test complete / fail / progress events, simulated ads and purchases). Sound plays
through the audio device; without one (or with SDL_AUDIODRIVER=dummy) the game says so and stays silent.
The HUD's speaker button switches sound on and off and is remembered; --mute silences one run.)";

// "FRAME:COMMAND,FRAME:COMMAND" into (frame, command) steps; false on a malformed step.
bool ParseMonetizeSteps(const std::string& text, std::vector<std::pair<int, std::string>>& steps,
                        std::string& error) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string step = text.substr(start, end - start);
        const size_t colon = step.find(':');
        int frame = -1;
        try {
            if (colon != std::string::npos) frame = std::stoi(step.substr(0, colon));
        } catch (const std::exception&) {
            frame = -1;
        }
        if (colon == std::string::npos || frame < 0 || colon + 1 >= step.size()) {
            error = "--monetize: '" + step + "' is not FRAME:COMMAND";
            return false;
        }
        steps.emplace_back(frame, step.substr(colon + 1));
        start = end + 1;
    }
    return true;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "kunai-race: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::TuneAllocatorForSoftwareGL();
    CLI::App app{"Kunai Race: a one-finger 3D racing game."};
    app.footer(std::string("\n") + Engine::ScriptedInput::FormatHelp + GameHelp);

    bool headless = false;
    bool autoplay = false;
    int frames = 0;
    int races = 0;
    std::uint32_t seed = 1;
    std::string dataDir;
    std::string inputPath;
    std::string levelsDir = std::string(KUNAI_ASSETS_DIR) + "/levels";
    std::string checkpointPath;
    bool printAnalytics = false;
    std::string monetize;
    bool mute = false;
    app.add_flag("--headless", headless, "Run without a window at a fixed 1/60 s frame");
    app.add_flag("--autoplay", autoplay,
                 "A built-in finger plays the player's character and presses the pop-ups' buttons");
    app.add_option("--frames", frames, "Stop after N frames")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--races", races, "Stop after N finished races, printing one line per race")
        ->check(CLI::Range(1, 100000));
    app.add_option("--seed", seed, "Seed of the game's random source (same seed and input, same race)");
    app.add_option("--data-dir", dataDir,
                   "Directory of the preferences file (default: the XDG data directory)");
    app.add_option("--input", inputPath, "Presses of the finger by frame (format below)")
        ->check(CLI::ExistingFile);
    app.add_option("--levels", levelsDir, "Directory of the level files and catalogue.json")
        ->check(CLI::ExistingDirectory);
    app.add_option("--checkpoint", checkpointPath,
                   "Start from a game state checkpoint file (e.g. assets/checkpoints/level_10.json)")
        ->check(CLI::ExistingFile);
    app.add_flag("--print-analytics", printAnalytics, "Print every analytics event to the terminal");
    app.add_option("--monetize", monetize, "Simulated ads and purchases by frame (format below)");
    bool balance = false;
    int balanceSeeds = 30;
    int balanceWorkers = 0;
    bool json = false;
    app.add_flag("--balance", balance,
                 "Play every level headless with the built-in fingers and print the balance report");
    app.add_option("--seeds", balanceSeeds, "--balance: seeds 1 to N (default 30)")
        ->check(CLI::Range(1, 10000));
    app.add_option("--workers", balanceWorkers, "--balance: worker processes (default: one per core)")
        ->check(CLI::Range(1, 256));
    app.add_flag("--json", json, "--balance: write the report as JSON");
    app.add_flag("--mute", mute, "No sound in this run (the sound toggle's stored setting is kept)");
    WindowRunOptions windowRun;
    app.add_option("--screenshot", windowRun.screenshotPath,
                   "Write a PNG of the rendered frame --at-frame N");
    app.add_option("--at-frame", windowRun.screenshotFrame, "Engine frame of the --screenshot (default 60)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help is a "parse error" that exits 0; every real one is a bad argument.
        return app.exit(error) == 0 ? ExitOk : ExitBadArguments;
    }

    if (balance) {
        std::string message;
        switch (RunBalanceCommand({levelsDir, balanceSeeds, balanceWorkers, json}, message)) {
            case BalanceOutcome::Printed:
                return ExitOk;
            case BalanceOutcome::BadContent:
                return Fail(ExitBadContent, message);
            case BalanceOutcome::Failed:
                return Fail(ExitRunFailed, message);
        }
    }

    // SDL_VIDEODRIVER=offscreen renders without a display (screenshots, smoke tests).
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = videoDriver && std::string(videoDriver) == "offscreen";
    if (!headless) {
        if (!HasDisplay() && !offscreen) {
            return Fail(ExitBadArguments,
                        "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                        "Run the game without a window with: kunai-race --headless --frames 600");
        }
    }
    if (headless && frames == 0 && races == 0) {
        return Fail(ExitBadArguments, "--headless needs --frames N or --races N to know when to stop");
    }

    if (dataDir.empty()) {
        dataDir = Engine::DefaultDataDirectory();
        if (dataDir.empty()) return Fail(ExitRunFailed, "no data directory; give one with --data-dir DIR");
    } else if (!Engine::EnsureDirectory(dataDir)) {
        return Fail(ExitBadArguments, "cannot use --data-dir '" + dataDir + "'");
    }

    ContentReport report;
    LevelCatalogueSpec catalogue = LoadLevelCatalogue(levelsDir, Tuning::BotCount, report);
    if (!report.Ok()) {
        return Fail(ExitBadContent, "the level content in '" + levelsDir + "' has " +
                                        std::to_string(report.errors.size()) + " error(s), listed above");
    }

    GameSession::Options options;
    if (!checkpointPath.empty()) {
        std::string error;
        auto checkpoint =
            OsprelGames::GameStateCheckpoint::GameStateCheckpoint::LoadFromFile(checkpointPath, &error);
        if (!checkpoint) return Fail(ExitBadContent, error);
        options.checkpoint = std::make_shared<const OsprelGames::GameStateCheckpoint::GameStateCheckpoint>(
            std::move(*checkpoint));
    }
    std::vector<std::pair<int, std::string>> monetizeSteps;
    if (std::string error; !ParseMonetizeSteps(monetize, monetizeSteps, error)) {
        return Fail(ExitBadArguments, error);
    }
    options.seed = seed;
    options.mute = mute;
    options.catalogue = std::move(catalogue);
    // The autoplayer presses the pop-ups' buttons itself.
    options.autoContinue = races > 0 && !autoplay;
    std::optional<Engine::ScriptedInput> finger;
    if (!inputPath.empty()) {
        std::string error;
        finger = Engine::ScriptedInput::Load(inputPath, error);
        if (!finger) return Fail(ExitBadArguments, error);
    }

    const std::string prefsPath =
        (std::filesystem::path(dataDir) / Engine::PrefsStore::DefaultFileName).string();
    std::unique_ptr<Engine::PrefsStore> prefs = Engine::PrefsStore::OpenFile(prefsPath);
    options.prefs = prefs.get();
    Engine::JsonLinesAnalyticsService analyticsService(
        (std::filesystem::path(dataDir) / Engine::JsonLinesAnalyticsService::DefaultFileName).string());
    options.analytics.service = &analyticsService;
    if (printAnalytics) options.analytics.printTo = &std::cout;

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    int exitCode = ExitOk;
    {
        GameSession session(std::move(options));
        if (finger) session.Finger() = std::move(*finger);
        std::optional<Autoplayer> player;
        if (autoplay) player.emplace(session, Autoplayer::Settings{.seed = seed});
        session.RaceFinishedEvent.Subscribe([&session](const RaceResult& race) {
            std::printf("race %zu: level %d, place %d, %.2f s\n", session.Races().size(), race.levelNumber,
                        race.place, race.seconds);
            std::fflush(stdout);
        });

        const long long frameLimit = frames > 0 ? frames : static_cast<long long>(races) * FramesPerRaceLimit;
        size_t nextStep = 0;
        std::stable_sort(monetizeSteps.begin(), monetizeSteps.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!headless) {
            windowRun.frames = frames;
            windowRun.mute = mute;
            windowRun.beforeFrame = [&] {
                for (;
                     nextStep < monetizeSteps.size() && monetizeSteps[nextStep].first <= session.FrameCount();
                     ++nextStep) {
                    OsprelGames::Analytics::RunDebugMonetizationCommand(session.Analytics(),
                                                                        monetizeSteps[nextStep].second);
                }
                if (player) player->Update();
                return !g_stopRequested && (races == 0 || static_cast<int>(session.Races().size()) < races);
            };
            return RunWindowed(session, windowRun);
        }
        while (!g_stopRequested && session.FrameCount() < frameLimit &&
               (races == 0 || static_cast<int>(session.Races().size()) < races)) {
            for (; nextStep < monetizeSteps.size() && monetizeSteps[nextStep].first <= session.FrameCount();
                 ++nextStep) {
                const std::string& command = monetizeSteps[nextStep].second;
                if (!OsprelGames::Analytics::RunDebugMonetizationCommand(session.Analytics(), command)) {
                    std::fprintf(stderr, "kunai-race: --monetize: unknown command '%s'\n", command.c_str());
                }
            }
            if (player) player->Update();
            session.RunFrame();
        }
        if (races > 0 && frames == 0 && static_cast<int>(session.Races().size()) < races &&
            !g_stopRequested) {
            exitCode = Fail(ExitRunFailed, "stopped after " + std::to_string(session.FrameCount()) +
                                               " frames with " + std::to_string(session.Races().size()) +
                                               " of " + std::to_string(races) + " races finished");
        }
        // Flushed on every way out, so a stopped run keeps what it stored.
        if (!session.Quit())
            exitCode = Fail(ExitRunFailed, "could not save the preferences to '" + prefsPath + "'");
    }
    return exitCode;
}
