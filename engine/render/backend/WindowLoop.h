#pragma once
// The frame loop of a program in its window: each frame handles the window's events, runs one frame
// of the scene on measured time, takes the screenshot when its frame comes, presents, and holds the
// 60 fps target (Xvfb and the offscreen driver never wait for a display). A frame longer than 0.1 s
// (a debugger stop, a dragged window, a browser tab in the background) counts as 0.1 s, so the
// scene never jumps far ahead.
//
//   Engine::WindowLoopResult result = Engine::RunWindowLoop(*window, scene, options, {
//       .beforeFrame = [&] { return !stopRequested; },
//       .runFrame = [&](float deltaTime) { loop.RunFrame(deltaTime); },
//   });
//
// Where the platform owns the loop (a browser calls back once per display frame), the same frames
// run one at a time through a WindowLoop:
//
//   Engine::WindowLoop frames(*window, scene, options, hooks);
//   // in each callback:  if (!frames.RunFrame()) { stop calling; frames.Finish(); }
#include <chrono>
#include <functional>
#include <string>

namespace Engine {

class Scene;
class Window;

struct WindowLoopOptions {
    // Written as a PNG of the frame whose engine frame counter is screenshotFrame (empty: none).
    std::string screenshotPath;
    int screenshotFrame = 60;
    // Stop after this many frames (0: until the window asks to quit).
    int frames = 0;
    // Every frame advances the scene by 1/60 s whatever it took (still paced to the 60 fps target), so
    // frame N shows what a headless run shows at frame N.
    bool fixedStep = false;
    // For benchmarks: no sleeping to the 60 fps target; every frame advances by 1/60 s, as on a 60 Hz
    // display, and waits for the GPU so its time is the whole frame's.
    bool unpaced = false;
};

struct WindowLoopHooks {
    // After the window's events, before the frame; false ends the run.
    std::function<bool()> beforeFrame;
    // Runs one frame of the scene that took `deltaTime` seconds.
    std::function<void(float deltaTime)> runFrame;
    // After each presented frame: its engine frame counter and when the frame began.
    std::function<void(int frame, std::chrono::steady_clock::time_point frameStart)> afterFrame;
};

struct WindowLoopResult {
    int framesRun = 0;
    // Why the screenshot is missing (it could not be written, or the run ended before its frame);
    // empty when it was written or none was asked for.
    std::string screenshotError;
};

// The loop's frames one at a time; the caller decides when each runs (RunWindowLoop sleeps to the
// 60 fps target between them, a browser calls at its display's rate).
class WindowLoop {
public:
    WindowLoop(Window& window, Scene& scene, WindowLoopOptions options, WindowLoopHooks hooks);

    // Runs one frame on the time measured since the last one (1/60 s for the first, or always with
    // fixedStep or unpaced). False when the run is over: the window asked to quit, beforeFrame said
    // stop (that frame is not run) or the frame limit is reached.
    bool RunFrame();
    // What the run came to; call once it is over.
    [[nodiscard]] WindowLoopResult Finish();
    // Runs the frames, sleeping to the 60 fps target between them (unless unpaced), until the run is
    // over; then Finish().
    WindowLoopResult RunPaced();

private:
    using Clock = std::chrono::steady_clock;
    [[nodiscard]] float NextDeltaTime();

    Window& _window;
    Scene& _scene;
    WindowLoopOptions _options;
    WindowLoopHooks _hooks;
    WindowLoopResult _result;
    bool _screenshotTaken = false;
    bool _started = false;
    Clock::time_point _previous;
};

// Runs frames until the window asks to quit, `frames` have run or beforeFrame says stop. Prints
// "screenshot of frame N: FILE" when the screenshot is written.
WindowLoopResult RunWindowLoop(Window& window, Scene& scene, const WindowLoopOptions& options,
                               const WindowLoopHooks& hooks);

}  // namespace Engine
