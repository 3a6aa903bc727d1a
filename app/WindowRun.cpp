/*
 * Plays a session in a window, with a development menu that starts hidden. Open turns the options
 * and remembered preferences into a window, connects sound, rumble, clipboard and keys to the
 * session's scene, and gives the frame loop hooks that call back into the session. Frames are then
 * driven by the host through RunFrame, or by RunPaced in RunWindowed, and Close follows to store
 * the window's state and quit the session. The window, menu and loop sit in one heap-held Parts,
 * which the callbacks point into.
 */
#include "app/WindowRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/ExitCodes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/backend/SdlMixerAudio.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/backend/GlScreenCapture.h"
#include "engine/render/backend/RenderSystem.h"
#include "engine/render/backend/SdlClipboard.h"
#include "engine/render/backend/SdlRumbleHaptics.h"
#include "engine/render/backend/Window.h"
#include "engine/render/backend/WindowLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/analytics/AnalyticsScene.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelManager.h"
#include "game/scene/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// The key is the name the window's key handler receives; the label is shown in the list and again
// after "Done:".
struct MenuEntry {
    const char* key;
    const char* label;
};

// These keys must match the ones RunDevMenuKey accepts, since the key handler looks up the label
// of every key that function has carried out.
constexpr std::array<MenuEntry, 9> MenuEntries{{
    {"1", "Load next level"},
    {"2", "Test complete event"},
    {"3", "Test fail event"},
    {"4", "Test progress event"},
    {"5", "Ad: interstitial shown"},
    {"6", "Ad: rewarded video"},
    {"7", "Ad: rewarded, no reward"},
    {"8", "Purchase"},
    {"9", "Purchase failed"},
}};

// The development menu: a panel of text lines on its own canvas above the HUD. It never takes the
// pointer, so the game plays on while it is open.
class DevMenu {
public:
    explicit DevMenu(Scene& scene) {
        Engine::ConstructionScope batch(scene);
        SceneObject& root = scene.CreateObject("Development Menu");
        Engine::RectTransform::Ensure(root);
        auto& canvas = root.AddComponent<Engine::Canvas>();
        canvas.SetReferenceResolution({1080, 1920});
        canvas.SetSortingOrder(1000);

        SceneObject& panel = scene.CreateObject("Panel", &root);
        auto& rect = Engine::RectTransform::Ensure(panel);
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({700, 820});
        rect.SetAnchoredPosition({40, -80});
        auto& shade = panel.AddComponent<Engine::Image>();
        shade.SetColor({0.05f, 0.05f, 0.1f, 0.8f});
        shade.SetRaycastTarget(false);

        SceneObject& textObject = scene.CreateObject("Lines", &panel);
        auto& textRect = Engine::RectTransform::Ensure(textObject);
        textRect.SetAnchors({0, 0}, {1, 1});
        textRect.SetSizeDelta({-60, -60});
        auto& text = textObject.AddComponent<Engine::Text>();
        text.SetFontSize(44);
        text.SetColor({1, 1, 1, 1});
        text.SetAlignment(Engine::TextAlignment::UpperLeft);
        text.SetRaycastTarget(false);
        _text = text;
        _root = root;
        Refresh();
        // Hidden only after the references are stored and the text is filled in, so the first
        // Toggle shows a complete panel.
        root.SetActive(false);
    }

    [[nodiscard]] bool IsOpen() const { return _root && _root->IsActiveInHierarchy(); }
    void Toggle() {
        if (_root) _root->SetActive(!IsOpen());
    }
    // Keeps the label of the last operation and rebuilds the text, so "Done:" stays on the panel,
    // even across closing and reopening, until another operation replaces it.
    void Done(std::string_view what) {
        _last.assign(what);
        Refresh();
    }

private:
    void Refresh() {
        std::string lines = "Development menu (F1 / M)\n";
        for (const MenuEntry& entry : MenuEntries) {
            lines += entry.key;
            lines += "  ";
            lines += entry.label;
            lines += '\n';
        }
        if (!_last.empty()) lines += "\nDone: " + _last;
        if (Engine::Text* text = _text.Get()) text->SetText(lines);
    }

