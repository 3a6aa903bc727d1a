/*
 * Checks a controller's data and gathers every problem it finds as a readable line, without
 * stopping at the first. Validate wraps the controller in a temporary Checker and calls Run, which
 * walks the parameters, then each layer with its any-state transitions and its states, passing
 * down a growing text that says where it is. The check methods report through Fail, which appends
 * to one shared list, so messages come out in walking order. The controller is not changed, and an
 * empty result means that no check failed.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <string_view>

#include "engine/anim/Animator.h"

namespace Engine {
namespace {

const AnimatorParameter* FindParameter(const AnimatorController& controller, std::string_view name) {
    for (const AnimatorParameter& parameter : controller.parameters) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

bool HasState(const AnimatorLayer& layer, std::string_view name) {
    return std::any_of(layer.states.begin(), layer.states.end(),
                       [&](const AnimatorState& state) { return state.name == name; });
}

std::string_view TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Greater and Less both fall to the default and want a float, since they compare with a numeric
// threshold. A new mode that reads another type needs its own case here, or its conditions would
// be checked as float ones.
AnimatorParameterType TypeFor(AnimatorCondition::Mode mode) {
    switch (mode) {
        case AnimatorCondition::Mode::BoolEquals:
            return AnimatorParameterType::Bool;
        case AnimatorCondition::Mode::Trigger:
            return AnimatorParameterType::Trigger;
        default:
            return AnimatorParameterType::Float;
    }
}

class Checker {
public:
    explicit Checker(const AnimatorController& controller) : _controller(controller) {}

    void Fail(const std::string& where, const std::string& reason) {
        _errors.push_back("Animator controller \"" + _controller.name + "\": " + where + ": " + reason);
    }

    // Adds at most one problem. The missing parameter is handled first, because the type test
    // reads through the pointer.
    void CheckFloatParameter(const std::string& where, const std::string& field, const std::string& name) {
        const AnimatorParameter* parameter = FindParameter(_controller, name);
        if (!parameter) {
            Fail(where, field + " \"" + name + "\" is not a parameter");
        } else if (parameter->type != AnimatorParameterType::Float) {
            Fail(where, field + " \"" + name + "\" is a " + std::string(TypeName(parameter->type)) +
                            ", not a float");
        }
    }

    void CheckTransition(const AnimatorLayer& layer, const AnimatorTransition& transition,
                         const std::string& where, bool fromAnyState) {
        if (!HasState(layer, transition.destination)) {
            Fail(where, "destination \"" + transition.destination + "\" is not a state of the layer");
        }
        // With neither, nothing would hold the transition back: an empty condition list has no
        // condition that can fail.
        if (transition.conditions.empty() && !transition.exitTime) {
            Fail(where, "needs a condition or an exit time");
        }
        // An any-state transition with only an exit time passes the test above and is caught here.
        // An exit time is measured on one source state, which such a transition does not have.
        if (fromAnyState && transition.exitTime) Fail(where, "an any-state transition has no exit time");
        if (transition.exitTime && *transition.exitTime < 0) Fail(where, "exit time is negative");
        if (transition.duration < 0) Fail(where, "duration is negative");
        for (const AnimatorCondition& condition : transition.conditions) {
            const AnimatorParameter* parameter = FindParameter(_controller, condition.parameter);
            const AnimatorParameterType wanted = TypeFor(condition.mode);
            if (!parameter) {
                Fail(where, "condition on \"" + condition.parameter + "\", which is not a parameter");
            } else if (parameter->type != wanted) {
                Fail(where, "condition on \"" + condition.parameter + "\" needs a " +
                                std::string(TypeName(wanted)) + ", the parameter is a " +
                                std::string(TypeName(parameter->type)));
            }
        }
    }

    void CheckState(const AnimatorState& state, const std::string& where) {
        if (state.speed < 0) Fail(where, "speed is negative");
        if (!state.speedParameter.empty())
            CheckFloatParameter(where, "speed parameter", state.speedParameter);
        // The blend parameter is needed, and looked up, only from two clips on. With one clip or
        // none its name is not checked, even when it is set.
        if (state.motions.size() > 1) {
            if (state.blendParameter.empty()) {
                Fail(where, "blends several clips but names no blend parameter");
            } else {
                CheckFloatParameter(where, "blend parameter", state.blendParameter);
            }
        }
        for (std::size_t i = 0; i < state.motions.size(); ++i) {
            const AnimationClip& clip = state.motions[i].clip;
            const std::string clipWhere = where + ", clip \"" + clip.name + "\"";
            // Written as a negated comparison so that a NaN duration fails too; a test for
            // duration <= 0 would be false for NaN and let it pass.
            if (!(clip.duration > 0)) Fail(clipWhere, "duration must be above 0");
            // Thresholds must rise strictly: 0, 0.5, 0.5 fails at the third clip. Equal neighbours
            // would leave no span between them to blend over.
            if (i > 0 && state.motions[i].threshold <= state.motions[i - 1].threshold) {
                Fail(clipWhere, "blend thresholds must ascend");
            }
            for (const AnimationEvent& event : clip.events) {
                if (event.function.empty()) Fail(clipWhere, "an event names no function");
                // Both ends are included: in a clip of 1 second, events at 0 and at 1 pass and one
                // at 1.2 fails.
                if (event.time < 0 || event.time > clip.duration) {
                    Fail(clipWhere, "event \"" + event.function + "\" lies outside the clip");
                }
            }
        }
    }

    std::vector<std::string> Run() {
        for (std::size_t i = 0; i < _controller.parameters.size(); ++i) {
            const AnimatorParameter& parameter = _controller.parameters[i];
            const std::string where = "parameter \"" + parameter.name + "\"";
            if (parameter.name.empty()) Fail("parameter " + std::to_string(i), "has no name");
            // Compares each parameter with those before it, so a clashing pair is reported once,
            // at the later one. Different names with the same hash are refused as well, because
            // the Animator takes parameters by that id and could not tell the two apart.
            for (std::size_t j = 0; j < i; ++j) {
                const AnimatorParameter& earlier = _controller.parameters[j];
                if (earlier.name == parameter.name) {
                    Fail(where, "is declared twice");
                } else if (Animator::StringToHash(earlier.name) == Animator::StringToHash(parameter.name)) {
                    Fail(where, "hashes to the same id as \"" + earlier.name + "\"; rename one");
                }
            }
        }
        if (_controller.layers.empty()) Fail("layers", "there are none");
        for (std::size_t l = 0; l < _controller.layers.size(); ++l) {
            const AnimatorLayer& layer = _controller.layers[l];
            const std::string where = "layer \"" + layer.name + "\"";
            for (std::size_t k = 0; k < l; ++k) {
                if (_controller.layers[k].name == layer.name) Fail(where, "is declared twice");
            }
            if (layer.defaultWeight < 0 || layer.defaultWeight > 1)
                Fail(where, "default weight is outside 0..1");
            if (layer.states.empty()) Fail(where, "has no states");
            if (!layer.defaultState.empty() && !HasState(layer, layer.defaultState)) {
                Fail(where, "default state \"" + layer.defaultState + "\" is not a state of the layer");
            }
            for (std::size_t t = 0; t < layer.anyStateTransitions.size(); ++t) {
                CheckTransition(layer, layer.anyStateTransitions[t],
                                where + ", any-state transition " + std::to_string(t), true);
            }
            for (std::size_t s = 0; s < layer.states.size(); ++s) {
                const AnimatorState& state = layer.states[s];
                const std::string stateWhere = where + ", state \"" + state.name + "\"";
                for (std::size_t k = 0; k < s; ++k) {
                    if (layer.states[k].name == state.name) Fail(stateWhere, "is declared twice");
                }
                CheckState(state, stateWhere);
                for (std::size_t t = 0; t < state.transitions.size(); ++t) {
                    CheckTransition(layer, state.transitions[t],
                                    stateWhere + ", transition " + std::to_string(t), false);
                }
            }
        }
        // Moves the list out, which a plain return would not do for a member. The list is spent
        // afterwards, so a Checker serves for one Run.
        return std::move(_errors);
    }

private:
    // A reference, not a copy, so the controller must outlive the Checker. Validate keeps to this
    // by using the Checker within one expression.
    const AnimatorController& _controller;
    std::vector<std::string> _errors;
};

}  // namespace

std::vector<std::string> AnimatorController::Validate() const {
    return Checker(*this).Run();
}

}  // namespace Engine
