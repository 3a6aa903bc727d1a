#include "engine/render/backend/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/backend/Window.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetFrameSeconds = 1.0 / 60.0;
constexpr float MaxFrameSeconds = 0.1f;

}  // namespace

WindowLoop::WindowLoop(Window& window, Scene& scene, WindowLoopOptions options, WindowLoopHooks hooks)
    : _window(window), _scene(scene), _options(std::move(options)), _hooks(std::move(hooks)) {
    _screenshotTaken = _options.screenshotPath.empty();
}

float WindowLoop::NextDeltaTime() {
    const Clock::time_point now = Clock::now();
    const bool measured = _started && !_options.fixedStep && !_options.unpaced;
    const float deltaTime =
        measured ? std::min(std::chrono::duration<float>(now - _previous).count(), MaxFrameSeconds)
                 : static_cast<float>(TargetFrameSeconds);
    _previous = now;
    _started = true;
    return deltaTime;
}

bool WindowLoop::RunFrame() {
    if (_window.IsQuitRequested()) return false;
    const Clock::time_point frameStart = _hooks.afterFrame ? Clock::now() : Clock::time_point{};
    const float deltaTime = NextDeltaTime();
    _window.PumpEvents(_scene);
    if (_hooks.beforeFrame && !_hooks.beforeFrame()) return false;
    const int frame = _scene.GetTime().FrameCount();
    _hooks.runFrame(deltaTime);

    if (!_screenshotTaken && frame == _options.screenshotFrame) {
        _screenshotTaken = true;
        if (!_window.SaveScreenshot(_options.screenshotPath)) {
            _result.screenshotError = "could not write the screenshot '" + _options.screenshotPath + "'";
        } else {
            std::printf("screenshot of frame %d: %s\n", frame, _options.screenshotPath.c_str());
            std::fflush(stdout);
        }
    }
    _window.Present();
    if (_options.unpaced) _window.WaitForGpu();
    if (_hooks.afterFrame) _hooks.afterFrame(frame, frameStart);
    ++_result.framesRun;
    return _options.frames <= 0 || _result.framesRun < _options.frames;
}

WindowLoopResult WindowLoop::Finish() {
    if (!_screenshotTaken) {
        _screenshotTaken = true;
        _result.screenshotError = "the run ended before frame " + std::to_string(_options.screenshotFrame) +
                                  "; no screenshot written";
    }
    return _result;
}

WindowLoopResult WindowLoop::RunPaced() {
    Clock::time_point deadline = Clock::now();
    while (RunFrame()) {
        if (_options.unpaced) continue;
        deadline +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(TargetFrameSeconds));
        const Clock::time_point now = Clock::now();
        if (deadline > now) {
            std::this_thread::sleep_until(deadline);
        } else {
            deadline = now;  // behind: do not try to catch up with a burst of frames
        }
        if (_window.IsMinimized()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Finish();
}

WindowLoopResult RunWindowLoop(Window& window, Scene& scene, const WindowLoopOptions& options,
                               const WindowLoopHooks& hooks) {
    return WindowLoop(window, scene, options, hooks).RunPaced();
}

}  // namespace Engine