    // The scene creates these objects and the menu holds only references to them. Each use tests
    // its reference first, so once an object is gone the call has no effect on it.
    Ref<SceneObject> _root;
    Ref<Engine::Text> _text;
    std::string _last;
};

// Marks the start of the frame's render phase: the lowest frame order runs its Render before the
// renderer's.
class RenderPhaseClock final : public Engine::SceneSystem {
public:
    using SceneSystem::SceneSystem;
    [[nodiscard]] int FrameOrder() const override { return std::numeric_limits<int>::min(); }
    void Render() override { _renderStart = Clock::now(); }
    // The start of the latest render phase; before the first Render it is still the clock's epoch,
    // so read it only after a frame has rendered.
    [[nodiscard]] Clock::time_point RenderStart() const { return _renderStart; }

private:
    Clock::time_point _renderStart;
};

// Counts in double, so fractions survive: 1500 microseconds give 1.5, not 1.
double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

// Splits at the first x and checks both halves in turn, so the error names the first problem
// found. The reason quotes the whole text, not just the bad half.
std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string* error) {
    const auto fail = [&](const std::string& reason) -> std::optional<WindowSize> {
        if (error) *error = "'" + std::string(text) + "' " + reason;
        return std::nullopt;
    };
    // Any further x stays in the second half and fails the digit check there: "540x960x2" leaves
    // "960x2".
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return fail("is not WIDTHxHEIGHT (e.g. 540x960)");
    int sides[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string_view part = parts[i];
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), sides[i]);
        // from_chars alone would take a minus sign, so "-540" has to be turned away by this check.
        const bool digits = !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits || ec == std::errc::invalid_argument || end != part.data() + part.size()) {
            return fail("is not WIDTHxHEIGHT (e.g. 540x960)");
        }
        // A number too large for int, such as 99999999999, still has its digits consumed and so
        // passes the format test; it is reported here as out of range. The error code is tested
        // first because the side is then left at 0.
        if (ec == std::errc::result_out_of_range || sides[i] < MinWindowSide || sides[i] > MaxWindowSide) {
            return fail("has a side outside " + std::to_string(MinWindowSide) + " to " +
                        std::to_string(MaxWindowSide));
        }
    }
    return WindowSize{sides[0], sides[1]};
}

