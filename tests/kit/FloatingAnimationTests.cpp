// FloatingAnimation: an endless eased yoyo of the local position from the first frame.
#include <gtest/gtest.h>

#include "kit/motion/FloatingAnimation.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::VecNear;

TEST(FloatingAnimationTest, BobsThereAndBackForEver) {
    TestSupport::TestScene test;
    Engine::SceneObject& parent = test.scene.CreateObject("Pickup");
    parent.GetTransform().SetPosition({100, 0, 0});  // local positions only
    FloatingAnimation* floating = nullptr;
    {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& object = test.scene.CreateObject("Gem", &parent);
        object.GetTransform().SetLocalPosition({1, 2, 3});
        floating = &object.AddComponent<FloatingAnimation>();
        floating->_direction = {0, 1, 0};
        floating->_moveAmount = 0.5f;
        floating->_stepDuration = 0.5f;
    }
    Engine::Transform& transform = floating->GetTransform();
    struct Sample {
        int frames;  // of 1/60 s since the first frame began (the tween moves in that frame already)
        float y;
    };
    // In-cubic out, and the same curve played backwards on the way back: a quarter step is at 1/8
    // of a half (t = 0.5 eases to 0.125).
    const Sample samples[] = {
        {15, 2 + 0.5f * 0.125f}, {30, 2.5f}, {45, 2 + 0.5f * 0.125f}, {60, 2}, {630, 2.5f}, {660, 2},
    };
    int run = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.frames);
        test.RunFrames(s.frames - run);
        run = s.frames;
        EXPECT_TRUE(VecNear(transform.GetLocalPosition(), {1, s.y, 3}, 1e-4f));
    }
}

}  // namespace
