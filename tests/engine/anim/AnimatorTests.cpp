// The animator on a real scene: parameter ids, transitions and their conditions, triggers,
// exit times and cross-fades, any-state transitions, layer weights, clip events, rebind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "support/TestScene.h"

namespace {

using Engine::AnimationClip;
using Engine::AnimationEvent;
using Engine::Animator;
using Engine::AnimatorCondition;
using Engine::AnimatorController;
using Engine::AnimatorLayer;
using Engine::AnimatorParameter;
using Engine::AnimatorParameterType;
using Engine::AnimatorState;
using Engine::AnimatorTransition;
using Engine::LogLevel;

// Builds small animator controllers in code, plays them on one scene object and checks states,
// weights, event calls and log entries after known amounts of time. The free helpers assemble
// clips, states, transitions and layers from the bottom up, and the fixture's Play wraps the
// layers in a controller and hands it to the animator, before a test touches parameters. Run and
// Steps then push time through Animator::Update while keeping a clock, and Listen notes event
// calls against that clock for Count to tally. The last test lets the scene's own frames drive the
// animator instead.
AnimationClip Clip(std::string name, float duration, bool loop = false,
                   std::vector<AnimationEvent> events = {}) {
    return {std::move(name), duration, loop, std::move(events)};
}

// The clip becomes the state's single motion, at threshold 0 and with no blend parameter set, so
// the state plays it alone. A blended state has to be filled in by hand, as the blend test does.
AnimatorState ClipState(std::string name, AnimationClip clip,
                        std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState state;
    state.name = std::move(name);
    state.motions = {{std::move(clip), 0}};
    state.transitions = std::move(transitions);
    return state;
}

// Exit time and duration stay at the AnimatorTransition defaults. With those, the switch is
// complete within the first update after the conditions hold, which the one-update condition tests
// rely on.
AnimatorTransition To(std::string destination, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition transition;
    transition.destination = std::move(destination);
    transition.conditions = std::move(conditions);
    return transition;
}

// With no conditions, time alone fires this transition. exitTime is a fraction of the state's
// length (1 is its end, 0.5 on a 1 s clip is 0.5 s), while duration is the length of the fade in
// seconds.
AnimatorTransition AtExit(std::string destination, float exitTime = 1, float duration = 0) {
    AnimatorTransition transition;
    transition.destination = std::move(destination);
    transition.exitTime = exitTime;
    transition.duration = duration;
    return transition;
}

AnimatorLayer Layer(std::string name, std::vector<AnimatorState> states, float weight = 1) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    // This is the weight the layer starts with and the one Rebind restores, whatever
    // SetLayerWeight has set in between.
    layer.defaultWeight = weight;
    layer.states = std::move(states);
    return layer;
}

// The values after the kind are the float default and the bool default. Tests that call Play with
// layers alone share this list, so a changed default shifts their outcome: BoolFalseAtDefault
// fires just because Flag starts false.
const std::vector<AnimatorParameter> Parameters = {
    {"Flag", AnimatorParameterType::Bool, 0, false},
    {"Level", AnimatorParameterType::Float, 0, false},
    {"Go", AnimatorParameterType::Trigger, 0, false},
};

class AnimatorTest : public ::testing::Test {
protected:
    // Also serves to start over within one test: a second call replaces the controller on the same
    // animator. It returns void because ASSERT_NE needs that in a helper.
    void Play(std::vector<AnimatorLayer> layers, std::vector<AnimatorParameter> parameters = Parameters) {
        AnimatorController controller;
        controller.name = "Test";
        controller.parameters = std::move(parameters);
        controller.layers = std::move(layers);
        // The animator gets a shared pointer to a const controller, so a test must finish its
        // states and transitions before calling Play. Later changes go through the animator.
        animator.SetController(std::make_shared<const AnimatorController>(std::move(controller)));
        ASSERT_NE(animator.GetController(), nullptr);
    }
    void Listen(const std::string& function) {
        animator.AddEventListener(
            function, [this, function] { calls.push_back(function + "@" + std::to_string(clock)); });
    }
    // Updates in steps of `step` for `seconds`, keeping a clock for the event records.
    void Run(float seconds, float step = 1.0f / 60.0f) {
        // Adding 0.5 rounds to the nearest whole number of updates. Plain truncation could lose
        // one when a quotient such as 0.9 / 0.3 lands just under 3.
        for (int i = 0; i < static_cast<int>(seconds / step + 0.5f); ++i) {
            // The clock moves before Update, so a listener called from inside it records the time
            // this update reaches, not the time it started from.
            clock += step;
            animator.Update(step);
        }
    }
    // Multiplying by the step here and dividing again in Run gives back the count, thanks to the
    // rounding there.
    void Steps(int count, float step) { Run(static_cast<float>(count) * step, step); }
    std::string State(int layer = 0) const { return std::string(animator.GetCurrentStateInfo(layer).name); }
    int Count(const std::string& function) const {
        int count = 0;
        // rfind from position 0 matches at the start of the entry only, and the "@" closes the
        // name, so counting "Wave" would not pick up an entry for "Waves".
        for (const std::string& call : calls) count += call.rfind(function + "@", 0) == 0;
        return count;
    }

