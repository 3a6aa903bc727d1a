#pragma once
// A scene with its frame loop, run at a fixed 1/60 s frame, for tests.
#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace TestSupport {

struct TestScene {
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit TestScene(std::uint32_t seed = 1) : scene(seed), loop(scene) {}

    void RunFrames(int count, float frameTime = FrameTime) { loop.RunFrames(count, frameTime); }
    void RunFrame(float frameTime = FrameTime) { loop.RunFrame(frameTime); }
    // Runs frames until `seconds` of real frame time have passed.
    void RunSeconds(float seconds, float frameTime = FrameTime) {
        RunFrames(static_cast<int>(seconds / frameTime + 0.5f), frameTime);
    }

    Engine::Scene scene;
    Engine::FrameLoop loop;
};

// Captures the log (and keeps it off the terminal) for a test's lifetime.
struct CapturedLog {
    CapturedLog() : scope(sink) {}
    Engine::CaptureLogSink sink;
    Engine::ScopedLogSink scope;
};

}  // namespace TestSupport
