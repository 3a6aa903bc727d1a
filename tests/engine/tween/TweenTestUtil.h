#pragma once
// Shared set-up of the tween tests: a real scene and frame loop with the scene's TweenSystem.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestScene.h"

namespace TweenTestUtil {

// Frames of exactly one physics step, so frame time and physics time advance together.
inline constexpr float Step = 0.02f;

class TweenTest : public ::testing::Test {
protected:
    // Runs `count` frames of one physics step each.
    void Steps(int count) { test.RunFrames(count, Step); }
    // A linear tween of `value` towards `end`.
    Engine::Tween ValueTween(float end, float duration) {
        return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Engine::Ease::Linear);
    }

    TestSupport::TestScene test;
    Engine::TweenSystem& tweens = test.scene.GetSystem<Engine::TweenSystem>();
    float value = 0;
};

// Runs the given code from the component's frame and late frame ticks.
class TickProbe : public Engine::Component {
public:
    std::function<void()> frameTick;
    std::function<void()> lateFrameTick;

protected:
    void OnFrameTick() override {
        if (frameTick) frameTick();
    }
    void OnLateFrameTick() override {
        if (lateFrameTick) lateFrameTick();
    }
};

}  // namespace TweenTestUtil
