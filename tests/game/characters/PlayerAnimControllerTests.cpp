// The animation driver on the real character controller: the throw layer and its release event,
// the hit reaction (no falls meanwhile) and its get-up event, the finish celebration, the smoothed
// speed and the level reset.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/PlayerAnimController.h"
#include "support/TestScene.h"

namespace {

// Drives the animation controller by direct calls and reads the outcome from the animator's
// parameters, layer weights and state names. `RunSeconds` advances both the scene and the
// `elapsed` clock, and the event handlers stamp that clock into `shootAt` and `getUpAt`, so one
// vector gives both the number and the time of the events. Frames run directly through
// `test.RunFrame` do not move the clock, which lets a test settle the scene first and measure from
// the call that follows.
constexpr float Frame = TestSupport::TestScene::FrameTime;

class PlayerAnimTest : public ::testing::Test {
protected:
    PlayerAnimTest() {
        Scene& scene = test.scene;
        Engine::ConstructionScope batch(scene);
        SceneObject& root = scene.CreateObject("Racer");
        animator = &root.AddComponent<Engine::Animator>();
        animator->SetController(
            std::make_shared<const Engine::AnimatorController>(BuildCharacterAnimatorController()));
        kunai = &scene.CreateObject("Kunai", &root).AddComponent<Engine::MeshRenderer>();
        anim = &root.AddComponent<PlayerAnimController>();
        anim->_kunai = Ref<Engine::Renderer>(kunai);
        // `elapsed` grows after a frame has run, so an event is stamped with the time at which its
        // frame began. The two-frame tolerance in the time checks covers this.
        anim->ShootEvent.Subscribe([this] { shootAt.push_back(elapsed); });
        anim->GetUpEvent.Subscribe([this] { getUpAt.push_back(elapsed); });
        throwLayer = animator->GetLayerIndex(CharacterAnimation::ThrowLayer);
    }

    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame; without it a quotient of 29.999 would be
        // cut to 29.
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5f); ++i) {
            test.RunFrame();
            elapsed += Frame;
        }
    }
    [[nodiscard]] bool Trigger(int id) const { return animator->IsTriggerSet(id); }

    TestSupport::TestScene test;
    Engine::Animator* animator = nullptr;
    Engine::MeshRenderer* kunai = nullptr;
    PlayerAnimController* anim = nullptr;
    int throwLayer = -1;
    float elapsed = 0;
    std::vector<float> shootAt;
    std::vector<float> getUpAt;
};

TEST_F(PlayerAnimTest, AThrowRaisesShootEventOnceAtTheReleaseTime) {
    test.RunFrame();
    ASSERT_GE(throwLayer, 0);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(throwLayer), 0);
    anim->StartThrowing();
    EXPECT_TRUE(anim->IsThrowing());
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(throwLayer), 1);
    EXPECT_TRUE(animator->GetBool(PlayerAnimController::ThrowParameterId));
    RunSeconds(1);
    ASSERT_EQ(shootAt.size(), 1u);
    EXPECT_NEAR(shootAt[0], CharacterAnimation::DefaultThrowReleaseTime, 2 * Frame);

    anim->StopThrowing();
    EXPECT_FALSE(anim->IsThrowing());
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(throwLayer), 0);
    EXPECT_FALSE(animator->GetBool(PlayerAnimController::ThrowParameterId));
}

TEST_F(PlayerAnimTest, AHitReactionDropsFallsAndEndsWithOneGetUp) {
    test.RunFrame();
    anim->StartGetHit();
    EXPECT_TRUE(anim->IsThrowing()) << "no throw starts during a hit reaction";
    EXPECT_TRUE(Trigger(PlayerAnimController::GetHitParameterId));
    anim->StartFalling();
    // Triggers are read right after the call, before another frame can act on them.
    EXPECT_FALSE(Trigger(PlayerAnimController::FallParameterId));
    RunSeconds(0.5f);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("GetHit"));
    RunSeconds(1);
    ASSERT_EQ(getUpAt.size(), 1u);
    EXPECT_NEAR(getUpAt[0], CharacterAnimation::GetHitClipDuration, 2 * Frame);
    EXPECT_FALSE(anim->IsThrowing());
    anim->StartFalling();
    EXPECT_TRUE(Trigger(PlayerAnimController::FallParameterId)) << "falls come back after the get-up";
}

TEST_F(PlayerAnimTest, TheWinnerDancesAndTheOthersShowOneOfTwoSadReactionsAtEvenOdds) {
    anim->SetFever();
    anim->OnEnterFinish(1);
    EXPECT_TRUE(Trigger(PlayerAnimController::HappyParameterId));
    EXPECT_FALSE(kunai->IsEnabled());
    // The fever parameter must read 1 after the finish even though SetFever ran just before it.
    EXPECT_FLOAT_EQ(animator->GetFloat(PlayerAnimController::FeverParameterId), 1);

    int sad1 = 0;
    constexpr int Finishes = 400;
    for (int i = 0; i < Finishes; ++i) {
        // No frame runs in this loop, so the rebind is what drops the triggers of the previous
        // finish; otherwise both sad triggers could end up set.
        animator->Rebind();
        // The places cycle through 2, 3 and 4, so each kind of loser is covered.
        anim->OnEnterFinish(2 + i % 3);
        EXPECT_FALSE(Trigger(PlayerAnimController::HappyParameterId));
        const bool first = Trigger(PlayerAnimController::Sad1ParameterId);
        EXPECT_NE(first, Trigger(PlayerAnimController::Sad2ParameterId)) << "exactly one of the two";
        sad1 += first ? 1 : 0;
    }
    // 200 expected with 50 allowed either way. The standard deviation of 400 even draws is 10, so
    // chance alone practically never fails this check.
    EXPECT_NEAR(sad1, Finishes / 2, Finishes / 8);
}

TEST_F(PlayerAnimTest, TheSpeedIsTheBodysSpeedSmoothedAndZeroWithoutABody) {
    test.RunFrame();
    EXPECT_FLOAT_EQ(anim->Speed(), 0);

    auto& body = anim->GetSceneObject().AddComponent<Engine::Rigidbody>();
    // Without gravity the velocity set below stays the body's whole speed.
    body.SetUseGravity(false);
    anim->_body = body;
    body.SetVelocity({0, 0, 10});
    test.RunFrame();
    // Each frame closes frame time x 10 of the gap.
    EXPECT_NEAR(anim->Speed(), 10 * (10 * Frame), 0.05f);
    RunSeconds(2);
    // After 2 s at most e^-20 of the gap is left, so the smoothed value has practically reached
    // 10.
    EXPECT_NEAR(anim->Speed(), 10, 0.05f);
    EXPECT_NEAR(animator->GetFloat(PlayerAnimController::SpeedParameterId), anim->Speed(), 1e-5);
}

TEST_F(PlayerAnimTest, ALevelLoadRebindsAndClearsTheFlags) {
    anim->StartThrowing();
    anim->StartGetHit();
    anim->SetFever();
    anim->OnEnterFinish(3);
    RunSeconds(0.5f);
    // Makes sure the animator has left Run; otherwise the check after the load would pass without
    // a reset.
    ASSERT_FALSE(animator->GetCurrentStateInfo(0).IsName("Run"));

    anim->OnLevelLoaded();
    // Read without running a frame, so the load itself must bring the state back.
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Run"));
    EXPECT_FALSE(anim->IsThrowing());
    EXPECT_TRUE(kunai->IsEnabled());
    EXPECT_FLOAT_EQ(animator->GetFloat(PlayerAnimController::FeverParameterId), 1);
}

}  // namespace