std::string FormatWindowSize(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The result says whether the key belongs to the menu, not whether the operation had an effect: a
// missing level manager or detector still gives true.
bool RunDevMenuKey(GameSession& session, std::string_view key) {
    const GameSceneRefs& refs = session.Refs();
    if (key == "1") {
        if (LevelManager* levels = refs.levelManager.Get()) levels->LoadNextLevel();
    } else if (key == "2" || key == "3" || key == "4") {
        LevelCompleteDetector* detector = refs.levelCompleteDetector.Get();
        if (!detector) return true;
        if (key == "2") detector->TestCompleteEvent();
        if (key == "3") detector->TestFailEvent();
        if (key == "4") detector->TestProgressEvent();
    } else {
        // Keys 5 to 9 differ only in the command word passed on, so a table replaces a branch for
        // each.
        static constexpr std::array<std::pair<std::string_view, const char*>, 5> Commands{
            {{"5", "fs"}, {"6", "rv"}, {"7", "rv-noreward"}, {"8", "iap"}, {"9", "iap-fail"}}};
        const auto found = std::find_if(Commands.begin(), Commands.end(),
                                        [key](const auto& command) { return command.first == key; });
        if (found == Commands.end()) return false;
        OsprelGames::Analytics::RunDebugMonetizationCommand(session.Analytics(), found->second);
    }
    return true;
}

// Members are destroyed in reverse order: the frame loop first, then the menu, speakers, rumble
// and capture, and the window last. Keep the window at the top, since the loop and the capture are
// both built on it.
struct WindowedGame::Parts {
    std::unique_ptr<Engine::Window> window;
    // Screenshots from game code read this window's frames, so the backend goes before the window.
    std::optional<Engine::WindowCaptureScope> capture;
    std::shared_ptr<Engine::SdlRumbleHapticsBackend> rumble;
    std::optional<Engine::SpeakerScope> speakers;
    std::optional<DevMenu> menu;
    std::optional<Engine::WindowLoop> frames;
};

WindowedGame::WindowedGame(GameSession& session) : _session(session), _parts(std::make_unique<Parts>()) {}

// Defined here, where Parts is complete, because the unique_ptr needs the full type to delete it.
WindowedGame::~WindowedGame() = default;

std::unique_ptr<WindowedGame> WindowedGame::Open(GameSession& session, const WindowRunOptions& options,
                                                 int& exitCode) {
    Scene& scene = session.GetScene();

    Engine::PrefsStore& prefs = scene.GetPrefs();
    Engine::WindowOptions windowOptions;
    windowOptions.offscreenWithoutDisplay = options.offscreenWithoutDisplay;
    windowOptions.vsync = !options.unpaced;
    // Starts at the 540 x 960 defaults of WindowSize, which remain when no size is given and none
    // usable is remembered.
    WindowSize size;
    if (options.size) {
        size = *options.size;
    } else if (const std::string stored = prefs.GetString(WindowSizeKey, ""); !stored.empty()) {
        std::string reason;
        if (const auto remembered = ParseWindowSize(stored, &reason)) {
            size = *remembered;
        } else {
            // A bad stored value does not stop the run: "100x960" is reported as having a side
            // outside 160 to 16384, and the window opens at 540x960.
            Engine::Log::Warning("Window: the remembered size " + reason + "; opening at " +
                                 FormatWindowSize(size));
        }
    }
    windowOptions.width = size.width;
    windowOptions.height = size.height;
    windowOptions.fullscreen =
        options.fullscreen || (!options.size && prefs.GetInt(WindowFullscreenKey, 0) == 1);
    std::string error;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(windowOptions, &error);
    if (!window) {
        // No WindowedGame exists on this path, so Close will not run; the session has to be quit
        // here.
        session.Quit();
        exitCode = Fail(ExitCode::RunFailed, "could not open the window: " + error);
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    std::unique_ptr<WindowedGame> game(new WindowedGame(session));
    Parts& parts = *game->_parts;
    parts.window = std::move(window);
    Engine::Window& shown = *parts.window;
    shown.UpdateScreen(scene);
    const Engine::RenderSystem& renderer = scene.GetSystem<Engine::RenderSystem>();
    // Only a measured run pays for the clock reads.
    const RenderPhaseClock* renderClock = options.afterFrame ? &scene.GetSystem<RenderPhaseClock>() : nullptr;
    // Shared, because the haptics system uses it as its backend while the frame hook below holds
    // its own copy to update it.
    parts.rumble = std::make_shared<Engine::SdlRumbleHapticsBackend>();
    scene.GetSystem<Engine::Haptics>().SetBackend(parts.rumble);
    scene.GetSystem<Engine::Clipboard>().SetBackend(std::make_shared<Engine::SdlClipboardBackend>());
    parts.capture.emplace(scene.GetSystem<Engine::ScreenCapture>(), shown);
    // Sound from the speakers; without a device the audio keeps its recorder (said once in the log).
    parts.speakers.emplace(scene.GetSystem<Engine::Audio>(), options.mute);

    DevMenu& menu = parts.menu.emplace(scene);
    // The handler refers to the window and the menu by address. Both are on the heap, through
    // Parts, so the references still hold after Open returns the game to its caller. The number
    // keys act only while the menu is open; F11, F1 and M work either way.
    shown.SetKeyHandler([&shown, &menu, &session](std::string_view key) {
        if (key == "F11") {
            shown.SetFullscreen(!shown.IsFullscreen());
        } else if (key == "F1" || key == "M") {
            menu.Toggle();
        } else if (menu.IsOpen() && RunDevMenuKey(session, key)) {
            const auto entry = std::find_if(MenuEntries.begin(), MenuEntries.end(),
                                            [key](const MenuEntry& e) { return key == e.key; });
            // The entry is used without an end check: RunDevMenuKey returns true only for "1" to
            // "9", and each has a row in MenuEntries. A key added there needs a row too, or this
            // reads past the table.
            menu.Done(entry->label);
        }
    });

    // The session's frame step, as in the headless run; here the frames follow the clock.
    Engine::WindowLoopOptions loopOptions;
    loopOptions.screenshotPath = options.screenshotPath;
    loopOptions.screenshotFrame = options.screenshotFrame;
    loopOptions.frames = options.frames;
    loopOptions.unpaced = options.unpaced;
    loopOptions.fixedStep = options.fixedStep;
    Engine::WindowLoopHooks hooks;
    // Both callbacks are copied into the hooks, so the options need not outlive this call. Rumble
    // is updated ahead of the caller's callback, even on the frame where that ends the run.
    hooks.beforeFrame = [rumble = parts.rumble, beforeFrame = options.beforeFrame] {
        rumble->Update();
        // With no callback set the run goes on; otherwise its answer decides.
        return !beforeFrame || beforeFrame();
    };
    hooks.runFrame = [&session](float deltaTime) { session.RunFrame(deltaTime); };
    if (renderClock) {
        hooks.afterFrame = [&renderer, renderClock, afterFrame = options.afterFrame](
                               int frame, Clock::time_point frameStart) {
            // Read once, so both durations end at the same instant. With a frame starting at 0 ms,
            // rendering at 4 ms and this reading at 10 ms, frameMs is 10 and renderPresentMs is 6.
            const Clock::time_point presented = Clock::now();
            WindowFrameStats stats;
            stats.frame = frame;
            stats.frameMs = Milliseconds(presented - frameStart);
            stats.renderPresentMs = Milliseconds(presented - renderClock->RenderStart());
            stats.render = renderer.GetStats();
            afterFrame(stats);
        };
    }
    // Built last, once everything the hooks refer to is in place.
    parts.frames.emplace(shown, scene, std::move(loopOptions), std::move(hooks));
    return game;
}

Engine::Window& WindowedGame::GetWindow() const {
    return *_parts->window;
}

Engine::WindowLoop& WindowedGame::Frames() const {
    return *_parts->frames;
}

bool WindowedGame::RunFrame() {
    return _parts->frames->RunFrame();
}

// Finishes the loop first, as its result carries any screenshot error. The window's state goes
// into the preferences before the session quits, because quitting is what saves them. A failed
// screenshot does not cut this short: the rest still runs and the failure stays in the exit code.
int WindowedGame::Close() {
    Engine::Window& window = *_parts->window;
    Engine::PrefsStore& prefs = _session.GetScene().GetPrefs();
    const Engine::WindowLoopResult result = _parts->frames->Finish();
    int exitCode = ExitCode::Ok;
    if (!result.screenshotError.empty()) exitCode = Fail(ExitCode::RunFailed, result.screenshotError);
    // Remembered for the next run; a size never seen by this window (minimised from the start) is not.
    if (const glm::ivec2 windowed = window.GetWindowedSize(); windowed.x > 0 && windowed.y > 0) {
        // Clamped to the limits ParseWindowSize enforces, so the next run can read the value back:
        // a window dragged to 100 x 900 is kept as 160x900.
        const WindowSize kept{std::clamp(windowed.x, MinWindowSide, MaxWindowSide),
                              std::clamp(windowed.y, MinWindowSide, MaxWindowSide)};
        prefs.SetString(WindowSizeKey, FormatWindowSize(kept));
    }
    prefs.SetInt(WindowFullscreenKey, window.IsFullscreen() ? 1 : 0);
    if (!_session.Quit()) exitCode = Fail(ExitCode::RunFailed, "could not save the preferences");
    return exitCode;
}

// Follows the same Open and Close as a host that owns the loop; only the middle differs, with
// RunPaced running the frames until the end.
int RunWindowed(GameSession& session, const WindowRunOptions& options) {
    int exitCode = ExitCode::Ok;
    const std::unique_ptr<WindowedGame> game = WindowedGame::Open(session, options, exitCode);
    if (!game) return exitCode;
    game->Frames().RunPaced();
    return game->Close();
}
