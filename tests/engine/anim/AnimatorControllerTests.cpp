// Controller data checks: each problem is named with the controller, the field and the reason,
// and an animator refuses a controller that has any.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "support/TestScene.h"

namespace {

using Engine::AnimatorCondition;
using Engine::AnimatorController;
using Engine::AnimatorParameterType;

// Idle -> Jump on the trigger "Go", Jump -> Idle at its end; "Wave" on a second layer.
AnimatorController Sound() {
    // The baseline every broken case starts from. It has to validate without a single problem,
    // because each case changes one thing and then expects exactly one message.
    AnimatorController controller;
    controller.name = "Hero";
    // Nothing in this controller reads "Speed"; it is there so that a case can declare the name a
    // second time. "Go" drives the Idle to Jump transition, and being a trigger it also serves the
    // cases that need a parameter of the wrong type.
    controller.parameters = {{"Go", AnimatorParameterType::Trigger, 0, false},
                             {"Speed", AnimatorParameterType::Float, 0, false}};
    Engine::AnimatorLayer base;
    base.name = "Base";
    // The order matters: IdleToJump() and Jump() below reach these states and the transition by
    // index, so a state put in front would make the cases break the wrong thing.
    base.states = {
        {.name = "Idle",
         .motions = {{.clip = {.name = "Idle", .duration = 1, .loop = true}}},
         .transitions = {{.destination = "Jump", .conditions = {AnimatorCondition::Trigger("Go")}}}},
        {.name = "Jump",
         .motions = {{.clip = {.name = "Jump", .duration = 0.5f, .events = {{0.25f, "OnJump"}}}}},
         .transitions = {{.destination = "Idle", .exitTime = 1.0f}}},
    };
    // A second layer with one state and no transitions, so a case can spoil its default state or
    // empty it without disturbing the references within the base layer.
    Engine::AnimatorLayer upper;
    upper.name = "Upper";
    upper.defaultWeight = 0;
    upper.states = {{.name = "Wave", .motions = {{.clip = {.name = "Wave", .duration = 1, .loop = true}}}}};
    controller.layers = {base, upper};
    return controller;
}

// One way to spoil the sound controller. The name becomes part of the test's name, so it must be
// unique in the suite and hold only letters, digits and underscores.
struct BrokenCase {
    const char* name;
    // Edits the controller in place and must cause exactly one problem; a side effect that breaks
    // a second rule fails the case.
    std::function<void(AnimatorController&)> breakIt;
    // A fragment of the message, searched for anywhere in it, so a case may leave out the layer
    // and state in front.
    const char* expected;
};

class ControllerValidationTest : public ::testing::TestWithParam<BrokenCase> {};

TEST(ControllerValidation, SoundControllerHasNoProblems) {
    EXPECT_TRUE(Sound().Validate().empty());
}

TEST_P(ControllerValidationTest, NamesTheFieldAndTheReason) {
    AnimatorController controller = Sound();
    GetParam().breakIt(controller);
    const std::vector<std::string> problems = controller.Validate();
    // Stops the test here, since the checks below index the first problem. The failure text tests
    // for an empty list for the same reason.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem" : problems[0] + " ...");
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the controller's name.
    EXPECT_EQ(problems[0].rfind("Animator controller \"Hero\": ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().expected), std::string::npos) << problems[0];
}

// Refers into the controller passed in, so an edit through it changes that controller; it dangles
// once the layer or state vectors reallocate.
Engine::AnimatorState& Jump(AnimatorController& c) {
    return c.layers[0].states[1];
}
Engine::AnimatorTransition& IdleToJump(AnimatorController& c) {
    return c.layers[0].states[0].transitions[0];
}

INSTANTIATE_TEST_SUITE_P(
    Problems, ControllerValidationTest,
    ::testing::Values(
        BrokenCase{
            "UnknownDestination", [](AnimatorController& c) { IdleToJump(c).destination = "Jmp"; },
            "layer \"Base\", state \"Idle\", transition 0: destination \"Jmp\" is not a state of the layer"},
        BrokenCase{"UnknownConditionParameter",
                   [](AnimatorController& c) { IdleToJump(c).conditions[0].parameter = "Og"; },
                   "condition on \"Og\", which is not a parameter"},
        BrokenCase{
            "ConditionOfTheWrongKind",
            [](AnimatorController& c) { IdleToJump(c).conditions[0] = AnimatorCondition::Greater("Go", 1); },
            "condition on \"Go\" needs a float, the parameter is a trigger"},
        BrokenCase{"TransitionThatCanNeverWait",
                   [](AnimatorController& c) { IdleToJump(c).conditions.clear(); },
                   "needs a condition or an exit time"},
        BrokenCase{"AnyStateWithExitTime",
                   [](AnimatorController& c) {
                       // The destination exists, which leaves the exit time as the one thing to
                       // complain about.
                       c.layers[0].anyStateTransitions = {{.destination = "Jump", .exitTime = 0.5f}};
                   },
                   "any-state transition 0: an any-state transition has no exit time"},
        BrokenCase{"ZeroLengthClip",
                   [](AnimatorController& c) {
                       Jump(c).motions[0].clip.duration = 0;
                       // The event at 0.25 s would lie outside a clip of length 0 and add a second
                       // problem, so it goes too.
                       Jump(c).motions[0].clip.events.clear();
                   },
                   "clip \"Jump\": duration must be above 0"},
        BrokenCase{"EventPastTheClipEnd",
                   [](AnimatorController& c) { Jump(c).motions[0].clip.events[0].time = 0.6f; },
                   "event \"OnJump\" lies outside the clip"},
        BrokenCase{"SpeedParameterNotAFloat", [](AnimatorController& c) { Jump(c).speedParameter = "Go"; },
                   "speed parameter \"Go\" is a trigger, not a float"},
        BrokenCase{"BlendWithoutParameter",
                   [](AnimatorController& c) {
                       // Jump now has two motions and still no blend parameter, which is what
                       // makes the state invalid.
                       Jump(c).motions.push_back({.clip = {.name = "Leap"}, .threshold = 1});
                   },
                   "blends several clips but names no blend parameter"},
        BrokenCase{"DuplicateParameter",
                   [](AnimatorController& c) {
                       // The type differs from the first "Speed", which shows that a repeated name
                       // is enough to be refused.
                       c.parameters.push_back({"Speed", AnimatorParameterType::Bool, 0, false});
                   },
                   "parameter \"Speed\": is declared twice"},
        BrokenCase{"UnknownDefaultState", [](AnimatorController& c) { c.layers[1].defaultState = "Wav"; },
                   "layer \"Upper\": default state \"Wav\" is not a state of the layer"},
        BrokenCase{"EmptyLayer", [](AnimatorController& c) { c.layers[1].states.clear(); },
                   "layer \"Upper\": has no states"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ControllerValidation, AnimatorRefusesABrokenControllerAndSaysWhy) {
    // Has to exist before SetController() is called, because the refusal is read back from this
    // log.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    Engine::Animator& animator = test.scene.CreateObject("Hero").AddComponent<Engine::Animator>();
    AnimatorController broken = Sound();
    IdleToJump(broken).destination = "Jmp";
    animator.SetController(std::make_shared<const AnimatorController>(broken));

    // Refusal leaves the animator with no controller and no layers, rather than with the parts
    // that were valid.
    EXPECT_EQ(animator.GetController(), nullptr);
    EXPECT_EQ(animator.GetLayerCount(), 0);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "destination \"Jmp\""), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "controller \"Hero\" refused"), 1);
    animator.SetTrigger("Go");  // an empty animator ignores the game quietly
    test.RunFrames(3);
    // No text is given, so this counts warnings of any wording, from the refusal through the
    // trigger and the three frames.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning), 0);
}

}  // namespace
