// kit-sandbox: the gameplay kit in a small playable arena, one scene per kit rig. Opens a window (mouse,
// touch, keyboard, controller) or runs headless at a fixed 1/60 s frame.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/audio/backend/SdlMixerAudio.h"
#include "engine/core/ScriptedInput.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/backend/Allocator.h"
#include "engine/render/backend/GlScreenCapture.h"
#include "engine/render/backend/RenderSystem.h"
#include "engine/render/backend/SdlClipboard.h"
#include "engine/render/backend/Window.h"
#include "engine/render/backend/WindowLoop.h"
#include "kit/tools/FramePhaseProfiler.h"
#include "kit/tools/Profile.h"
#include "sandbox/SandboxScenes.h"
#include "sandbox/SandboxSession.h"

namespace {

// The help footer spells these numbers out, so a change here needs the same change there.
constexpr int ExitOk = 0;
constexpr int ExitBadArguments = 2;
constexpr int ExitRunFailed = 4;

// A signal handler may portably do little more than write a volatile sig_atomic_t, so it only
// raises this flag. The headless loop and the window's beforeFrame hook look at it between frames,
// which lets a frame in progress finish.
volatile std::sig_atomic_t g_stopRequested = 0;
void RequestStop(int) {
    g_stopRequested = 1;
}

// Returns the code it was given, so a caller can print the reason and leave main in one statement.
// The message goes to stderr and stays out of the reports on stdout.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "kit-sandbox: %s\n", message.c_str());
    return code;
}

// An empty variable counts as unset: DISPLAY="" alone gives false. SDL's offscreen driver needs no
// display server, so naming it is enough even when both display variables are missing.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x11 && *x11) || (wayland && *wayland) || (driver && std::string(driver) == "offscreen");
}

