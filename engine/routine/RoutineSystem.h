#pragma once
// RoutineSystem: runs a scene's routines (Routine.h). It resumes routines in three places of the
// frame: inside each physics tick (SystemOrder::PhysicsRoutines), after the components' frame
// ticks (SystemOrder::FrameRoutines, before the frame tweens) and at the end of the frame.
//
// Lifetime rules:
// - A routine started on an inactive object does not start (an error is logged).
// - Deactivating or destroying the owner's object, or destroying the owner, stops its routines:
//   the frames are freed and their locals destroyed at once. Routines whose owner is waiting for
//   destruction (Scene::Destroy) are not resumed again. Disabling the component alone does not
//   stop them.
// - A routine that stops itself, or deactivates its own object, runs on to its next wait and
//   ends there.
// - An exception that escapes a routine is logged (Log::Exception) and ends that routine only.
// Waiting allocates nothing; the lists are reused from frame to frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/routine/Routine.h"

namespace Engine {

// Names one started routine; stays safe to use after the routine or its owner is gone.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // The routine has neither finished nor been stopped.
    [[nodiscard]] bool IsRunning() const;

private:
    friend class RoutineSystem;
    friend void StopRoutine(const RoutineHandle& handle);
    RoutineHandle(Component& owner, std::uint32_t slot, std::uint32_t generation)
        : _owner(&owner), _slot(slot), _generation(generation) {}

    Ref<Component> _owner;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

class RoutineSystem final : public SceneSystem {
public:
    explicit RoutineSystem(Scene& scene);
    ~RoutineSystem() override;

    // Runs the routine at once up to its first wait and keeps it going until it ends. `owner`
    // must belong to this scene.
    RoutineHandle Start(Component& owner, Routine routine);
    // Stops one routine; stopping one that has ended does nothing.
    void Stop(const RoutineHandle& handle);
    // Stops every routine that `owner` started.
    void StopAll(const Component& owner);
    [[nodiscard]] bool IsRunning(const RoutineHandle& handle) const;
    // Routines started and not yet ended, over all owners.
    [[nodiscard]] int RunningCount() const;

private:
    enum class Phase { Physics, Frame, EndOfFrame };

    friend void detail::BeginWait(detail::RoutineState&, std::coroutine_handle<>, detail::WaitKind, double,
                                  detail::KeepWaitingTest, void*);

    [[nodiscard]] int PhysicsOrder() const override { return SystemOrder::PhysicsRoutines; }
    [[nodiscard]] int FrameOrder() const override { return SystemOrder::FrameRoutines; }
    void PhysicsTick() override { RunPass(Phase::Physics); }
    void FrameUpdate() override { RunPass(Phase::Frame); }
    void EndOfFrame() override { RunPass(Phase::EndOfFrame); }
    void ComponentDeactivated(Component& component) override { StopAll(component); }
    void ComponentDestroyed(Component& component) override { StopAll(component); }

    void RunPass(Phase phase);
    // True when the routine's wait is over; false if not (or the test threw and ended it).
    bool IsDue(detail::RoutineState& state, Phase phase);
    void Resume(detail::RoutineState& state);
    void StopState(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void LogException(const detail::RoutineState& state, std::exception_ptr exception) const;
    [[nodiscard]] detail::RoutineState* Find(const RoutineHandle& handle) const;
    // Drops ended routines from the running list once nothing walks it.
    void Compact();

    std::vector<std::unique_ptr<detail::RoutineState>> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<detail::RoutineState*> _running;  // in start order; ended ones until Compact
    std::uint64_t _nextSerial = 1;
    int _walking = 0;
};

// Starts a routine owned by `owner` (see RoutineSystem::Start).
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Stops the routine if it still runs.
void StopRoutine(const RoutineHandle& handle);
// Stops every routine that `owner` started.
void StopAllRoutines(const Component& owner);

}  // namespace Engine
