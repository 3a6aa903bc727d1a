// The characters' animator controller, played by a real animator the way the character's
// animation driver plays it: the parameter names and kinds, the throw's release, the hit
// reaction's get-up, the run blend and fever factor, falls, and the finish reactions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimator.h"
#include "support/TestScene.h"

namespace {

using Engine::Animator;
using Engine::AnimatorParameterType;
namespace Anim = CharacterAnimation;

// Also the tolerance unit below: time moves in whole frames, so an event is noticed up to one
// frame after it is due.
constexpr float Frame = TestSupport::TestScene::FrameTime;

// Holds one animator on a scene object, driven by the test scene's frames. The controller is not
// set in a constructor because the release time differs between tests, so each test calls Build
// before using the animator.
class CharacterAnimatorTest : public ::testing::Test {
protected:
    // Listeners note the scene time of each event, so tests can check both how often and when it
    // fired. The finish reaction test calls this again on the same animator, but reads neither
    // list.
    void Build(float releaseTime = Anim::DefaultThrowReleaseTime) {
        animator.SetController(std::make_shared<const Engine::AnimatorController>(
            BuildCharacterAnimatorController(releaseTime)));
        // A failed ASSERT leaves only Build, not the calling test, which then runs on.
        ASSERT_NE(animator.GetController(), nullptr);
        throwLayer = animator.GetLayerIndex(Anim::ThrowLayer);
        ASSERT_EQ(throwLayer, 1);
        animator.AddEventListener(Anim::ShootEvent, [this] { shots.push_back(Now()); });
        animator.AddEventListener(Anim::GetUpEvent, [this] { getUps.push_back(Now()); });
    }
    float Now() { return static_cast<float>(test.scene.GetTime().TimeSinceStart()); }
    // What the animation driver does to start and stop a throw.
    void StartThrowing() {
        // A throw needs both settings: the layer starts at weight 0, and the parameter alone would
        // not change that.
        animator.SetLayerWeight(throwLayer, 1);
        animator.SetBool(Anim::ThrowParameter, true);
    }
    void StopThrowing() {
        animator.SetLayerWeight(throwLayer, 0);
        animator.SetBool(Anim::ThrowParameter, false);
    }
    std::string BaseState() { return std::string(animator.GetCurrentStateInfo(0).name); }

    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    // Its initializer uses the test scene, so it must stay declared after it.
    Animator& animator = test.scene.CreateObject("Character").AddComponent<Animator>();
    int throwLayer = -1;
    std::vector<float> shots, getUps;
};

TEST_F(CharacterAnimatorTest, OffersTheDriversParametersWithTheirKinds) {
    const Engine::AnimatorController controller = BuildCharacterAnimatorController();
    EXPECT_TRUE(controller.Validate().empty());
    const std::vector<std::pair<std::string, AnimatorParameterType>> expected = {
        {"Throw", AnimatorParameterType::Bool},    {"Speed", AnimatorParameterType::Float},
        {"Fall", AnimatorParameterType::Trigger},  {"GetHit", AnimatorParameterType::Trigger},
        {"Dance", AnimatorParameterType::Trigger}, {"Sad1", AnimatorParameterType::Trigger},
        {"Sad2", AnimatorParameterType::Trigger},  {"Fever", AnimatorParameterType::Float}};
    ASSERT_EQ(controller.parameters.size(), expected.size());
    // Compared by position, so the order of the parameters is checked along with names and kinds.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(controller.parameters[i].name, expected[i].first);
        EXPECT_EQ(controller.parameters[i].type, expected[i].second) << expected[i].first;
    }
    Build();
    // Fever multiplies the run's playback speed, so its default has to be 1; at 0 the run would
    // stand still.
    EXPECT_FLOAT_EQ(animator.GetFloat(Anim::FeverParameter), 1);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(throwLayer), 0);
    EXPECT_EQ(BaseState(), "Run");
}

class ThrowReleaseTest : public CharacterAnimatorTest, public ::testing::WithParamInterface<float> {};

TEST_P(ThrowReleaseTest, ThrowCallsOnShootOnceAtTheReleaseTime) {
    const float release = GetParam();
    Build(release);
    test.RunFrames(3);
    const float started = Now();
    StartThrowing();
    // The extra second leaves room for a wrong second shot to show up in the count.
    test.RunSeconds(release + 1);
    ASSERT_EQ(shots.size(), 1u);
    // With a release of 0.2 s the shot must come from 0.2 s up to one frame later; 1e-4 absorbs
    // float rounding.
    EXPECT_GE(shots[0] - started, release - 1e-4f);
    EXPECT_LT(shots[0] - started, release + Frame + 1e-4f);

    // The rope's reset and the next press can land between two animator updates: the new throw
    // still releases, a full release time later.
    StopThrowing();
    // No frame runs between the stop and the start, so at its next update the animator finds the
    // parameter true, just as it was before.
    const float restarted = Now();
    StartThrowing();
    test.RunSeconds(release + 1);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_GE(shots[1] - restarted, release - 1e-4f);
    // One frame more is allowed than for the first throw.
    EXPECT_LT(shots[1] - restarted, release + 2 * Frame + 1e-4f);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning), 0);
}

