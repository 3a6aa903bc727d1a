/*
 * Keeps started coroutines in reusable slots and resumes them when the wait they suspended on is
 * due. Start takes over the coroutine frame and runs it to its first wait, which BeginWait writes
 * into the shared RoutineState; RunPass later tests that record through IsDue and calls Resume.
 * Endings go through Finish, which frees the frame and bumps the slot's generation so old handles
 * stop matching. Resumed code may start or stop routines, so entries leave the running list in
 * Compact, which does nothing during a walk.
 */
#include "engine/routine/RoutineSystem.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {
// Frame times are floats summed into doubles; a wait of exactly n frames must not slip by one.
constexpr double TimeEpsilon = 1e-6;

RoutineSystem* SystemOf(const Component& owner) {
    return owner.GetScene().FindSystem<RoutineSystem>();
}
}  // namespace

// Called from await_suspend while Resume is still on the stack. It stores the innermost coroutine
// as current, so the next Resume enters there and not at the root.
void detail::BeginWait(RoutineState& state, std::coroutine_handle<> at, WaitKind kind, double seconds,
                       KeepWaitingTest test, void* wait) {
    RoutineSystem& system = *state.system;
    Time& time = system.GetScene().GetTime();
    state.current = at;
    state.kind = kind;
    // Waits are numbered in order. If a pass begins at serial 7, a wait numbered 6 may be due in
    // it, while one set during the pass gets 7 or more and is skipped.
    state.serial = system._nextSerial++;
    state.test = test;
    state.wait = wait;
    state.frame = time.FrameCount();
    if (kind == WaitKind::Seconds) state.until = time.TimeSinceStart() + seconds;
    if (kind == WaitKind::RealtimeSeconds) state.until = time.RealtimeSinceStartup() + seconds;
}

bool RoutineHandle::IsRunning() const {
    Component* owner = _owner.Get();
    if (!owner) return false;
    const RoutineSystem* system = SystemOf(*owner);
    return system && system->IsRunning(*this);
}

RoutineSystem::RoutineSystem(Scene& scene) : SceneSystem(scene) {
    // Slots for as many routines at once as a busy race runs, made now: a new high in the middle of
    // a race would otherwise ask the heap. Handed out lowest first, as slots made on demand are.
    constexpr std::uint32_t ReadySlots = 64;
    _running.reserve(ReadySlots);
    _slots.reserve(ReadySlots);
    _freeSlots.reserve(ReadySlots);
    for (std::uint32_t slot = 0; slot < ReadySlots; ++slot) {
        _slots.push_back(std::make_unique<detail::RoutineState>());
        _slots.back()->slot = slot;
    }
    // Pushed as 63 down to 0, so the first pop_back yields slot 0.
    for (std::uint32_t slot = ReadySlots; slot > 0; --slot) _freeSlots.push_back(slot - 1);
}

RoutineSystem::~RoutineSystem() {
    // Owners stop their routines as the scene destroys them; this frees any left over.
    for (auto& state : _slots) {
        if (state->alive) Finish(*state);
    }
}

// A refused start returns an empty handle, and the by-value parameter frees the unrun frame on the
// way out.
RoutineHandle RoutineSystem::Start(Component& owner, Routine routine) {
    assert(routine.IsValid() && "starting a routine that was already started or awaited");
    assert(&owner.GetScene() == &GetScene() && "starting a routine on another scene's component");
    if (!routine.IsValid()) return {};
    if (!owner.GetSceneObject().IsActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because the object '" + owner.GetSceneObject().GetName() +
                   "' is inactive");
        return {};
    }

    detail::RoutineState* state;
    if (!_freeSlots.empty()) {
        state = _slots[_freeSlots.back()].get();
        _freeSlots.pop_back();
    } else {
        _slots.push_back(std::make_unique<detail::RoutineState>());
        state = _slots.back().get();
        state->slot = static_cast<std::uint32_t>(_slots.size() - 1);
    }
    // Emptying the parameter passes ownership to the state; otherwise its destructor would free a
    // frame that is still in use.
    Routine::Handle root = std::exchange(routine._handle, {});
    // Must precede Resume, because the awaiters made in the body read this pointer.
    root.promise().state = state;
    state->system = this;
    state->owner = &owner;
    state->root = root;
    state->current = root;
    state->kind = detail::WaitKind::None;
    state->alive = true;
    state->running = false;
    state->stopRequested = false;
    _running.push_back(state);

    // Taken before the body runs, since a body that finishes without waiting reaches Finish inside
    // Resume. A handle made with generation 1 then faces generation 2 and correctly reports not
    // running.
    RoutineHandle handle(owner, state->slot, state->generation);
    Resume(*state);
    return handle;
}

void RoutineSystem::Stop(const RoutineHandle& handle) {
    if (detail::RoutineState* state = Find(handle)) StopState(*state);
}

void RoutineSystem::StopAll(const Component& owner) {
    // Holds off Compact so entries don't shift under the index. It is a counter because a resumed
    // routine may call StopAll in the middle of a pass.
    ++_walking;
    // By index: stopping runs destructors of locals, which may start routines.
    for (size_t i = 0; i < _running.size(); ++i) {
        detail::RoutineState& state = *_running[i];
        if (state.alive && state.owner == &owner) StopState(state);
    }
    --_walking;
    Compact();
}

bool RoutineSystem::IsRunning(const RoutineHandle& handle) const {
    const detail::RoutineState* state = Find(handle);
    return state && !state->stopRequested;
}

