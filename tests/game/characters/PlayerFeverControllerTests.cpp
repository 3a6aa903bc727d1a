// The fever meter: completed pulls fill the bar by 0.6 and it drains over 3 s; a full bar starts a
// 3 s fever ("Fever Start" / "Fever Ended", one event each, effects on meanwhile) that pulls and
// misses do not touch; a miss outside fever empties the bar; a finish ends a running fever once and
// hides the bar.
#include <gtest/gtest.h>

#include "engine/fx/ParticleEffect.h"
#include "game/characters/PlayerFeverController.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"
#include "support/TestScene.h"

namespace {

// Feeds pulls, misses and finishes straight into the fever controller and watches the bar's value,
// the two counted events, the log lines and the two particle effects. A pull enables the
// controller, frames then drain the bar, and running empty disables it again; reaching a full bar
// switches to fever, where the drain becomes the countdown. `RunSeconds` sets the time between
// calls, so whether two pulls make a fever depends on the frames run between them.
constexpr float Frame = TestSupport::TestScene::FrameTime;

class PlayerFeverTest : public ::testing::Test {
protected:
    PlayerFeverTest() {
        Scene& scene = test.scene;
        Engine::ConstructionScope batch(scene);
        bar = &scene.CreateObject("Fever Bar").AddComponent<OsprelGames::InGameLinearAbstractProgressBar>();
        SceneObject& player = scene.CreateObject("Player");
        glow = &Effect(player, "Glow");
        smoke = &Effect(player, "Smoke");
        fever = &player.AddComponent<PlayerFeverController>();
        fever->_feverProgressBarVertical = *bar;
        fever->_glowParticle = *glow;
        fever->_smokeParticle = *smoke;
        fever->FeverStartEvent.Subscribe([this] { ++starts; });
        fever->FeverEndEvent.Subscribe([this] { ++ends; });
    }

    Engine::ParticleEffect& Effect(SceneObject& parent, const char* name) {
        SceneObject& object = test.scene.CreateObject(name, &parent);
        // The effects start hidden, so EffectsOn can only become true when the fever shows and
        // plays them.
        object.SetActive(false);
        return object.AddComponent<Engine::ParticleEffect>();
    }
    // Rounds to the nearest whole frame, so a float quotient just below a whole number loses no
    // frame.
    void RunSeconds(float seconds) { test.RunFrames(static_cast<int>(seconds / Frame + 0.5f)); }
    [[nodiscard]] bool EffectsOn() const {
        return glow->GetSceneObject().IsActiveSelf() && glow->IsPlaying() &&
               smoke->GetSceneObject().IsActiveSelf() && smoke->IsPlaying();
    }
    [[nodiscard]] int Logged(const char* text) const { return log.sink.Count(Engine::LogLevel::Info, text); }