// 0 is the edge case, an event at the very start of the throw, which must still fire once.
INSTANTIATE_TEST_SUITE_P(ReleaseTimes, ThrowReleaseTest, ::testing::Values(0.0f, 0.2f, 0.35f, 0.8f));

TEST_F(CharacterAnimatorTest, HitReactionGetsUpOnceAtItsEndAndANewHitRestartsIt) {
    Build();
    test.RunFrames(3);
    const float hit = Now();
    animator.SetTrigger(Anim::GetHitParameter);
    test.RunSeconds(0.5f);
    EXPECT_EQ(BaseState(), "GetHit");
    const float secondHit = Now();
    animator.SetTrigger(Anim::GetHitParameter);
    // Runs half a second past the end of the second reaction, long enough for its get-up and the
    // return to running.
    test.RunSeconds(Anim::GetHitClipDuration + 0.5f);

    // One get-up for two hits: the restart drops the first reaction's event.
    ASSERT_EQ(getUps.size(), 1u);
    // Without a restart the get-up would come about one clip length after the first hit. With it,
    // it comes about half a second later than that, one clip length after the second hit.
    EXPECT_GT(getUps[0] - hit, Anim::GetHitClipDuration);
    EXPECT_NEAR(getUps[0] - secondHit, Anim::GetHitClipDuration, 2 * Frame);
    EXPECT_EQ(BaseState(), "Run");
}

TEST_F(CharacterAnimatorTest, RunBlendsBySpeedAndPlaysFasterInFever) {
    Build();
    std::vector<Engine::AnimatorClipSample> samples;
    // Speed has not been set yet, so the blend gives Idle alone.
    animator.GetClipSamples(0, samples);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].clip->name, "Idle");

    // Halfway between the two blend speeds, so Run and Sprint share the weight equally, 0.5 each.
    animator.SetFloat(Anim::SpeedParameter, (Anim::RunBlendSpeed + Anim::SprintBlendSpeed) / 2);
    samples.clear();
    animator.GetClipSamples(0, samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].clip->name, "Run");
    EXPECT_EQ(samples[1].clip->name, "Sprint");
    EXPECT_FLOAT_EQ(samples[1].weight, 0.5f);

    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).speed, 1);
    animator.SetFloat(Anim::FeverParameter, 1.5f);
    // Read with no frame in between: the state's speed follows the parameter at once.
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).speed, 1.5f);
}

TEST_F(CharacterAnimatorTest, FallPlaysOnceAndReturnsToRunning) {
    Build();
    animator.SetTrigger(Anim::FallParameter);
    test.RunSeconds(0.3f);
    EXPECT_EQ(BaseState(), "Fall");
    animator.SetTrigger(Anim::FallParameter);  // a second fall restarts it
    test.RunSeconds(0.1f);
    // A fall that had not restarted would be about 0.4 s into its clip by now, a restarted one
    // only about 0.1 s.
    EXPECT_LT(animator.GetCurrentStateInfo(0).normalizedTime, 0.2f);
    test.RunSeconds(Anim::FallClipDuration + 0.4f);
    EXPECT_EQ(BaseState(), "Run");
    // A trigger left set would start another fall after the return to running.
    EXPECT_FALSE(animator.IsTriggerSet(Animator::StringToHash(Anim::FallParameter)));
}

// Each reaction is fired in the middle of a fall and a throw, the hardest point to enter it from,
// and must still be playing 5 s later. All three share one animator, so each pass also relies on
// the Rebind before it for a fresh start.
TEST_F(CharacterAnimatorTest, FinishReactionsHoldUntilTheNextRebind) {
    for (const char* reaction : {Anim::DanceParameter, Anim::Sad1Parameter, Anim::Sad2Parameter}) {
        SCOPED_TRACE(reaction);
        Build();
        animator.SetTrigger(Anim::FallParameter);
        test.RunSeconds(0.2f);  // mid-fall
        StartThrowing();
        animator.SetTrigger(reaction);
        test.RunSeconds(5);
        // The state carries the same name as the trigger that starts it.
        EXPECT_EQ(BaseState(), reaction);

        // StopThrowing is not called here, so the cleared weight and parameter below are the work
        // of Rebind alone.
        animator.Rebind();
        EXPECT_EQ(BaseState(), "Run");
        EXPECT_EQ(animator.GetCurrentStateInfo(throwLayer).name, "Empty");
        EXPECT_FLOAT_EQ(animator.GetLayerWeight(throwLayer), 0);
        EXPECT_FALSE(animator.GetBool(Anim::ThrowParameter));
    }
}

}  // namespace
