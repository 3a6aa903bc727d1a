#pragma once
// The windowed run of the game: the backend window, the renderer, SDL input, controller rumble, sound
// through SDL2_mixer, real-time frames at the 60 fps target, screenshots and the development menu. Every
// frame is the session's own frame step (GameSession::RunFrame), as in the headless run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/backend/RenderSystem.h"

class GameSession;

// The figures of one presented frame, for benchmarks.
struct WindowFrameStats {
    // The engine frame counter of the frame.
    int frame = 0;
    // The whole frame: events, beforeFrame, game logic, render and present.
    double frameMs = 0;
    // The render phase and the present (with the wait for the GPU in an unpaced run).
    double renderPresentMs = 0;
    // The renderer's counts of the frame (draw calls, instances, quads).
    Engine::RenderSystem::Stats render;
};

// A window's size in points.
struct WindowSize {
    int width = 540;
    int height = 960;
    bool operator==(const WindowSize&) const = default;
};
// The sizes a window may be given, each side.
inline constexpr int MinWindowSide = 160;
inline constexpr int MaxWindowSide = 16384;
// "WIDTHxHEIGHT" ("540x960"; the x may be upper case), each side MinWindowSide to MaxWindowSide.
// nullopt with the reason in *error for anything else.
[[nodiscard]] std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string* error = nullptr);
[[nodiscard]] std::string FormatWindowSize(WindowSize size);

// Preferences-store keys of the window, kept between runs: its windowed size ("540x960") and whether
// it was full screen (1 or 0).
inline constexpr std::string_view WindowSizeKey = "WindowSize";
inline constexpr std::string_view WindowFullscreenKey = "IsWindowFullscreen";

// How to run the window.
struct WindowRunOptions {
    // The window's size (--window-size); empty: the size remembered from the last run, else 540 x 960.
    std::optional<WindowSize> size;
    // Full screen (--fullscreen); without it, full screen when the last run ended so (and no size is
    // given). F11 switches either way.
    bool fullscreen = false;
    // Written as a PNG of the frame whose engine frame counter is screenshotFrame (empty: none).
    std::string screenshotPath;
    int screenshotFrame = 60;
    // Stop after this many frames (0: until Escape or the close button).
    int frames = 0;
    // With no display, render through SDL's offscreen driver (screenshots without an X server).
    bool offscreenWithoutDisplay = false;
    // Leave the audio device alone: the game stays silent (--mute).
    bool mute = false;
    // Called before every frame (the autoplayer, scripted steps); false ends the run.
    std::function<bool()> beforeFrame;
    // Every frame advances the game by 1/60 s whatever it took (still paced to the 60 fps target), so
    // frame N shows what the headless run shows at frame N.
    bool fixedStep = false;
    // For benchmarks: no vsync and no sleeping to the 60 fps target; every frame advances the game by
    // 1/60 s, as on a 60 Hz display, and waits for the GPU so its time is the whole frame's.
    bool unpaced = false;
    // Called after every presented frame with its figures (benchmarks); frames are timed only with it.
    std::function<void(const WindowFrameStats&)> afterFrame;
};

namespace Engine {
class Window;
class WindowLoop;
}  // namespace Engine

// The window run of a session one frame at a time, for a host that owns the loop (the browser calls
// back once per display frame): Open, RunFrame until it says the run is over, then Close. Frames,
// sound, input, the development menu and what is remembered are those of RunWindowed.
class WindowedGame {
public:
    // Opens the window (540 x 960 unless told or remembered otherwise). On failure the session has
    // quit, `exitCode` is set (the reason on stderr) and nullptr is returned.
    [[nodiscard]] static std::unique_ptr<WindowedGame> Open(GameSession& session,
                                                            const WindowRunOptions& options, int& exitCode);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // One frame on measured time; false once the run is over (the frame limit, beforeFrame, a quit).
    bool RunFrame();
    // Remembers the window's size and full screen, sends the quit notification and flushes the
    // preferences. The exit code as RunWindowed's.
    int Close();

    [[nodiscard]] Engine::Window& GetWindow() const;
    [[nodiscard]] Engine::WindowLoop& Frames() const;

private:
    struct Parts;
    explicit WindowedGame(GameSession& session);

    GameSession& _session;
    std::unique_ptr<Parts> _parts;
};

// Opens a resizable window (540 x 960 unless told or remembered otherwise) and plays `session` in it
// until the player quits or the frame limit is reached; remembers the window's size and full screen
// in the session's preferences, sends the quit notification and flushes the preferences on the way
// out.
// Returns ExitCode::Ok, or ExitCode::RunFailed when the window could not open, the screenshot could
// not be written or the preferences could not be saved (each reported on stderr).
int RunWindowed(GameSession& session, const WindowRunOptions& options);

// The development menu's operations by key ("1".."9"); true when the key named one. The menu shows
// them as text while open.
bool RunDevMenuKey(GameSession& session, std::string_view key);
