#include "engine/render/backend/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/render/backend/Window.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetFrameSeconds = 1.0 / 60.0;
constexpr float MaxFrameSeconds = 0.1f;

}  // namespace

WindowLoopResult RunWindowLoop(Window& window, Scene& scene, const WindowLoopOptions& options,
                               const WindowLoopHooks& hooks) {
    WindowLoopResult result;
    bool screenshotTaken = options.screenshotPath.empty();
    Clock::time_point previous = Clock::now();
    Clock::time_point deadline = previous;
    float deltaTime = static_cast<float>(TargetFrameSeconds);
    while (!window.IsQuitRequested()) {
        const Clock::time_point frameStart = hooks.afterFrame ? Clock::now() : Clock::time_point{};
        window.PumpEvents(scene);
        if (hooks.beforeFrame && !hooks.beforeFrame()) break;
        const int frame = scene.GetTime().FrameCount();
        hooks.runFrame(deltaTime);

        if (!screenshotTaken && frame == options.screenshotFrame) {
            screenshotTaken = true;
            if (!window.SaveScreenshot(options.screenshotPath)) {
                result.screenshotError = "could not write the screenshot '" + options.screenshotPath + "'";
            } else {
                std::printf("screenshot of frame %d: %s\n", frame, options.screenshotPath.c_str());
                std::fflush(stdout);
            }
        }
        window.Present();
        if (options.unpaced) window.WaitForGpu();
        if (hooks.afterFrame) hooks.afterFrame(frame, frameStart);
        ++result.framesRun;
        if (options.frames > 0 && result.framesRun >= options.frames) break;
        if (options.unpaced) continue;

        deadline +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(TargetFrameSeconds));
        const Clock::time_point now = Clock::now();
        if (deadline > now) {
            std::this_thread::sleep_until(deadline);
        } else {
            deadline = now;  // behind: do not try to catch up with a burst of frames
        }
        if (window.IsMinimized()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const Clock::time_point current = Clock::now();
        if (!options.fixedStep) {
            deltaTime = std::min(std::chrono::duration<float>(current - previous).count(), MaxFrameSeconds);
        }
        previous = current;
    }
    if (!screenshotTaken) {
        result.screenshotError = "the run ended before frame " + std::to_string(options.screenshotFrame) +
                                 "; no screenshot written";
    }
    return result;
}

}  // namespace Engine
