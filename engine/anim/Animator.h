#pragma once
// Animator: plays an AnimatorController on a scene object. The game sets parameters (by ids
// hashed once from their names) and layer weights; the renderer poses from the state, time and
// clip samples of each layer; clip events call the code registered with AddEventListener.
//
// Each frame tick (after the game's own frame ticks: ExecutionOrder 1000), by the scaled frame
// time, every layer
//   1. fires the first transition whose conditions hold (any-state transitions first, then the
//      current state's, in declaration order), unless a cross-fade is already running; firing
//      consumes the triggers it tested;
//   2. advances its state (and, during a cross-fade, the state it fades into) and calls the
//      events of every clip time passed, once per pass, even when one frame jumps over several;
//   3. ends a cross-fade whose time is up.
// NOTE: a bool that was set to a value at any moment since the last update counts as having
// that value for the next update's conditions, so a quick false-then-true flip between two
// updates is never lost (a throw released and started again in one frame plays again).
// Events of a layer whose weight is 0 are not called. An event with no listener is reported
// once per function.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

// Where one layer's state machine stands.
struct AnimatorStateInfo {
    int nameHash = 0;
    // Valid while the controller stays set; empty when there is no such state.
    std::string_view name;
    // Passes since the state was entered: the fraction is the position in a looping clip; a
    // non-looping clip holds its last pose from 1 on.
    float normalizedTime = 0;
    // Seconds of one pass at speed 1 (blended clips mix their durations by weight).
    float length = 0;
    // Playback speed, the speed parameter included.
    float speed = 0;
    bool loop = false;

    [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

// One clip the renderer blends into a layer's pose: `weight` within the layer (cross-fade and
// blend weights multiplied); the layer's own weight is GetLayerWeight.
struct AnimatorClipSample {
    const AnimationClip* clip = nullptr;
    float time = 0;
    float weight = 0;
};

class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    // The id of a parameter or state name (32-bit FNV-1a); the same on every run and machine.
    [[nodiscard]] static constexpr int StringToHash(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // Plays `controller` from its default states with default parameters. A controller that
    // fails Validate is refused: its problems are logged as errors and the animator stays empty.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const AnimatorController* GetController() const;

    // Parameters. Unknown ids and wrong kinds are reported once per id and ignored.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    [[nodiscard]] float GetFloat(int id) const;
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    [[nodiscard]] bool GetBool(int id) const;
    [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    // A trigger stays set until a transition consumes it, ResetTrigger or Rebind.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    [[nodiscard]] bool IsTriggerSet(int id) const;
    [[nodiscard]] bool HasParameter(int id) const;

    // Layers: index 0 is the base; -1 when no layer has that name.
    [[nodiscard]] int GetLayerCount() const { return static_cast<int>(_layers.size()); }
    [[nodiscard]] int GetLayerIndex(std::string_view name) const;
    [[nodiscard]] float GetLayerWeight(int layer) const;
    // Clamped to 0..1.
    void SetLayerWeight(int layer, float weight);

    // States per layer.
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    [[nodiscard]] bool IsInTransition(int layer) const;
    // The state being faded into; empty outside a cross-fade.
    [[nodiscard]] AnimatorStateInfo GetNextStateInfo(int layer) const;
    // 0..1 through the running cross-fade; 0 outside one.
    [[nodiscard]] float GetTransitionProgress(int layer) const;
    // Appends the clips that make the layer's pose now (no allocation once `out` has room).
    void GetClipSamples(int layer, std::vector<AnimatorClipSample>& out) const;

    // Calls `callback` whenever a clip event naming `function` passes.
    EventToken AddEventListener(std::string_view function, std::function<void()> callback);
    // The same, skipped once `owner` is destroyed.
    EventToken AddEventListener(std::string_view function, const Object& owner,
                                std::function<void()> callback);
    void RemoveEventListener(std::string_view function, EventToken token);

    // Back to every layer's default state at time 0, parameters and layer weights to their defaults.
    void Rebind();
    // Advances by `deltaTime` seconds (the frame tick does this with the scaled frame time).
    void Update(float deltaTime);

    [[nodiscard]] int ExecutionOrder() const override { return 1000; }

protected:
    void OnFrameTick() override;

private:
    struct Program;
    struct Parameter {
        int id = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float value = 0;
        bool on = false;
        // Values a bool held since the last update (see the note at the top).
        bool seenTrue = false;
        bool seenFalse = false;
    };
    struct LayerRun {
        float weight = 1;
        int state = 0;
        float time = 0;
        bool fresh = true;  // events at time 0 still due
        int next = -1;
        float nextTime = 0;
        bool nextFresh = true;
        float elapsed = 0;
        float duration = 0;
    };
    struct Listener {
        int hash = 0;
        std::string function;
        Event<> event;
    };

    [[nodiscard]] const Parameter* Find(int id, AnimatorParameterType type) const;
    Parameter* Find(int id, AnimatorParameterType type) {
        return const_cast<Parameter*>(static_cast<const Animator*>(this)->Find(id, type));
    }
    void ReportUnknown(int id, const char* reason) const;
    void ReportMissingListener(int functionHash, std::string_view function);
    Listener& ListenerFor(std::string_view function);
    void EvaluateTransitions(int layer);
    bool Advance(int layer, float deltaTime, unsigned generation);
    bool AdvanceState(int layer, int state, float& time, bool& fresh, float deltaTime, unsigned generation);
    [[nodiscard]] AnimatorStateInfo StateInfo(int layer, int state, float time) const;

    std::shared_ptr<const Program> _program;
    std::vector<Parameter> _parameters;
    std::vector<LayerRun> _layers;
    std::vector<std::unique_ptr<Listener>> _listeners;
    mutable std::vector<int> _reported;
    std::vector<int> _reportedFunctions;
    unsigned _generation = 0;
};

}  // namespace Engine