std::string HelpFooter() {
    std::string text = "\nScenes (--scene, or in the window Tab for the next and 1-9 by number):\n";
    // The numbers shown start at 1 while scene indexes start at 0, so the scene listed as 3 has
    // index 2.
    int number = 1;
    for (const Sandbox::SceneEntry& entry : Sandbox::Scenes()) {
        text += "  " + std::to_string(number++) + " " + std::string(entry.name) + ": ";
        // A scene's help may span several lines; turning each line break into a space keeps one
        // scene to one line of the list.
        for (char c : entry.help) text += c == '\n' ? ' ' : c;
        text += '\n';
    }
    text +=
        "Escape quits; P saves a screenshot to ScreenShots/ in the --data-dir. The mouse button or a\n"
        "touch is the finger; a game controller's left stick and WASD also work it in the joystick,\n"
        "third-person and slide scenes.\n\n";
    text += Engine::ScriptedInput::FormatHelp;
    text +=
        "The headless screen is 540 x 960 pixels; the keys switch scenes headless too (\"40 keytap Tab\").\n"
        "Headless, the run ends with a line naming the scene, where the player's body is and the pickups.\n\n"
        "Exit codes: 0 done; 2 a bad command line (option, value, input file, no display); 4 the run\n"
        "failed (window, screenshot).";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::TuneAllocatorForSoftwareGL();
    CLI::App app{
        "kit-sandbox: the gameplay kit's input controllers, movement scripts, camera followers, tooltips, "
        "screen feedback and motion and physics tools in a small arena."};
    app.footer(HelpFooter());
    // Without --scene the first entry is used, which the search further down turns into index 0.
    std::string sceneName = std::string(Sandbox::Scenes().front().name);
    bool headless = false;
    int frames = 0;
    std::uint32_t seed = 1;
    std::string inputPath;
    Engine::WindowLoopOptions loopOptions;
    // The membership check refuses an unknown name during parsing. The search for the scene's
    // index relies on this, as it has no branch for a name that is not found.
    app.add_option("--scene", sceneName, "The scene to start in: " + Sandbox::SceneNames())
        ->check(CLI::IsMember([] {
            std::vector<std::string> names;
            for (const Sandbox::SceneEntry& entry : Sandbox::Scenes()) names.emplace_back(entry.name);
            return names;
        }()));
    bool listScenes = false;
    app.add_flag("--list-scenes", listScenes, "Print the scenes' names, one a line, and stop");
    app.add_flag("--headless", headless, "Run without a window at a fixed 1/60 s frame (needs --frames)");
    // The range starts at 1, so a value of 0 after parsing can only mean that the option was not
    // given.
    app.add_option("--frames", frames, "Stop after N frames")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()));
    app.add_option("--seed", seed, "Seed of the scene's random source");
    app.add_option("--input", inputPath, "Pointer, key and stick steps by frame (format below)")
        ->check(CLI::ExistingFile);
    app.add_flag(
        "--fixed-step", loopOptions.fixedStep,
        "In the window, every frame advances 1/60 s whatever it took, so frame N shows what a headless "
        "run shows at frame N");
    bool mute = false;
    app.add_flag("--mute", mute, "Play without sound (the audio device is left alone)");
    app.add_option("--screenshot", loopOptions.screenshotPath,
                   "Write a PNG of the rendered frame --at-frame N");
    app.add_option("--at-frame", loopOptions.screenshotFrame, "Engine frame of the --screenshot (default 60)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    bool profile = false;
    app.add_flag("--profile", profile,
                 "Time each phase of every frame and print the totals and averages when the run ends");
    std::string dataDir;
    app.add_option("--data-dir", dataDir,
                   "Where screenshots taken in the scenes go (default: the game's data directory)");
    app.set_version_flag("--version", std::string("kit-sandbox ") + KUNAI_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version through this exception too. Its exit prints the text
        // and returns 0 for those, while each of its own error codes is folded into 2.
        return app.exit(error) == 0 ? ExitOk : ExitBadArguments;
    }
    // Listing comes before the checks on frames and display, so it works on a machine without a
    // screen and needs no other option.
    if (listScenes) {
        for (const Sandbox::SceneEntry& entry : Sandbox::Scenes())
            std::printf("%.*s\n", static_cast<int>(entry.name.size()), entry.name.data());
        return ExitOk;
    }
    // A headless run has no window to close, so without a frame count only a signal would end it.
    if (headless && frames == 0)
        return Fail(ExitBadArguments, "--headless needs --frames N to know when to stop");
    if (headless && !loopOptions.screenshotPath.empty()) {
        return Fail(ExitBadArguments, "--screenshot needs the window; leave out --headless");
    }
    // Checked before anything is built, so that a missing display is reported as a bad command
    // line (2) with advice, not as a window that failed to open (4).
    if (!headless && !HasDisplay()) {
        return Fail(ExitBadArguments,
                    "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                    "Run the sandbox without a window with: kit-sandbox --headless --frames 600");
    }
    std::optional<Engine::ScriptedInput> script;
    if (!inputPath.empty()) {
        std::string error;
        // An empty result means the file could not be used, and the reason is then in error. This
        // happens before the session exists, so a bad script costs no scene building.
        script = Engine::ScriptedInput::Load(inputPath, error);
        if (!script) return Fail(ExitBadArguments, error);
    }

    // Counts the entries before the match: if the name is that of the third entry, two steps are
    // taken and the index is 2.
    int sceneIndex = 0;
    for (const Sandbox::SceneEntry& entry : Sandbox::Scenes()) {
        if (entry.name == sceneName) break;
        ++sceneIndex;
    }
    // Installed before the session is built, so a signal during building is remembered and ends
    // either loop at its first check.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    Sandbox::SandboxSession session(sceneIndex, seed);
    // The script is put in before the first frame runs, so the steps for the earliest frames are
    // not missed.
    if (script) session.Script() = std::move(*script);
    // The first scene is already built by now, so only later switches print a line.
    session.SceneChangedEvent.Subscribe([&session](const Sandbox::SceneEntry&) {
        std::printf("%s\n", session.Report().c_str());
        // Output to a pipe or file is held back in a buffer; flushing makes the line appear at the
        // switch and not at the end of the run.
        std::fflush(stdout);
    });
    Engine::Scene& scene = session.GetScene();
    if (dataDir.empty()) {
        dataDir = Engine::DefaultDataDirectory();
    } else if (!Engine::EnsureDirectory(dataDir)) {
        return Fail(ExitBadArguments, "cannot use --data-dir '" + dataDir + "'");
    }
    scene.GetSystem<Engine::ScreenCapture>().SetDirectory(dataDir);
    FramePhaseProfiler profiler;
    if (profile) {
        // Clears earlier figures before the observer is attached, so the totals cover only this
        // run's frames.
        Profile::Reset();
        session.Loop().SetPhaseObserver(&profiler);
    }
    // Printed on the way out of either run.
    struct ProfileReport {
        bool on;
        Engine::FrameLoop& loop;
        // Runs on each return below, the failing ones included. The report object is declared
        // after the session and the profiler, so it is destroyed before them and both are still
        // alive here.
        ~ProfileReport() {
            if (!on) return;
            // The loop belongs to the session and outlives the profiler, so it must let go of the
            // pointer before the profiler is destroyed.
            loop.SetPhaseObserver(nullptr);
            std::printf("%s\n", Profile::Results().c_str());
        }
    } report{profile, session.Loop()};

    if (headless) {
        // A stop request ends the loop early but still leads to the report and exit code 0, as a
        // full run does.
        for (int i = 0; i < frames && !g_stopRequested; ++i) session.RunFrame();
        std::printf("%s\n", session.Report().c_str());
        return ExitOk;
    }

    std::string error;
    Engine::WindowOptions windowOptions;
    windowOptions.title = "Kunai kit sandbox";
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(windowOptions, &error);
    if (!window) return Fail(ExitRunFailed, "could not open the window: " + error);
    window->UpdateScreen(scene);
    scene.GetSystem<Engine::RenderSystem>();
    scene.GetSystem<Engine::Clipboard>().SetBackend(std::make_shared<Engine::SdlClipboardBackend>());
    // Screenshots from the scenes read this window's frames; the backend goes before the window.
    Engine::WindowCaptureScope capture(scene.GetSystem<Engine::ScreenCapture>(), *window);
    // Sound from the speakers; without a device the sandbox plays silently (said once in the log).
    Engine::SpeakerScope speakers(scene.GetSystem<Engine::Audio>(), mute);
    // Still 0 when --frames was not given, which the window run accepts, unlike the headless one.
    loopOptions.frames = frames;
    Engine::WindowLoopHooks hooks;
    hooks.beforeFrame = [] { return !g_stopRequested; };
    // Frames go through the session and not straight to the scene, so the script, the virtual
    // finger and the scene keys work as they do headless.
    hooks.runFrame = [&session](float deltaTime) { session.RunFrame(deltaTime); };
    const Engine::WindowLoopResult result = Engine::RunWindowLoop(*window, scene, loopOptions, hooks);
    // The scene hears of the quit while the window, the capture and the speakers still exist; they
    // are destroyed only when main returns.
    scene.NotifyApplicationQuit();
    std::printf("%s\n", session.Report().c_str());
    // Looked at after the report is printed, so a failed screenshot changes the exit code without
    // hiding how the run ended.
    if (!result.screenshotError.empty()) return Fail(ExitRunFailed, result.screenshotError);
    return ExitOk;
}