    // Members are built in this order: the log capture exists before the scene, the object comes
    // from the scene and the animator from the object. Moving one above what it needs breaks the
    // setup.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    Engine::SceneObject& object = test.scene.CreateObject("Hero");
    Animator& animator = object.AddComponent<Animator>();
    std::vector<std::string> calls;
    float clock = 0;
};

TEST(AnimatorHash, IdsAreFixedFnv1aValues) {
    // The static_assert stops the build if the hash changes or can no longer run at compile time.
    // Ids are signed, so negative values are normal.
    static_assert(Animator::StringToHash("Speed") == 174817312, "ids are computed at compile time");
    EXPECT_EQ(Animator::StringToHash("Throw"), 540272591);
    EXPECT_EQ(Animator::StringToHash(""), -2128831035);
    // Two names that differ in their last character alone must still get different ids.
    EXPECT_NE(Animator::StringToHash("Sad1"), Animator::StringToHash("Sad2"));
}

TEST_F(AnimatorTest, ParametersStartAtDefaultsAndAreReachedByIdOrName) {
    Play({Layer("Base", {ClipState("Idle", Clip("Idle", 1, true))})},
         {{"Speed", AnimatorParameterType::Float, 1.5f, false},
          {"Run", AnimatorParameterType::Bool, 0, true}});
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(animator.GetBool("Run"));

    // Writing by id and reading by name, then the other way round for the bool, shows that both
    // routes reach the same stored value.
    const int speedId = Animator::StringToHash("Speed");
    animator.SetFloat(speedId, 7);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 7);
    animator.SetBool("Run", false);
    EXPECT_FALSE(animator.GetBool(Animator::StringToHash("Run")));
    EXPECT_TRUE(animator.HasParameter(speedId));
}

TEST_F(AnimatorTest, UnknownParametersAndWrongKindsAreReportedOnceAndIgnored) {
    Play({Layer("Base", {ClipState("Idle", Clip("Idle", 1, true))})});
    animator.SetFloat("Missing", 1);
    // A second call with the same unknown name must add no second warning, or a call made per
    // frame would flood the log.
    animator.SetFloat("Missing", 2);
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "does not exist"), 1);

    animator.SetBool("Level", true);  // a float
    animator.SetTrigger("Flag");      // a bool
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "\"Level\" is of another kind"), 1);
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "\"Flag\" is of another kind"), 1);
    // The wrong-kind calls must change nothing: Level keeps 0 and Flag is not switched on by
    // SetTrigger.
    EXPECT_FLOAT_EQ(animator.GetFloat("Level"), 0);
    EXPECT_FALSE(animator.GetBool("Flag"));
}

// One row of the condition table: act runs after Play and before the single update, and fires says
// whether that update must reach Target. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct ConditionCase {
    const char* name;
    AnimatorCondition condition;
    std::function<void(Animator&)> act;
    bool fires;
};

class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TransitionFiresExactlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    Play({Layer("Base", {ClipState("Idle", Clip("Idle", 1, true), {To("Target", {c.condition})}),
                         ClipState("Target", Clip("Target", 1, true))})});
    c.act(animator);
    // A single update is enough, since conditions are checked on the values left by act and the
    // switch has no fade to wait for.
    animator.Update(0.1f);
    EXPECT_EQ(State(), c.fires ? "Target" : "Idle");
}

// For rows that test the defaults: Flag stays false, Level stays 0.
const auto Nothing = [](Animator&) {};

