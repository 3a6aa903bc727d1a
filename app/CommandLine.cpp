/*
 * Turns the program's arguments into a filled CommandLine, or into an exit code when the program
 * ends here. CLI11 writes most values straight into the caller's struct as it parses; the few that
 * need converting land in local variables and are checked by hand afterwards. Those checks run in
 * order: log level, window size, assets, data directory, monetization steps, then the rules for
 * each mode. Level checking and the balance report return before the display and headless rules,
 * so neither needs a screen or a stopping point.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/ExitCodes.h"
#include "app/GameAssets.h"
#include "engine/core/ScriptedInput.h"

namespace {

// After the input file's format (Engine::ScriptedInput::FormatHelp).
const char* const GameHelp =
    R"(The headless screen is 540 x 960 pixels. Example: hold the finger down from frame 31 to frame 90.
  31 press 270 400
  90 release
A race waits for the first touch after frame 30. Keys and controller buttons in an input file play as
in the window: Space, Enter or button A press the finger at the aim marker; the arrows, WASD, the
d-pad or the stick move the marker. Example: "40 keytap Space" starts the race and throws ahead.

Simulated ads and purchases (--monetize): comma-separated "FRAME:COMMAND" steps, COMMAND one of
  fs (interstitial shown), rv (rewarded video, rewarded), rv-noreward, iap (purchase), iap-fail
Example: --monetize 200:fs,400:iap

Analytics go to analytics.jsonl in the data directory (rotated at 4 MiB); --print-analytics also
prints every event and user data value to the terminal.

In the window: the mouse button or a touch is the finger. With the keyboard, the arrow keys (or WASD)
move the aim marker on the track and Space or Enter press there (and press a pop-up's button); H
switches haptics, O sound. A game controller: the left stick (or d-pad) aims, A presses, X haptics,
Y sound. F11 switches full screen; the window's size is remembered. Escape quits; F1 or M opens the
development menu (next level, test complete / fail / progress events, simulated ads and purchases).
Sound plays through the audio device; without one (or with SDL_AUDIODRIVER=dummy) the game says so
and stays silent. The HUD's speaker button switches sound on and off and is remembered; --mute
silences one run.

Assets (levels, sprites, sounds) come from --assets-dir, else the installed data folder beside the
executable (<prefix>/share/kunai-race; /usr/share/games/kunai-race from the Debian package), else
this build's source tree. Text is drawn in DejaVu Sans
(fonts-dejavu-core). The log shows warnings and errors (-v adds information, -q only errors) and is
also kept, information included, in $XDG_STATE_HOME/kunai-race/kunai-race.log (default
~/.local/state; rotated at 1 MiB, three old files kept).

A second run on a data directory in use by another kunai-race: the window refuses; a headless run
plays on its own copy of the preferences in a temporary directory and says where.

Exit codes:
  0  done (also after --help and --version; --check-levels: every level file is fine)
  2  a bad command line: an option or value, --window-size, --assets-dir, the input file, the data
     directory (cannot be made, or for the window in use by another run or holding a preferences
     file another program has locked), --screenshot with --headless, no display for the window
  3  bad game content: level files or catalogue (--check-levels lists every error), a checkpoint, no
     assets directory found
  4  the run failed: the window, the screenshot, races that did not finish, the preferences could
     not be saved
)";

// Either variable is enough, and an empty one counts as unset: DISPLAY="" with no WAYLAND_DISPLAY
// gives false. Only the environment is read and no connection is tried, so true does not prove
// that a window can open.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // a browser page always has its canvas
#endif
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

// The options keep references to `command` and to the locals declared below, which therefore must
// live until app.parse has run. When an exit code is returned, `command` may be partly filled and
// should not be played.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& command) {
    CLI::App app{"Kunai Race: a one-finger 3D racing game."};
    app.footer(std::string("\n") + Engine::ScriptedInput::FormatHelp + GameHelp);

    // Held as text because a bad step or finger name gets its own message after parsing.
    std::string monetize;
    std::vector<std::string> fingers;
    app.add_flag("--headless", command.headless, "Run without a window at a fixed 1/60 s frame");
    app.add_flag("--autoplay", command.autoplay,
                 "A built-in finger plays the player's character and presses the pop-ups' buttons");
    // Starting the range at 1 keeps 0 free to mean "no limit" in CommandLine. The headless check
    // at the end relies on that for both --frames and --races.
    app.add_option("--frames", command.frames, "Stop after N frames")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--races", command.races, "Stop after N finished races, printing one line per race")
        ->check(CLI::Range(1, 100000));
    app.add_option("--seed", command.seed,
                   "Seed of the game's random source (same seed and input, same race)");
    app.add_option("--data-dir", command.dataDir,
                   "Directory of the preferences file (default: the XDG data directory)");
    // Parsing only proves that the file exists; its contents are read in GameRun::Build, which
    // reports a malformed one with the same exit code.
    app.add_option("--input", command.inputPath, "Presses of the finger by frame (format below)")
        ->check(CLI::ExistingFile);
    app.add_option("--levels", command.levelsDir, "Directory of the level files and catalogue.json")
        ->check(CLI::ExistingDirectory);
    app.add_option("--checkpoint", command.checkpointPath,
                   "Start from a game state checkpoint file (e.g. assets/checkpoints/level_10.json)")
        ->check(CLI::ExistingFile);
    app.add_flag("--print-analytics", command.printAnalytics, "Print every analytics event to the terminal");
    app.add_option("--monetize", monetize, "Simulated ads and purchases by frame (format below)");
    app.add_flag("--balance", command.balance,
                 "Play every level headless with the built-in fingers and print the balance report");
    app.add_option("--seeds", command.balanceReport.seeds, "--balance: seeds 1 to N (default 30)")
        ->check(CLI::Range(1, 10000));
    app.add_option("--workers", command.balanceReport.workers,
                   "--balance: worker processes (default: one per core)")
        ->check(CLI::Range(1, 256));
    // The delimiter splits one value into several entries: "skilled,casual" arrives as two names,
    // looked up one by one further down.
    app.add_option("--fingers", fingers,
                   "--balance: only these fingers, comma-separated: skilled, casual, centre-tapper, "
                   "start-only (default: all)")
        ->delimiter(',');
    app.add_flag("--json", command.balanceReport.json, "--balance: write the report as JSON");
    app.add_flag("--mute", command.mute, "No sound in this run (the sound toggle's stored setting is kept)");
    app.add_option("--screenshot", command.screenshotPath, "Write a PNG of the rendered frame --at-frame N");
    app.add_option("--at-frame", command.screenshotFrame, "Engine frame of the --screenshot (default 60)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_flag("--fixed-step", command.fixedStep,
                 "In the window, every frame is 1/60 s of game time however long it took, so a frame "
                 "number shows the moment the headless run shows (screenshots, smoke tests)");
    app.add_flag("--profile", command.profile,
                 "Time each phase of every frame and print the totals and averages when the run ends");
    app.set_version_flag("--version", std::string("kunai-race ") + KUNAI_VERSION);
    std::string windowSize;
    app.add_option(
        "--window-size", windowSize,
        "The window's size in points, WIDTHxHEIGHT (default: as the last run left it, else 540x960)");
    app.add_flag("--fullscreen", command.fullscreen, "Start full screen (F11 switches)");
    // Carries no existence check, unlike --levels: FindGameAssets judges the folder below and
    // supplies the error message.
    app.add_option("--assets-dir", command.assetsDir,
                   "Directory of the levels, sprites and sounds (default: the installed ones)");
    app.add_option("--check-levels", command.checkLevelsDir,
                   "Check every level file and the catalogue in DIR, print every error, exit 0 or 3");
    std::string logLevel;
    bool verboseFlag = false, quietFlag = false;
    auto* verbose =
        app.add_flag("-v,--verbose", verboseFlag, "Show information lines in the terminal's log too");
    auto* quiet = app.add_flag("-q,--quiet", quietFlag, "Show only errors in the terminal's log");
    auto* level = app.add_option("--log-level", logLevel,
                                 "The terminal's log from this level up: info, warning (default), error, "
                                 "exception");
    // The three ways to set the log level exclude each other in pairs, so "-v -q" fails as a bad
    // argument and the if/else chain below never has to rank two of them.
    verbose->excludes(quiet)->excludes(level);
    quiet->excludes(level);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help is a "parse error" that exits 0; every real one is a bad argument.
        return app.exit(error) == 0 ? ExitCode::Ok : ExitCode::BadArguments;
    }

    // With none of the three options given, command.logLevel keeps its default, Warning.
    if (!logLevel.empty()) {
        const std::optional<Engine::LogLevel> named = Engine::LogLevelFromName(logLevel);
        if (!named) {
            return Fail(ExitCode::BadArguments,
                        "--log-level: '" + logLevel + "' is not info, warning, error or exception");
        }
        command.logLevel = *named;
    } else if (verboseFlag) {
        command.logLevel = Engine::LogLevel::Info;
    } else if (quietFlag) {
        command.logLevel = Engine::LogLevel::Error;
    }
    if (!windowSize.empty()) {
        std::string reason;
        // ParseWindowSize explains a refusal through `reason`. Without the option, windowSize
        // stays nullopt, which stands for the remembered size.
        command.windowSize = ParseWindowSize(windowSize, &reason);
        if (!command.windowSize) return Fail(ExitCode::BadArguments, "--window-size: " + reason);
    }

    // Done before any mode returns, so --check-levels and --balance also end here when no assets
    // directory is found.
    const Engine::AssetsLookup assets = FindGameAssets(command.assetsDir);
    if (assets.directory.empty()) {
        // A wrong --assets-dir is a bad argument; an installation without its assets is bad content.
        return Fail(command.assetsDir.empty() ? ExitCode::BadContent : ExitCode::BadArguments,
                    assets.ErrorMessage());
    }
    // Sets process-wide state, so it must come after the lookup has succeeded. An explicit
    // --levels is kept; otherwise assets in "/opt/game" give "/opt/game/levels".
    Engine::SetAssetsDirectory(assets.directory);
    if (command.levelsDir.empty()) command.levelsDir = assets.directory + "/levels";

    // An empty value would quietly mean the default directory.
    if (app.count("--data-dir") > 0 && command.dataDir.empty()) {
        // Only count() can tell an option given as "" from one left out, because dataDir is empty
        // in both cases.
        return Fail(ExitCode::BadArguments,
                    "--data-dir: the directory is empty; give a path or leave the option out");
    }
    std::string error;
    // Parsed before the mode returns below, so a malformed step list is a bad argument even for a
    // run that would play nothing.
    std::optional<ScriptedMonetization> monetization = ScriptedMonetization::Parse(monetize, error);
    if (!monetization) return Fail(ExitCode::BadArguments, error);
    command.monetization = std::move(*monetization);
    // Takes precedence over --balance, and skips the finger names, the display check and the
    // headless limits, none of which matter when levels are only checked.
    if (!command.checkLevelsDir.empty()) return std::nullopt;
    for (const std::string& name : fingers) {
        // The first unknown name ends the program. Names are added in the order given, and with no
        // --fingers the list stays empty, which the option's help describes as all fingers.
        const std::optional<BalanceFinger> finger = BalanceFingerNamed(name);
        if (!finger) return Fail(ExitCode::BadArguments, "--fingers: no finger is called '" + name + "'");
        command.balanceReport.fingers.push_back(*finger);
    }
    if (command.balance) {
        // Must follow the defaulting of levelsDir above, or the report would receive an empty path
        // when --levels is left out.
        command.balanceReport.levelsDir = command.levelsDir;
        return std::nullopt;
    }

    // SDL_VIDEODRIVER=offscreen renders without a display (screenshots, smoke tests).
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    // The null test comes first because building a string_view from a null pointer is undefined
    // behaviour.
    const bool offscreen = videoDriver && std::string_view(videoDriver) == "offscreen";
    // Any one of three things passes: a headless run, a display, or the offscreen driver. Failing
    // here gives a readable hint before any window is attempted.
    if (!command.headless && !HasDisplay() && !offscreen) {
        return Fail(ExitCode::BadArguments,
                    "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                    "Run the game without a window with: kunai-race --headless --frames 600");
    }
    // Nothing is drawn headless: a screenshot asked for there would quietly not be taken.
    for (const char* option : {"--screenshot", "--at-frame"}) {
        // Tests count() and not the value, since screenshotFrame is 60 whether or not --at-frame
        // was given.
        if (command.headless && app.count(option) > 0) {
            return Fail(ExitCode::BadArguments,
                        std::string(option) + " needs the window; nothing is drawn with --headless");
        }
    }
    // With both at 0, GameRun::PlayHeadless would compute a frame limit of 0 and end without
    // playing a frame. "--headless --races 3" passes, as that method derives a limit from the
    // races.
    if (command.headless && command.frames == 0 && command.races == 0) {
        return Fail(ExitCode::BadArguments, "--headless needs --frames N or --races N to know when to stop");
    }
    // No exit code means the caller goes on with the filled `command`.
    return std::nullopt;
}