int RoutineSystem::RunningCount() const {
    return static_cast<int>(std::count_if(
        _running.begin(), _running.end(),
        [](const detail::RoutineState* state) { return state->alive && !state->stopRequested; }));
}

void RoutineSystem::RunPass(Phase phase) {
    // Waits set from here on (by the routines this pass resumes or starts) wait for a later pass.
    const std::uint64_t passSerial = _nextSerial;
    ++_walking;
    for (size_t i = 0; i < _running.size(); ++i) {
        detail::RoutineState& state = *_running[i];
        if (!state.alive || state.running || state.serial >= passSerial) continue;
        // A routine whose owner is about to be destroyed is freed without running any more of its
        // body.
        if (state.owner->IsDestroyRequested()) {
            Finish(state);
            continue;
        }
        if (IsDue(state, phase)) Resume(state);
    }
    --_walking;
    Compact();
}

// In the physics and end-of-frame phases the kind alone decides, because RunPass has already
// filtered out waits set during the pass.
bool RoutineSystem::IsDue(detail::RoutineState& state, Phase phase) {
    using detail::WaitKind;
    const Time& time = GetScene().GetTime();
    switch (phase) {
        case Phase::Physics:
            return state.kind == WaitKind::PhysicsTick;
        case Phase::EndOfFrame:
            return state.kind == WaitKind::EndOfFrame;
        case Phase::Frame:
            break;
    }
    switch (state.kind) {
        case WaitKind::NextFrame:
            // The serial check isn't enough here: a wait set in frame 12 before the frame pass
            // begins must still hold until frame 13.
            return time.FrameCount() > state.frame;
        case WaitKind::Seconds:
            // With until at 10.5, a clock that has summed to 10.4999995 counts as due rather than
            // costing another frame.
            return time.TimeSinceStart() + TimeEpsilon >= state.until;
        case WaitKind::RealtimeSeconds:
            return time.RealtimeSinceStartup() + TimeEpsilon >= state.until;
        case WaitKind::Condition:
            try {
                return !state.test(state.wait);
            } catch (...) {
                // Logged before Finish clears the owner that the message names. Returning false
                // keeps RunPass from resuming the freed frame.
                LogException(state, std::current_exception());
                Finish(state);
                return false;
            }
        default:
            return false;
    }
}

void RoutineSystem::Resume(detail::RoutineState& state) {
    // The old wait is cleared first, as the object it points to lives in the frame and can end
    // once the body moves on.
    state.kind = detail::WaitKind::None;
    state.test = nullptr;
    state.wait = nullptr;
    state.running = true;
    // Returns when the innermost routine waits or the root ends; moves between nested routines
    // happen inside this call.
    state.current.resume();
    state.running = false;

    // The root is stored without its promise type, so the typed handle is rebuilt to read its
    // exception.
    auto root = Routine::Handle::from_address(state.root.address());
    if (root.done()) {
        // An exception from a nested routine gets here only if the outer ones let it escape. It is
        // read before Finish destroys the promise holding it.
        if (root.promise().exception) LogException(state, root.promise().exception);
        Finish(state);
    } else if (state.stopRequested) {
        Finish(state);
    }
}

void RoutineSystem::StopState(detail::RoutineState& state) {
    if (!state.alive) return;
    // A running routine cannot free its own frame; it ends at its next wait.
    if (state.running) {
        state.stopRequested = true;
        return;
    }
    Finish(state);
}

void RoutineSystem::Finish(detail::RoutineState& state) {
    assert(state.alive && !state.running);
    // Mark it ended first: the locals' destructors may stop or start routines.
    state.alive = false;
    state.stopRequested = false;
    // Makes outstanding handles to this slot stale before the slot can be reused.
    ++state.generation;
    state.owner = nullptr;
    state.kind = detail::WaitKind::None;
    state.test = nullptr;
    state.wait = nullptr;
    state.current = {};
    // Nested frames go too, since an outer frame holds the Routine it awaits. The member is
    // emptied before destructors run.
    std::exchange(state.root, {}).destroy();
    Compact();
}

void RoutineSystem::LogException(const detail::RoutineState& state, std::exception_ptr exception) const {
    std::string reason = "unknown exception";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    const std::string owner = state.owner ? state.owner->GetSceneObject().GetName() : std::string("?");
    Log::Exception("Routine on '" + owner + "' ended by an exception: " + reason);
}

// A slot index alone may name a later routine, so the generation must match as well.
detail::RoutineState* RoutineSystem::Find(const RoutineHandle& handle) const {
    if (handle._slot >= _slots.size()) return nullptr;
    detail::RoutineState* state = _slots[handle._slot].get();
    const bool same = state->alive && state->generation == handle._generation && handle._owner.IsValid();
    return same ? state : nullptr;
}

void RoutineSystem::Compact() {
    if (_walking > 0) return;
    std::erase_if(_running, [this](detail::RoutineState* state) {
        if (state->alive) return false;
        // A slot becomes free only as its entry leaves the list, so a reused state can't be listed
        // twice.
        _freeSlots.push_back(state->slot);
        return true;
    });
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return owner.GetScene().GetSystem<RoutineSystem>().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    Component* owner = handle._owner.Get();
    if (RoutineSystem* system = owner ? SystemOf(*owner) : nullptr) system->Stop(handle);
}

void StopAllRoutines(const Component& owner) {
    if (RoutineSystem* system = SystemOf(owner)) system->StopAll(owner);
}

}  // namespace Engine