// The rows cover both sides of each comparison. Greater is strict: a Level of exactly 0.5 does not
// pass a threshold of 0.5, while 0.6 does.
INSTANTIATE_TEST_SUITE_P(
    Conditions, AnimatorConditionTest,
    ::testing::Values(
        ConditionCase{"BoolTrueWhenSet", AnimatorCondition::BoolEquals("Flag", true),
                      [](Animator& a) { a.SetBool("Flag", true); }, true},
        ConditionCase{"BoolTrueWhileFalse", AnimatorCondition::BoolEquals("Flag", true), Nothing, false},
        ConditionCase{"BoolFalseAtDefault", AnimatorCondition::BoolEquals("Flag", false), Nothing, true},
        ConditionCase{"GreaterAbove", AnimatorCondition::Greater("Level", 0.5f),
                      [](Animator& a) { a.SetFloat("Level", 0.6f); }, true},
        ConditionCase{"GreaterAtThreshold", AnimatorCondition::Greater("Level", 0.5f),
                      [](Animator& a) { a.SetFloat("Level", 0.5f); }, false},
        ConditionCase{"LessBelow", AnimatorCondition::Less("Level", -1),
                      [](Animator& a) { a.SetFloat("Level", -2); }, true},
        ConditionCase{"LessAbove", AnimatorCondition::Less("Level", -1), Nothing, false},
        ConditionCase{"TriggerSet", AnimatorCondition::Trigger("Go"), [](Animator& a) { a.SetTrigger("Go"); },
                      true},
        ConditionCase{"TriggerReset", AnimatorCondition::Trigger("Go"),
                      [](Animator& a) {
                          a.SetTrigger("Go");
                          // Set and reset before an update sees the trigger, so nothing is left to
                          // fire.
                          a.ResetTrigger("Go");
                      },
                      false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    // Hop lasts 0.2 s with its event on the very end, so the event has to be called before the
    // exit transition leaves the state.
    Play({Layer("Base",
                {ClipState("Idle", Clip("Idle", 1, true), {To("Hop", {AnimatorCondition::Trigger("Go")})}),
                 ClipState("Hop", Clip("Hop", 0.2f, false, {{0.2f, "Landed"}}), {AtExit("Idle")})})});
    Listen("Landed");
    animator.SetTrigger("Go");
    // One second has room for several 0.2 s hops. A trigger that survived its transition would
    // send Idle back to Hop and raise the count above 1.
    Run(1);
    EXPECT_EQ(Count("Landed"), 1);
    EXPECT_FALSE(animator.IsTriggerSet(Animator::StringToHash("Go")));
    EXPECT_EQ(State(), "Idle");

    // A trigger set where no transition reads it waits for one that does.
    animator.SetTrigger("Go");
    Run(0.1f);
    ASSERT_EQ(State(), "Hop");
    // Hop has no transition on Go, so this second trigger stays set until Idle is back and then
    // starts another hop. Together with the one under way, that takes the count from 1 to 3.
    animator.SetTrigger("Go");
    Run(1);
    EXPECT_EQ(Count("Landed"), 3);
    EXPECT_EQ(State(), "Idle");
}

// Steps of 1/16 s keep the clip times exact, so the exit-time moments are sharp.
constexpr float Sixteenth = 0.0625f;

TEST_F(AnimatorTest, ExitTimeHoldsTheTransitionAndTheCrossFadeBlendsBothStates) {
    // This transition needs both its exit time and Flag. Flag stays false throughout, so passing
    // the halfway point of A must not take it.
    AnimatorTransition early = To("Other", {AnimatorCondition::BoolEquals("Flag", true)});
    early.exitTime = 0.5f;
    Play({Layer("Base", {ClipState("A", Clip("A", 0.5f), {early, AtExit("B", 1, 0.2f)}),
                         ClipState("B", Clip("B", 1, true)), ClipState("Other", Clip("Other", 1, true))})});
    Steps(8, Sixteenth);  // A reaches its end
    EXPECT_EQ(State(), "A");
    EXPECT_FALSE(animator.IsInTransition(0));

    Steps(1, Sixteenth);  // the fade starts at the next update
    ASSERT_TRUE(animator.IsInTransition(0));
    EXPECT_EQ(animator.GetNextStateInfo(0).name, "B");
    // The update that starts the fade also advances it: one step of 0.0625 s in a 0.2 s fade gives
    // 0.3125. B's weight is the same 0.3125, and A keeps the remaining 0.6875.
    EXPECT_FLOAT_EQ(animator.GetTransitionProgress(0), Sixteenth / 0.2f);
    std::vector<Engine::AnimatorClipSample> samples;
    animator.GetClipSamples(0, samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].clip->name, "A");
    EXPECT_FLOAT_EQ(samples[0].time, 0.5f);  // a finished clip holds its last pose
    EXPECT_FLOAT_EQ(samples[0].weight + samples[1].weight, 1);
    EXPECT_FLOAT_EQ(samples[1].weight, animator.GetTransitionProgress(0));

    // Four fade steps make 0.25 s, past the 0.2 s duration, so B is now the current state. Its
    // time counts from the start of the fade, not from its end.
    Steps(3, Sixteenth);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(State(), "B");
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime,
                    4 * Sixteenth);  // B played during the fade
}

