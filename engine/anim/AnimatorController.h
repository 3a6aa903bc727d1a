#pragma once
// AnimatorController: the data of an animation state machine (parameters, layers, states with
// their clips, transitions, clip events). It is plain data, built in code with designated
// initialisers and shared by every Animator that plays it; the Animator resolves names to
// indices once, when the controller is set.
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class AnimatorParameterType { Float, Bool, Trigger };

// A named value the game sets and the transitions read.
struct AnimatorParameter {
    std::string name{};
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

// A call into the game's code when a clip passes `time` (seconds from the clip's start).
struct AnimationEvent {
    float time = 0;
    std::string function{};
};

// One animation: how long it lasts at speed 1, whether it loops, and its events.
struct AnimationClip {
    std::string name{};
    float duration = 1;
    bool loop = false;
    std::vector<AnimationEvent> events{};
};

// A clip inside a state; `threshold` places it on the blend parameter's axis.
struct BlendMotion {
    AnimationClip clip{};
    float threshold = 0;
};

// What a transition asks of one parameter.
struct AnimatorCondition {
    enum class Mode { BoolEquals, Greater, Less, Trigger };
    Mode mode = Mode::BoolEquals;
    std::string parameter{};
    float threshold = 0;
    bool value = true;

    [[nodiscard]] static AnimatorCondition BoolEquals(std::string parameter, bool value) {
        return {Mode::BoolEquals, std::move(parameter), 0, value};
    }
    [[nodiscard]] static AnimatorCondition Greater(std::string parameter, float threshold) {
        return {Mode::Greater, std::move(parameter), threshold, true};
    }
    [[nodiscard]] static AnimatorCondition Less(std::string parameter, float threshold) {
        return {Mode::Less, std::move(parameter), threshold, true};
    }
    // Holds while the trigger is set; firing the transition consumes it.
    [[nodiscard]] static AnimatorCondition Trigger(std::string parameter) {
        return {Mode::Trigger, std::move(parameter), 0, true};
    }
};

// A way out of a state (or out of any state). It fires when every condition holds and, with an
// exit time, once the source state's normalized time has reached it (1 = the end of one pass).
struct AnimatorTransition {
    std::string destination{};
    std::vector<AnimatorCondition> conditions{};
    std::optional<float> exitTime{};
    // Cross-fade time in seconds; 0 switches at once.
    float duration = 0;
    // Any-state transitions only: may restart the state that is already playing.
    bool canTransitionToSelf = false;
};

// A state: no motion (an empty state of an override layer), one clip, or clips blended along a
// float parameter (thresholds ascending). The playback speed is `speed`, times the float
// parameter `speedParameter` when one is named.
struct AnimatorState {
    std::string name{};
    std::vector<BlendMotion> motions{};
    std::string blendParameter{};
    float speed = 1;
    std::string speedParameter{};
    std::vector<AnimatorTransition> transitions{};
};

// A state machine with a weight; layers above the first override it by their weight.
struct AnimatorLayer {
    std::string name{};
    float defaultWeight = 1;
    // Empty: the first state.
    std::string defaultState{};
    std::vector<AnimatorState> states{};
    std::vector<AnimatorTransition> anyStateTransitions{};
};

struct AnimatorController {
    std::string name{};
    std::vector<AnimatorParameter> parameters{};
    std::vector<AnimatorLayer> layers{};

    // Every problem that makes part of the controller unusable, each naming the controller, the
    // field and the reason. Empty when the controller is sound.
    [[nodiscard]] std::vector<std::string> Validate() const;
};

}  // namespace Engine
