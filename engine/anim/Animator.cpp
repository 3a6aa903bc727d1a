/*
 * Compiles an animator controller into index-based tables and plays them, layer by layer.
 * SetController() validates and compiles the data, then Rebind() puts parameters and layers at
 * their defaults. Update() first picks transitions for every layer, then advances each layer's
 * current state, and its incoming state during a cross-fade, raising the animation events passed
 * on the way. Getters read the same run state, and GetClipSamples() turns it into weighted clip
 * times. Time is counted in passes through a state, not seconds. A generation counter lets an
 * event callback rebind or replace the controller in the middle of an update.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace Engine {

// The controller with every name resolved to an index, shared by nothing but its animator.
struct Animator::Program {
    // `threshold` is read by the Greater and Less modes and `value` by BoolEquals; a Trigger
    // condition uses neither.
    struct Condition {
        int parameter = 0;
        AnimatorCondition::Mode mode = AnimatorCondition::Mode::BoolEquals;
        float threshold = 0;
        bool value = true;
    };
    // `destination` indexes the states of the transition's own layer, so a transition cannot lead
    // into another layer.
    struct Transition {
        int destination = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;
        bool canTransitionToSelf = false;
    };
    // Positions are relative to the clip's own length, so an event 0.3 s into a 1.5 s clip sits at
    // 0.2, whatever speed or blend the state plays with.
    struct Event {
        float position = 0;  // in passes (time / clip duration)
        int functionHash = 0;
        const std::string* function = nullptr;
    };
    struct Motion {
        const AnimationClip* clip = nullptr;
        float threshold = 0;
        std::vector<Event> events;
    };
    // `blendParameter` and `speedParameter` are indices into the animator's parameters, with -1
    // meaning that none is used.
    struct State {
        const std::string* name = nullptr;
        int hash = 0;
        std::vector<Motion> motions;
        int blendParameter = -1;
        float speed = 1;
        int speedParameter = -1;
        std::vector<Transition> transitions;
    };
    struct Layer {
        const std::string* name = nullptr;
        float defaultWeight = 1;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyState;
    };

    // Keeps the controller alive: the clip, name and function pointers in the tables point into
    // it, so it must live as long as they do.
    std::shared_ptr<const AnimatorController> source;
    std::vector<Layer> layers;
};

namespace {

// Returns -1 when the name is not found. The compiled tables also use -1 for "no parameter", so a
// failed lookup looks the same as an unset one.
int ParameterIndex(const AnimatorController& controller, const std::string& name) {
    for (std::size_t i = 0; i < controller.parameters.size(); ++i) {
        if (controller.parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int StateIndex(const AnimatorLayer& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Which two neighbouring motions a 1D blend mixes, and how far between them it is.
struct BlendPoint {
    int from = 0;
    int to = 0;
    float t = 0;
};

// Converts passes to seconds within the clip. With a 2 s clip, 2.25 passes give 0.5 s when it
// loops, while a clip that does not loop stays at its end, 2 s.
float ClipTime(const AnimationClip& clip, float passes) {
    if (clip.loop) return (passes - std::floor(passes)) * clip.duration;
    return std::clamp(passes, 0.0f, 1.0f) * clip.duration;
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// Everything belonging to the old controller is dropped before the new one is checked, so a null
// or refused controller leaves the animator with none. Event listeners are kept and serve the next
// controller too.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    ++_generation;
    _program.reset();
    _parameters.clear();
    _layers.clear();
    _reported.clear();
    _reportedFunctions.clear();
    if (!controller) return;

    // Must come before compiling: the steps below do not check the lookups for -1, and playback
    // uses the results directly as indices.
    const std::vector<std::string> problems = controller->Validate();
    if (!problems.empty()) {
        for (const std::string& problem : problems) Log::Error(problem);
        Log::Error("Animator on \"" + GetSceneObject().GetName() + "\": controller \"" + controller->name +
                   "\" refused");
        return;
    }

    auto program = std::make_shared<Program>();
    const AnimatorController& data = *controller;
    program->source = controller;
    // Shared by any-state and ordinary transitions. A missing exit time is stored as a flag, since
    // 0 is itself a usable exit time.
    auto compileTransition = [&](const AnimatorLayer& layer, const AnimatorTransition& transition) {
        Program::Transition compiled;
        compiled.destination = StateIndex(layer, transition.destination);
        compiled.hasExitTime = transition.exitTime.has_value();
        compiled.exitTime = transition.exitTime.value_or(0);
        compiled.duration = transition.duration;
        compiled.canTransitionToSelf = transition.canTransitionToSelf;
        for (const AnimatorCondition& condition : transition.conditions) {
            compiled.conditions.push_back({ParameterIndex(data, condition.parameter), condition.mode,
                                           condition.threshold, condition.value});
        }
        return compiled;
    };
    for (const AnimatorLayer& layer : data.layers) {
        Program::Layer compiled;
        compiled.name = &layer.name;
        compiled.defaultWeight = layer.defaultWeight;
        // An empty default name selects the layer's first state.
        compiled.defaultState = layer.defaultState.empty() ? 0 : StateIndex(layer, layer.defaultState);
        for (const AnimatorTransition& transition : layer.anyStateTransitions) {
            compiled.anyState.push_back(compileTransition(layer, transition));
        }
        for (const AnimatorState& state : layer.states) {
            Program::State compiledState;
            compiledState.name = &state.name;
            compiledState.hash = StringToHash(state.name);
            compiledState.speed = state.speed;
            compiledState.speedParameter =
                state.speedParameter.empty() ? -1 : ParameterIndex(data, state.speedParameter);
            // A state with one motion or none has nothing to blend, so its blend parameter is not
            // looked up.
            compiledState.blendParameter =
                state.motions.size() > 1 ? ParameterIndex(data, state.blendParameter) : -1;
            for (const BlendMotion& motion : state.motions) {
                Program::Motion compiledMotion{&motion.clip, motion.threshold, {}};
                for (const AnimationEvent& event : motion.clip.events) {
                    compiledMotion.events.push_back(
                        {event.time / motion.clip.duration, StringToHash(event.function), &event.function});
                }
                compiledState.motions.push_back(std::move(compiledMotion));
            }
            for (const AnimatorTransition& transition : state.transitions) {
                compiledState.transitions.push_back(compileTransition(layer, transition));
            }
            compiled.states.push_back(std::move(compiledState));
        }
        program->layers.push_back(std::move(compiled));
    }
    _program = std::move(program);
    // Keeps the order of the controller's parameters: compiled conditions and Rebind() both rely
    // on the same index meaning the same parameter in the two lists.
    for (const AnimatorParameter& parameter : data.parameters) {
        _parameters.push_back({StringToHash(parameter.name), parameter.type, 0, false, false, false});
    }
    _layers.resize(_program->layers.size());
    Rebind();
}

const AnimatorController* Animator::GetController() const {
    return _program ? _program->source.get() : nullptr;
}

// --- parameters ---

const Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) const {
    // Without a controller the lookup fails silently; with one, an unknown id or a wrong type is
    // logged. The setters then do nothing and the getters return 0 or false.
    if (!_program) return nullptr;
    for (const Parameter& parameter : _parameters) {
        if (parameter.id != id) continue;
        if (parameter.type == type) return &parameter;
        ReportUnknown(id, "is of another kind");
        return nullptr;
    }
    ReportUnknown(id, "does not exist");
    return nullptr;
}

// Logs once per id, whatever the reason, until SetController() clears the list; otherwise a bad id
// used every frame would flood the log. Needs a compiled program, which Find() has already
// checked. The name is searched for by hash, and the bare number is shown when no parameter
// matches.
void Animator::ReportUnknown(int id, const char* reason) const {
    if (std::find(_reported.begin(), _reported.end(), id) != _reported.end()) return;
    auto& reported = const_cast<std::vector<int>&>(_reported);
    reported.push_back(id);
    std::string name = std::to_string(id);
    for (const AnimatorParameter& parameter : _program->source->parameters) {
        if (StringToHash(parameter.name) == id) name = "\"" + parameter.name + "\"";
    }
    Log::Warning("Animator on \"" + GetSceneObject().GetName() + "\": parameter " + name + " " + reason);
}

void Animator::SetFloat(int id, float value) {
    if (Parameter* parameter = Find(id, AnimatorParameterType::Float)) parameter->value = value;
}

float Animator::GetFloat(int id) const {
    const Parameter* parameter = Find(id, AnimatorParameterType::Float);
    return parameter ? parameter->value : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    Parameter* parameter = Find(id, AnimatorParameterType::Bool);
    if (!parameter) return;
    // The seen flags remember both values set since the last update. Setting true and then false
    // before Update() leaves `on` false, yet a condition waiting for true still holds once, so a
    // short pulse is not lost.
    parameter->on = value;
    (value ? parameter->seenTrue : parameter->seenFalse) = true;
}

bool Animator::GetBool(int id) const {
    const Parameter* parameter = Find(id, AnimatorParameterType::Bool);
    return parameter && parameter->on;
}

// The trigger stays set until a transition that uses it fires, or until ResetTrigger() or Rebind()
// clears it.
void Animator::SetTrigger(int id) {
    if (Parameter* parameter = Find(id, AnimatorParameterType::Trigger)) parameter->on = true;
}

void Animator::ResetTrigger(int id) {
    if (Parameter* parameter = Find(id, AnimatorParameterType::Trigger)) parameter->on = false;
}

bool Animator::IsTriggerSet(int id) const {
    const Parameter* parameter = Find(id, AnimatorParameterType::Trigger);
    return parameter && parameter->on;
}

// Compares the id only, not the type, and logs nothing, so it can be used to probe for optional
// parameters.
bool Animator::HasParameter(int id) const {
    return std::any_of(_parameters.begin(), _parameters.end(),
                       [id](const Parameter& parameter) { return parameter.id == id; });
}

// --- layers and states ---

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (*_program->layers[i].name == name) return i;
    }
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    assert(layer >= 0 && layer < GetLayerCount() && "Animator layer index out of range");
    if (layer < 0 || layer >= GetLayerCount()) return 0;
    return _layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    assert(layer >= 0 && layer < GetLayerCount() && "Animator layer index out of range");
    if (layer < 0 || layer >= GetLayerCount()) return;
    // NaN needs its own case because std::clamp would let it through: every comparison with it is
    // false.
    _layers[layer].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

namespace {

// The pair of neighbouring motions a 1D blend mixes at `value`, clamped at both ends.
template <class Motions>
BlendPoint Blend(const Motions& motions, float value) {
    const int count = static_cast<int>(motions.size());
    // The count is tested first, so `front()` is not reached for a state without motions.
    if (count <= 1 || value <= motions.front().threshold) return {0, 0, 0};
    if (value >= motions.back().threshold) return {count - 1, count - 1, 0};
    // The search needs no bounds check, because `value` is already known to lie below the last
    // threshold. With thresholds 0, 2 and 6 and a value of 3 it stops at i = 1, and t becomes (3 -
    // 2) / 4 = 0.25.
    int i = 0;
    while (motions[i + 1].threshold <= value) ++i;
    // Above zero even when neighbouring thresholds are equal, since the search stops at a pair
    // with the lower threshold at or below `value` and the upper one above it.
    const float span = motions[i + 1].threshold - motions[i].threshold;
    return {i, i + 1, (value - motions[i].threshold) / span};
}

// The weights of the two blended motions add up to 1; at the clamped ends a single motion takes
// all of it.
float MotionWeight(const BlendPoint& blend, int motion) {
    if (blend.from == blend.to) return motion == blend.from ? 1.0f : 0.0f;
    if (motion == blend.from) return 1 - blend.t;
    if (motion == blend.to) return blend.t;
    return 0;
}

}  // namespace

// Does not check its indices; the public getters do that before calling. `normalizedTime` is not
// wrapped, so 2.5 means halfway through the third pass.
AnimatorStateInfo Animator::StateInfo(int layer, int state, float time) const {
    const Program::State& data = _program->layers[layer].states[state];
    const float blendValue = data.blendParameter >= 0 ? _parameters[data.blendParameter].value : 0.0f;
    const BlendPoint blend = Blend(data.motions, blendValue);
    AnimatorStateInfo info;
    info.nameHash = data.hash;
    info.name = *data.name;
    info.normalizedTime = time;
    // A negative speed parameter counts as 0: it can stop the state but not reverse it.
    info.speed = data.speed *
                 (data.speedParameter >= 0 ? std::max(0.0f, _parameters[data.speedParameter].value) : 1.0f);
    if (data.motions.empty()) {
        info.length = 1;  // an empty state still passes time, so exit times work on it
    } else {
        for (int i = 0; i < static_cast<int>(data.motions.size()); ++i) {
            // The state's length is the weighted mean of its clips, so blended motions share one
            // clock and stay in step. Clips of 1.0 s and 0.6 s at t = 0.25 give 0.75 + 0.15 = 0.9
            // s per pass.
            info.length += MotionWeight(blend, i) * data.motions[i].clip->duration;
        }
        info.loop = data.motions[blend.from].clip->loop;
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= GetLayerCount()) return {};
    return StateInfo(layer, _layers[layer].state, _layers[layer].time);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < GetLayerCount() && _layers[layer].next >= 0;
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    return StateInfo(layer, _layers[layer].next, _layers[layer].nextTime);
}

float Animator::GetTransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0;
    const LayerRun& run = _layers[layer];
    // The division is sound because a transition with a duration of 0 or less is applied at once
    // and never becomes a cross-fade.
    return std::clamp(run.elapsed / run.duration, 0.0f, 1.0f);
}

// Appends to `out` without clearing it, so a caller can gather several layers in one list. The
// layer's own weight is not included in the sample weights.
void Animator::GetClipSamples(int layer, std::vector<AnimatorClipSample>& out) const {
    if (layer < 0 || layer >= GetLayerCount()) return;
    const LayerRun& run = _layers[layer];
    const float progress = GetTransitionProgress(layer);
    auto add = [&](int state, float time, float share) {
        const Program::State& data = _program->layers[layer].states[state];
        const float blendValue = data.blendParameter >= 0 ? _parameters[data.blendParameter].value : 0.0f;
        const BlendPoint blend = Blend(data.motions, blendValue);
        for (int i = 0; i < static_cast<int>(data.motions.size()); ++i) {
            // With a cross-fade at 0.25 and an incoming blend at t = 0.4, the incoming state's
            // motions get 0.15 and 0.10, and the outgoing state shares out the other 0.75.
            const float weight = share * MotionWeight(blend, i);
            if (weight <= 0) continue;
            const AnimationClip& clip = *data.motions[i].clip;
            out.push_back({&clip, ClipTime(clip, time), weight});
        }
    };
    add(run.state, run.time, 1 - progress);
    if (run.next >= 0) add(run.next, run.nextTime, progress);
}

// --- events ---

Animator::Listener& Animator::ListenerFor(std::string_view function) {
    // Finds the entry for a function or creates it, so a listener can be added before any
    // controller that uses the name. The hash is a quick first test; the string comparison settles
    // collisions.
    const int hash = StringToHash(function);
    for (const auto& listener : _listeners) {
        if (listener->hash == hash && listener->function == function) return *listener;
    }
    // Allocated separately so that its address stays valid when the list grows, which can happen
    // while its own event is being raised.
    auto listener = std::make_unique<Listener>();
    listener->hash = hash;
    listener->function = std::string(function);
    _listeners.push_back(std::move(listener));
    return *_listeners.back();
}

EventToken Animator::AddEventListener(std::string_view function, std::function<void()> callback) {
    return ListenerFor(function).event.Subscribe(std::move(callback));
}

EventToken Animator::AddEventListener(std::string_view function, const Object& owner,
                                      std::function<void()> callback) {
    return ListenerFor(function).event.Subscribe(owner, std::move(callback));
}

void Animator::RemoveEventListener(std::string_view function, EventToken token) {
    ListenerFor(function).event.Unsubscribe(token);
}

// Warns once per function until SetController() clears the list; Rebind() does not clear it.
void Animator::ReportMissingListener(int functionHash, std::string_view function) {
    if (std::find(_reportedFunctions.begin(), _reportedFunctions.end(), functionHash) !=
        _reportedFunctions.end()) {
        return;
    }
    _reportedFunctions.push_back(functionHash);
    Log::Warning("Animator on \"" + GetSceneObject().GetName() + "\": animation event \"" +
                 std::string(function) + "\" has no listener");
}

// --- playback ---

void Animator::Rebind() {
    // Tells an update that is under way that the state it was working on is gone.
    ++_generation;
    if (!_program) return;
    const AnimatorController& data = *_program->source;
    for (std::size_t i = 0; i < _parameters.size(); ++i) {
        Parameter& parameter = _parameters[i];
        parameter.value = data.parameters[i].defaultFloat;
        // Triggers have no default and start unset.
        parameter.on = parameter.type == AnimatorParameterType::Bool && data.parameters[i].defaultBool;
        parameter.seenTrue = parameter.seenFalse = false;
    }
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        // Also discards any running cross-fade, and the layer weight goes back to the controller's
        // default.
        _layers[i] = LayerRun{};
        _layers[i].weight = _program->layers[i].defaultWeight;
        _layers[i].state = _program->layers[i].defaultState;
    }
}

void Animator::OnFrameTick() {
    Update(GetScene().GetTime().DeltaTime());
}

void Animator::Update(float deltaTime) {
    // Written as a negated comparison so that NaN is rejected along with negative steps. Zero is
    // accepted and still evaluates transitions.
    if (!_program || !(deltaTime >= 0)) return;
    const unsigned generation = _generation;
    // All layers choose their transitions before any of them advances, so no event callback can
    // change a parameter halfway through the choice. A trigger used up by one layer is already
    // unset for the layers after it.
    for (int layer = 0; layer < GetLayerCount(); ++layer) EvaluateTransitions(layer);
    // Values set from here on (event callbacks included) count for the next update.
    for (Parameter& parameter : _parameters) parameter.seenTrue = parameter.seenFalse = false;
    for (int layer = 0; layer < GetLayerCount(); ++layer) {
        if (!Advance(layer, deltaTime, generation)) return;
    }
}

void Animator::EvaluateTransitions(int layer) {
    LayerRun& run = _layers[layer];
    if (run.next >= 0) return;  // a running cross-fade is not interrupted
    const Program::Layer& data = _program->layers[layer];

    // All conditions must hold; a transition without conditions holds at once, leaving only its
    // exit time, if it has one, to delay it.
    auto holds = [&](const Program::Transition& transition) {
        for (const Program::Condition& condition : transition.conditions) {
            const Parameter& parameter = _parameters[condition.parameter];
            switch (condition.mode) {
                case AnimatorCondition::Mode::BoolEquals:
                    if (parameter.on != condition.value &&
                        !(condition.value ? parameter.seenTrue : parameter.seenFalse)) {
                        return false;
                    }
                    break;
                case AnimatorCondition::Mode::Greater:
                    if (!(parameter.value > condition.threshold)) return false;
                    break;
                case AnimatorCondition::Mode::Less:
                    if (!(parameter.value < condition.threshold)) return false;
                    break;
                case AnimatorCondition::Mode::Trigger:
                    if (!parameter.on) return false;
                    break;
            }
        }
        return true;
    };
    // Triggers are cleared only here, once the whole transition has been accepted, so a transition
    // that fails on another condition does not use them up.
    auto fire = [&](const Program::Transition& transition) {
        for (const Program::Condition& condition : transition.conditions) {
            if (condition.mode == AnimatorCondition::Mode::Trigger)
                _parameters[condition.parameter].on = false;
        }
        // An instant change replaces the current state, and the same update then advances the new
        // one by the full time step.
        if (transition.duration <= 0) {
            run.state = transition.destination;
            run.time = 0;
            run.fresh = true;
            return;
        }
        // The outgoing state remains the current one, and keeps playing, until the cross-fade has
        // run its duration.
        run.next = transition.destination;
        run.nextTime = 0;
        run.nextFresh = true;
        run.elapsed = 0;
        run.duration = transition.duration;
    };

    // Any-state transitions take priority over the state's own, and their exit time is not
    // consulted. At most one transition fires per layer and update, the first in list order that
    // holds.
    for (const Program::Transition& transition : data.anyState) {
        if (transition.destination == run.state && !transition.canTransitionToSelf) continue;
        if (holds(transition)) return fire(transition);
    }
    for (const Program::Transition& transition : data.states[run.state].transitions) {
        // `run.time` keeps counting across loops, so an exit time of 0.9 is still met at 1.3
        // passes, not just in the last tenth of each pass.
        if (transition.hasExitTime && run.time < transition.exitTime) continue;
        if (holds(transition)) return fire(transition);
    }
}

// Returns false when an event callback has rebound the animator; the caller must then stop, since
// the layer data has been reset or replaced.
bool Animator::Advance(int layer, float deltaTime, unsigned generation) {
    // Works on copies, written back only on success. A callback that calls Rebind() would
    // otherwise have its fresh start overwritten with the old state's time.
    float time = _layers[layer].time;
    bool fresh = _layers[layer].fresh;
    if (!AdvanceState(layer, _layers[layer].state, time, fresh, deltaTime, generation)) return false;
    _layers[layer].time = time;
    _layers[layer].fresh = fresh;
    if (_layers[layer].next < 0) return true;

    time = _layers[layer].nextTime;
    fresh = _layers[layer].nextFresh;
    if (!AdvanceState(layer, _layers[layer].next, time, fresh, deltaTime, generation)) return false;
    LayerRun& run = _layers[layer];
    run.nextTime = time;
    run.nextFresh = fresh;
    // Counted in seconds of the update's time step, so the states' speeds do not shorten or
    // lengthen the cross-fade.
    run.elapsed += deltaTime;
    // The incoming state becomes the current one with the time it has already played, so its
    // motion goes on without a jump.
    if (run.elapsed >= run.duration) {
        run.state = run.next;
        run.time = run.nextTime;
        run.fresh = run.nextFresh;
        run.next = -1;
    }
    return true;
}

// Moves one state forward and raises the events it passes, motion by motion and in list order
// rather than sorted by time. `time` and `fresh` are updated before any callback runs.
bool Animator::AdvanceState(int layer, int state, float& time, bool& fresh, float deltaTime,
                            unsigned generation) {
    const Program::State& data = _program->layers[layer].states[state];
    const AnimatorStateInfo info = StateInfo(layer, state, time);
    const float from = time;
    // Seconds become passes: a step of 0.1 s at speed 2 in a state 0.5 s long adds 0.4.
    const float to = time + deltaTime * info.speed / info.length;
    const bool inclusive = fresh;
    time = to;
    fresh = fresh && to == from;
    if (data.motions.empty()) return true;

    const float blendValue = data.blendParameter >= 0 ? _parameters[data.blendParameter].value : 0.0f;
    const BlendPoint blend = Blend(data.motions, blendValue);
    for (int m = 0; m < static_cast<int>(data.motions.size()); ++m) {
        // Motions that do not contribute to the blend raise no events; when two are mixed, each
        // raises its own.
        if (MotionWeight(blend, m) <= 0) continue;
        const Program::Motion& motion = data.motions[m];
        for (const Program::Event& event : motion.events) {
            // How many passes of this event lie in (from, to], or [from, to] on entering the state.
            long first, last;
            if (motion.clip->loop) {
                // A long step can cover several passes. For an event at 0.5 and a step from 0.4 to
                // 1.6, first is floor(-0.1) + 1 = 0 and last is floor(1.1) = 1, so it is raised
                // twice.
                first = inclusive ? static_cast<long>(std::ceil(from - event.position))
                                  : static_cast<long>(std::floor(from - event.position)) + 1;
                // Matters for an event at the very end of a clip: on entry at time 0 with position
                // 1, ceil(0 - 1) gives pass -1, which would raise the event at the start.
                first = std::max(first, 0L);
                last = static_cast<long>(std::floor(to - event.position));
            } else {
                // Time runs on past 1 for a clip that does not loop, but each event position is
                // crossed just once.
                const bool due =
                    (inclusive ? from <= event.position : from < event.position) && event.position <= to;
                first = 0;
                last = due ? 0 : -1;
            }
            for (long pass = first; pass <= last; ++pass) {
                // Tested on every pass because a callback may set the layer's weight to 0, which
                // silences the events that remain.
                if (_layers[layer].weight <= 0) break;
                const Listener* listener = nullptr;
                // Looked up again for each pass, as the previous callback may have added
                // listeners. ListenerFor() is not used here because it would create an entry for
                // every function nobody listens to.
                for (const auto& candidate : _listeners) {
                    if (candidate->hash == event.functionHash && candidate->function == *event.function) {
                        listener = candidate.get();
                    }
                }
                if (!listener || listener->event.SubscriberCount() == 0) {
                    ReportMissingListener(event.functionHash, *event.function);
                    break;
                }
                listener->event.Raise();
                // A callback that rebinds or swaps the controller ends this update.
                if (_generation != generation) return false;
            }
        }
    }
    return true;
}

}  // namespace Engine
