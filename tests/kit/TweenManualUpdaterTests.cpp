// TweenManualUpdater: manual tweens move only in steps of more than the interval, by all the time
// gathered; the others are not touched.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/TweenSystem.h"
#include "kit/tools/TweenManualUpdater.h"
#include "support/TestScene.h"

namespace {

TEST(TweenManualUpdaterTest, AdvancesManualTweensByTheGatheredTimeOnceItExceedsTheInterval) {
    TestSupport::TestScene test;
    auto& tweens = test.scene.GetSystem<Engine::TweenSystem>();
    float manual = 0;
    tweens.To<float>([&] { return manual; }, [&](float v) { manual = v; }, 10, 1.0f)
        .SetEase(Engine::Ease::Linear)
        .SetUpdate(Engine::UpdateType::Manual);
    auto& updater = test.scene.CreateObject("Updater").AddComponent<TweenManualUpdater>();
    updater._interval = 0.025f;

    // Frames of 0.01 s: the time gathered passes 0.025 s after three of them.
    const float frame = 0.01f;
    const std::vector<float> expected = {0, 0, 0, 0.3f, 0.3f, 0.3f, 0.6f};
    for (size_t i = 0; i < expected.size(); ++i) {
        test.RunFrame(frame);
        EXPECT_NEAR(manual, expected[i], 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(updater._deltaTime, 0.01f, 1e-6f);
}

}  // namespace
