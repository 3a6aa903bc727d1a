/*
 * Builds the character's animator controller as plain data: a base layer for running, falling,
 * hits and finish moods, and a throw layer beside it. States, transitions and parameters refer to
 * each other by name, so a name changed in one place must change wherever it is used. Gameplay
 * writes the parameters, the transitions and the run blend read them, and two clip events report
 * the kunai's release and the get-up back to the game. The small helpers below build the pieces
 * that recur.
 */
#include "game/characters/CharacterAnimator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

using Engine::AnimatorCondition;
using Engine::AnimatorController;
using Engine::AnimatorLayer;
using Engine::AnimatorParameter;
using Engine::AnimatorParameterType;
using Engine::AnimatorState;
using Engine::AnimatorTransition;
using namespace CharacterAnimation;

namespace {

// The bool default is fixed to false, so a throw is never running at the start. The float default
// matters for "Fever", which passes 1 to make "Run" play at its normal pace until something sets
// the factor.
AnimatorParameter Parameter(const char* name, AnimatorParameterType type, float defaultFloat = 0) {
    return {name, type, defaultFloat, false};
}

// A celebration or sorrow: reachable from any state, looping until the next level's rebind.
AnimatorTransition FinishTransition(const char* trigger) {
    // The trigger's name doubles as the destination state's name, so the "Dance" trigger leads to
    // the state called "Dance". Changing the parameter constant without the matching LoopState
    // name breaks that link.
    return {.destination = trigger, .conditions = {AnimatorCondition::Trigger(trigger)}, .duration = 0.2f};
}

// The state has no transitions of its own; it can be left through the layer's any-state
// transitions, such as a hit.
AnimatorState LoopState(const char* name, float duration) {
    return {.name = name, .motions = {{.clip = {.name = name, .duration = duration, .loop = true}}}};
}

// No condition is set, just the exit time of 1, so the state plays its clip to the end before it
// blends back into "Run".
AnimatorTransition BackToRun(float blend) {
    return {.destination = "Run", .exitTime = 1.0f, .duration = blend};
}

}  // namespace

// The release time decides both where the OnShoot event sits and how long the throw clip is, so
// that the event always lies inside the clip. With the default 0.2 the length is max(0.5, 0.3) =
// 0.5 s; with 0.45 it grows to max(0.5, 0.55) = 0.55 s.
AnimatorController BuildCharacterAnimatorController(float throwReleaseTime) {
    assert(throwReleaseTime >= 0 && "the throw's release time cannot be negative");
    // With asserts compiled out a bad value still gets here. The negated comparison also catches
    // NaN, for which every comparison is false, and turns it into 0 just like a negative time.
    if (!(throwReleaseTime >= 0)) throwReleaseTime = 0;
    // The clip runs on a little past the release so the follow-through shows.
    const float throwDuration = std::max(ThrowClipDuration, throwReleaseTime + 0.1f);

    // "Fall" is entered from "Run" or from itself, while "GetHit" and the moods are reachable from
    // any state. "GetHit" may re-enter itself, and its get-up event sits at the clip's very end,
    // so a restarted reaction reports the get-up after the new hit's full length. A "Speed" of 12
    // lies midway between the run threshold 8 and the sprint threshold 16.
    AnimatorLayer base{
        .name = BaseLayer,
        .defaultState = "Run",
        .states =
            {
                {.name = "Run",
                 .motions = {{.clip = {.name = "Idle", .duration = 2.0f, .loop = true}, .threshold = 0},
                             {.clip = {.name = "Run", .duration = 0.7f, .loop = true},
                              .threshold = RunBlendSpeed},
                             {.clip = {.name = "Sprint", .duration = 0.55f, .loop = true},
                              .threshold = SprintBlendSpeed}},
                 .blendParameter = SpeedParameter,
                 .speedParameter = FeverParameter,
                 .transitions = {{.destination = "Fall",
                                  .conditions = {AnimatorCondition::Trigger(FallParameter)},
                                  .duration = 0.05f}}},
                {.name = "Fall",
                 .motions = {{.clip = {.name = "Fall", .duration = FallClipDuration}}},
                 .transitions = {{.destination = "Fall",
                                  .conditions = {AnimatorCondition::Trigger(FallParameter)}},
                                 BackToRun(0.2f)}},
                {.name = "GetHit",
                 .motions = {{.clip = {.name = "GetHit",
                                       .duration = GetHitClipDuration,
                                       .events = {{GetHitClipDuration, GetUpEvent}}}}},
                 .transitions = {BackToRun(0.2f)}},
                LoopState("Dance", 1.6f),
                LoopState("Sad1", 2.0f),
                LoopState("Sad2", 2.4f),
            },
        .anyStateTransitions =
            {
                {.destination = "GetHit",
                 .conditions = {AnimatorCondition::Trigger(GetHitParameter)},
                 .duration = 0.1f,
                 .canTransitionToSelf = true},
                FinishTransition(DanceParameter),
                FinishTransition(Sad1Parameter),
                FinishTransition(Sad2Parameter),
            },
    };

    // The throw switches in and out at once: the layer's weight, not a cross-fade, blends it in,
    // and the release must come exactly `throwReleaseTime` after the throw starts.
    AnimatorLayer throwLayer{
        .name = ThrowLayer,
        .defaultWeight = 0,
        .defaultState = "Empty",
        .states =
            {
                {.name = "Empty",
                 .transitions = {{.destination = "Throw",
                                  .conditions = {AnimatorCondition::BoolEquals(ThrowParameter, true)}}}},
                {.name = "Throw",
                 .motions = {{.clip = {.name = "Throw",
                                       .duration = throwDuration,
                                       .events = {{throwReleaseTime, ShootEvent}}}}},
                 .transitions = {{.destination = "Empty",
                                  .conditions = {AnimatorCondition::BoolEquals(ThrowParameter, false)}}}},
            },
    };

    // Each parameter that a condition, the run blend or the run's pace names above has to be
    // declared in this list.
    return AnimatorController{
        .name = "Character",
        .parameters =
            {
                Parameter(ThrowParameter, AnimatorParameterType::Bool),
                Parameter(SpeedParameter, AnimatorParameterType::Float),
                Parameter(FallParameter, AnimatorParameterType::Trigger),
                Parameter(GetHitParameter, AnimatorParameterType::Trigger),
                Parameter(DanceParameter, AnimatorParameterType::Trigger),
                Parameter(Sad1Parameter, AnimatorParameterType::Trigger),
                Parameter(Sad2Parameter, AnimatorParameterType::Trigger),
                Parameter(FeverParameter, AnimatorParameterType::Float, 1),
            },
        .layers = {std::move(base), std::move(throwLayer)},
    };
}