TEST_F(AnimatorTest, ExitTimeWaitsEvenWhenTheConditionAlreadyHolds) {
    AnimatorTransition half = To("Other", {AnimatorCondition::BoolEquals("Flag", true)});
    half.exitTime = 0.5f;
    Play({Layer("Base",
                {ClipState("A", Clip("A", 1, true), {half}), ClipState("Other", Clip("Other", 1, true))})});
    animator.SetBool("Flag", true);
    // Eight steps bring A to exactly 0.5 of its 1 s clip. The exit time is tested before an update
    // advances the clip, so the ninth step is the one that leaves.
    Steps(8, Sixteenth);
    EXPECT_EQ(State(), "A");
    Steps(1, Sixteenth);
    EXPECT_EQ(State(), "Other");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateAndRestartsItselfOnlyWhenAllowed) {
    // The first pass ends with a Go that no transition has consumed. The second relies on Play to
    // start parameters and states afresh, otherwise that trigger could lead to Hurt before Walk is
    // checked.
    for (const bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "may restart itself" : "may not restart itself");
        AnimatorLayer layer =
            Layer("Base", {ClipState("Idle", Clip("Idle", 1, true),
                                     {To("Walk", {AnimatorCondition::BoolEquals("Flag", true)})}),
                           ClipState("Walk", Clip("Walk", 1, true)),
                           ClipState("Hurt", Clip("Hurt", 1), {AtExit("Idle")})});
        AnimatorTransition hurt = To("Hurt", {AnimatorCondition::Trigger("Go")});
        hurt.canTransitionToSelf = toSelf;
        // The transition belongs to the layer, not to a state: Walk has none of its own, yet Go
        // must take it to Hurt.
        layer.anyStateTransitions = {hurt};
        Play({layer});

        animator.SetBool("Flag", true);
        Run(0.1f, 0.05f);
        ASSERT_EQ(State(), "Walk");
        animator.SetTrigger("Go");
        Run(0.5f, 0.05f);
        ASSERT_EQ(State(), "Hurt");
        animator.SetTrigger("Go");
        Run(0.1f, 0.05f);
        EXPECT_EQ(State(), "Hurt");
        const float time = animator.GetCurrentStateInfo(0).normalizedTime;
        // Hurt has played ten steps of 0.05 s, 0.5 in all, when Go is set again. Two more steps
        // give 0.6 if it runs on, or 0.1 if it restarted. Its clip lasts 1 s, so normalized time
        // equals seconds.
        EXPECT_NEAR(time, toSelf ? 0.1f : 0.6f, 1e-4f);
    }
}

TEST_F(AnimatorTest, LayerWeightsAreClampedGateEventsAndComeBackOnRebind) {
    Play({Layer("Base", {ClipState("Idle", Clip("Idle", 1, true))}),
          Layer("Upper", {ClipState("Wave", Clip("Wave", 0.5f, true, {{0.1f, "Wave"}}))}, 0)});
    Listen("Wave");
    EXPECT_EQ(animator.GetLayerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Upper"), 1);
    EXPECT_EQ(animator.GetLayerIndex("Missing"), -1);

    Run(1);
    EXPECT_EQ(Count("Wave"), 0);  // a silent layer still plays, but calls nothing
    // Normalized time is not wrapped at the end of a loop: 1 s of a 0.5 s clip reads as 2.
    EXPECT_NEAR(animator.GetCurrentStateInfo(1).normalizedTime, 2, 1e-3f);

    animator.SetLayerWeight(1, 2);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1);
    Run(1);
    // The second run covers 1 s to 2 s of play, which passes the event at 1.1 and 1.6. The silent
    // passes at 0.1 and 0.6 are not made up for later.
    EXPECT_EQ(Count("Wave"), 2);
    animator.SetLayerWeight(1, -3);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0);

    animator.SetLayerWeight(1, 0.7f);
    animator.Rebind();
    // Rebind goes back to the layer's default weight of 0, not to the 0.7 set last.
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0);
}