    // Declared before the scene, so the capture is built first and destroyed last and spans the
    // scene's whole life.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    OsprelGames::InGameLinearAbstractProgressBar* bar = nullptr;
    Engine::ParticleEffect* glow = nullptr;
    Engine::ParticleEffect* smoke = nullptr;
    PlayerFeverController* fever = nullptr;
    int starts = 0;
    int ends = 0;
};

TEST_F(PlayerFeverTest, APullFillsTheBarWhichDrainsOverThreeSecondsThenIdles) {
    test.RunFrame();
    EXPECT_FALSE(fever->IsEnabled()) << "idle until the first completed pull";
    fever->OnHitStart();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
    EXPECT_TRUE(fever->IsEnabled());
    RunSeconds(0.9f);
    // The bar loses a third per second: 0.6 - 0.9 / 3 = 0.3.
    EXPECT_NEAR(bar->GetValue(), 0.3f, 0.01f);
    RunSeconds(1.0f);
    // 0.6 runs out after 1.8 s and 1.9 s have passed, so the bar has reached zero and stopped
    // there.
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    EXPECT_FALSE(fever->IsEnabled());
    EXPECT_EQ(starts + ends, 0);
}

TEST_F(PlayerFeverTest, TwoPullsWithin06SecondsStartAThreeSecondFeverThatPullsAndMissesDoNotTouch) {
    fever->OnHitStart();
    RunSeconds(0.5f);
    fever->OnHitStart();
    // After 0.5 s the bar holds about 0.43; adding 0.6 passes 1, and the value is held at 1, as
    // checked below.
    ASSERT_TRUE(fever->InFeverMode());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Logged("Fever Start"), 1);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1);
    EXPECT_TRUE(EffectsOn());

    RunSeconds(1.0f);
    // Taken right before the pull and the miss with no frame between, so exact equality holds if
    // neither touches the bar.
    const float during = bar->GetValue();
    fever->OnHitStart();
    fever->OnMissShoot();
    EXPECT_FLOAT_EQ(bar->GetValue(), during) << "the bar is left alone in fever";
    EXPECT_TRUE(fever->InFeverMode());

    RunSeconds(1.9f);
    EXPECT_TRUE(fever->InFeverMode()) << "2.9 s in";
    RunSeconds(0.2f);
    EXPECT_FALSE(fever->InFeverMode()) << "3.1 s in";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Logged("Fever Ended"), 1);
    EXPECT_FALSE(glow->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(smoke->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(fever->IsEnabled());
}

TEST_F(PlayerFeverTest, TheSecondPullMustComeWhileTheBarStillHoldsPoint4) {
    struct Case {
        float gap;
        bool fever;
    };
    // After 0.55 s about 0.417 is left, and 0.6 more fills the bar. After 0.7 s about 0.367 is
    // left, which gives 0.967 and no fever.
    for (const Case& c : {Case{0.55f, true}, Case{0.7f, false}}) {
        bar->Reset();
        fever->OnHitStart();
        RunSeconds(c.gap);
        fever->OnHitStart();
        EXPECT_EQ(fever->InFeverMode(), c.fever) << c.gap << " s apart";
        // Called in both cases, so the next round starts outside fever; the bar itself is cleared
        // by Reset.
        fever->EndFever();
    }
    // Exactly full counts: 0.4 left plus 0.6.
    bar->SetValueImmediately(0.4f);
    fever->OnHitStart();
    EXPECT_TRUE(fever->InFeverMode());
}

TEST_F(PlayerFeverTest, AMissOutsideFeverEmptiesTheBar) {
    fever->OnHitStart();
    RunSeconds(0.2f);
    fever->OnMissShoot();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    EXPECT_FALSE(fever->IsEnabled());
    fever->OnHitStart();
    // Without the miss, 0.2 s of drain would have left about 0.53, and this pull would have
    // started a fever.
    EXPECT_FALSE(fever->InFeverMode()) << "the miss threw the first pull's charge away";
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
}

TEST_F(PlayerFeverTest, AFinishDuringFeverEndsItOnceAndLeavesAnEmptyBar) {
    fever->OnHitStart();
    // No frame runs between the two pulls, so nothing drains and 0.6 + 0.6 fills the bar.
    fever->OnHitStart();
    ASSERT_TRUE(fever->InFeverMode());
    RunSeconds(0.5f);
    fever->OnEnterFinish(1);
    EXPECT_FALSE(fever->InFeverMode());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Logged("Fever Ended"), 1);
    EXPECT_FALSE(glow->IsPlaying());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    // Longer than a full 3 s fever, so a countdown still running would raise its end within this
    // time.
    RunSeconds(4);
    EXPECT_EQ(ends, 1) << "no second end when the bar would have run out";
    EXPECT_FALSE(bar->GetSceneObject().IsActiveSelf()) << "the empty bar leaves the finish's view";

    // A finish without fever raises nothing; the next pull brings the bar back.
    fever->OnHitStart();
    EXPECT_TRUE(bar->GetSceneObject().IsActiveSelf());
    // No fever runs now, so the counts from the first finish must stay as they are.
    fever->OnEnterFinish(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Logged("Fever Ended"), 1);
}

}  // namespace
