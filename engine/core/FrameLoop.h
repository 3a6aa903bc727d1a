#pragma once
// FrameLoop: runs one frame of a scene in the engine's fixed order:
//   1. start pending components (OnFirstFrame)
//   2. physics ticks, 0..n at the fixed step on scaled time; each runs the components'
//      OnPhysicsTick, then the systems by PhysicsOrder (tweens, routines, the physics
//      world step with its trigger and collision notifications)
//   3. input for this frame
//   4. components' OnFrameTick
//   5. systems by FrameOrder (routines waiting a frame or seconds, then frame-time tweens
//      and delayed calls)
//   6. components' OnLateFrameTick
//   7. systems' Render
//   8. end of frame: systems' EndOfFrame (end-of-frame routines), the destroy queue, the retry
//      of a preferences save that found the file busy, frame counter + 1
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace Engine {

// The phases of a frame, in the order they run (the numbered steps above; End holds step 8).
enum class FramePhase {
    StartComponents,
    Physics,
    Input,
    FrameTick,
    FrameSystems,
    LateFrameTick,
    Render,
    End
};
inline constexpr int FramePhaseCount = 8;
// "StartComponents", "Physics", "Input", "FrameTick", "FrameSystems", "LateFrameTick", "Render", "End".
[[nodiscard]] std::string_view FramePhaseName(FramePhase phase);

// Told when each phase of a frame begins and ends (profilers, benchmarks). Physics covers all the
// frame's physics ticks, also when there are none.
class FramePhaseObserver {
public:
    virtual ~FramePhaseObserver() = default;
    virtual void PhaseBegin(FramePhase phase) = 0;
    virtual void PhaseEnd(FramePhase phase) = 0;
};

class FrameLoop {
public:
    explicit FrameLoop(Scene& scene);

    // One frame that took `realDeltaSeconds` of real time.
    void RunFrame(float realDeltaSeconds);
    // `count` frames of a fixed real frame time (headless runs and tests).
    void RunFrames(int count, float realDeltaSeconds = 1.0f / 60.0f);

    [[nodiscard]] Scene& GetScene() const { return _scene; }
    // Physics ticks run by the last frame.
    [[nodiscard]] int LastPhysicsTicks() const { return _lastPhysicsTicks; }
    // nullptr: none (the default; a frame then pays one test per phase). Not owned.
    void SetPhaseObserver(FramePhaseObserver* observer) { _observer = observer; }

private:
    template <class Hook>
    void ForEachActive(Hook hook);
    template <class Hook>
    void ForEachSystem(const std::vector<SceneSystem*>& order, Hook hook);
    void Begin(FramePhase phase) {
        if (_observer) _observer->PhaseBegin(phase);
    }
    void End(FramePhase phase) {
        if (_observer) _observer->PhaseEnd(phase);
    }

    Scene& _scene;
    std::vector<Component*> _scratch;
    std::vector<SceneSystem*> _systemScratch;
    int _lastPhysicsTicks = 0;
    FramePhaseObserver* _observer = nullptr;
};

}  // namespace Engine