// step is the length of one update, seconds the whole run, and expected the number of event passes
// within it.
struct EventCase {
    const char* name;
    float step;
    float seconds;
    int expected;
};

class AnimatorEventTest : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

// A looping 0.5 s clip with an event at 0.2 s: passes at 0.2, 0.7, 1.2, ...
TEST_P(AnimatorEventTest, LoopingClipEventFiresOncePerPassWhateverTheStep) {
    const EventCase& c = GetParam();
    Play({Layer("Base", {ClipState("Loop", Clip("Loop", 0.5f, true, {{0.2f, "Step"}}))})});
    std::vector<float> times;
    // The listener stores the clock itself rather than text, so each call can be compared with the
    // time its pass was due.
    animator.AddEventListener("Step", [&] { times.push_back(clock); });
    Run(c.seconds, c.step);
    // This has to be fatal: the loop below indexes times up to the expected count.
    ASSERT_EQ(static_cast<int>(times.size()), c.expected);
    // Each call comes in the update that reaches its pass.
    for (int pass = 0; pass < c.expected; ++pass) {
        const float due = 0.2f + 0.5f * static_cast<float>(pass);
        EXPECT_GE(times[pass], due - 1e-4f);
        EXPECT_LT(times[pass], due + c.step + 1e-4f);
    }
}

// With 0.3 s steps, the updates end at 0.3, 0.6 and 0.9: the first passes 0.2, the second nothing,
// the third 0.7. The single 1.3 s step must call the listener three times, for 0.2, 0.7 and 1.2.
INSTANTIATE_TEST_SUITE_P(Steps, AnimatorEventTest,
                         ::testing::Values(EventCase{"SmallFrames", 1.0f / 60.0f, 1.0f, 2},
                                           EventCase{"FramesLongerThanTheGap", 0.3f, 0.9f, 2},
                                           EventCase{"OneFrameOverThreePasses", 1.3f, 1.3f, 3}),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AnimatorTest, NonLoopingClipEventsFireOnceIncludingOneAtTheStart) {
    // The events sit on both edges of the clip: time 0 must count as passed by the first update,
    // and 0.5 as reached although the clip stops there.
    Play({Layer("Base", {ClipState("Once", Clip("Once", 0.5f, false, {{0, "Begin"}, {0.5f, "End"}}))})});
    Listen("Begin");
    Listen("End");
    animator.Update(5);  // far past the end in one step
    // A finished clip still gets updates, and these must not call End again.
    Run(1);
    EXPECT_EQ(Count("Begin"), 1);
    EXPECT_EQ(Count("End"), 1);
}

TEST_F(AnimatorTest, BoolFlippedAndRestoredBetweenUpdatesStillLeavesAndReentersTheState) {
    Play({Layer("Base", {ClipState("Empty", Clip("Empty", 1, true),
                                   {To("Act", {AnimatorCondition::BoolEquals("Flag", true)})}),
                         ClipState("Act", Clip("Act", 0.5f, false, {{0.05f, "Release"}}),
                                   {To("Empty", {AnimatorCondition::BoolEquals("Flag", false)})})})});
    Listen("Release");
    animator.SetBool("Flag", true);
    Run(0.5f);
    ASSERT_EQ(Count("Release"), 1);

    // Stopped and started again before the animator saw the stop.
    animator.SetBool("Flag", false);
    // At the next update Flag reads true, just as before, so looking at its current value alone
    // would keep Act running. The animator has to notice the false in between, leave for Empty and
    // enter Act anew, which calls Release again.
    animator.SetBool("Flag", true);
    Run(0.5f);
    EXPECT_EQ(Count("Release"), 2);
    EXPECT_EQ(State(), "Act");
}

TEST_F(AnimatorTest, RebindReturnsToDefaultsEvenFromInsideAnEvent) {
    Play({Layer("Base",
                {ClipState("Idle", Clip("Idle", 1, true), {To("Busy", {AnimatorCondition::Trigger("Go")})}),
                 ClipState("Busy", Clip("Busy", 1, true, {{0.1f, "Reset"}, {0.1f, "After"}}))})},
         {{"Flag", AnimatorParameterType::Bool, 0, true},
          {"Level", AnimatorParameterType::Float, 2, false},
          {"Go", AnimatorParameterType::Trigger, 0, false}});
    animator.SetTrigger("Go");
    animator.Update(0.05f);
    // Moves each parameter away from its default, so that the rebind has something to undo.
    animator.SetBool("Flag", false);
    animator.SetFloat("Level", 9);
    animator.SetTrigger("Go");
    ASSERT_EQ(State(), "Busy");

    // Both events are due at 0.1, with Reset listed first. The update from 0.05 to 0.15 reaches
    // the two together, and the rebind must drop the one still waiting.
    animator.AddEventListener("Reset", [&] { animator.Rebind(); });
    Listen("After");
    animator.Update(0.1f);
    EXPECT_EQ(Count("After"), 0);  // the rebind ended that update
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0);
    EXPECT_TRUE(animator.GetBool("Flag"));
    EXPECT_FLOAT_EQ(animator.GetFloat("Level"), 2);
    EXPECT_FALSE(animator.IsTriggerSet(Animator::StringToHash("Go")));
}

TEST_F(AnimatorTest, BlendStateMixesClipsByItsParameterAndPlaysAtTheSpeedParameter) {
    AnimatorState run;
    run.name = "Run";
    // The second value of each motion is its threshold on the blend parameter: Walk alone at 0,
    // Sprint alone at 10.
    run.motions = {{Clip("Walk", 1, true), 0}, {Clip("Sprint", 0.5f, true), 10}};
    run.blendParameter = "Level";
    run.speedParameter = "Rate";
    Play({Layer("Base", {run})}, {{"Level", AnimatorParameterType::Float, 5, false},
                                  {"Rate", AnimatorParameterType::Float, 2, false}});

    std::vector<Engine::AnimatorClipSample> samples;
    animator.GetClipSamples(0, samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_FLOAT_EQ(samples[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(samples[1].weight, 0.5f);
    // The state's length is blended as well: half of 1 s plus half of 0.5 s is 0.75 s.
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).length, 0.75f);

    // At Rate 2, 0.75 s of updates plays 1.5 s of a 0.75 s state, hence two passes.
    animator.Update(0.75f);  // one pass at speed 2 is 0.375 s
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 2, 1e-5f);

    animator.SetFloat("Level", 25);  // beyond the last threshold: that clip alone
    // Emptied first, so that the size below counts the clips of this call alone.
    samples.clear();
    animator.GetClipSamples(0, samples);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].clip->name, "Sprint");
}

TEST_F(AnimatorTest, EventsWithoutListenerAreReportedOnceAndOwnedListenersDieWithTheirOwner) {
    Play({Layer("Base", {ClipState("Loop", Clip("Loop", 0.5f, true, {{0.1f, "Tick"}}))})});
    // Tick is passed at 0.1 and 0.6 with nobody listening, but just one warning is allowed.
    Run(1);
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "\"Tick\" has no listener"), 1);

    Engine::SceneObject& owner = test.scene.CreateObject("Owner");
    int calls = 0;
    // Passing an owner ties the listener's life to that object. The local counter hides the
    // fixture's list of the same name.
    animator.AddEventListener("Tick", owner, [&] { ++calls; });
    Run(0.5f);
    EXPECT_EQ(calls, 1);
    test.scene.Destroy(owner);
    test.RunFrame();
    // Read after the frame, since that frame also advances the animator. The following second
    // passes Tick twice, and neither may reach the dead owner's listener.
    const int before = calls;
    Run(1);
    EXPECT_EQ(calls, before);
}

TEST_F(AnimatorTest, FrameTicksAdvanceByScaledTime) {
    Play({Layer("Base", {ClipState("Loop", Clip("Loop", 1, true))})});
    test.scene.GetTime().SetTimeScale(0.5f);
    // Sixty frames at half speed move a 1 s clip to its middle. Run is not used here because it
    // calls Update directly and would bypass the time scale.
    test.RunFrames(60);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
}

}  // namespace
