#pragma once
// Routine: a C++20 coroutine that runs across frames, driven by the scene's RoutineSystem.
//
//   Routine Blink(Renderer* renderer) {
//       renderer->SetVisible(false);
//       co_await WaitForSeconds(0.2f);
//       renderer->SetVisible(true);
//   }
//   RoutineHandle blink = StartRoutine(*this, Blink(renderer));   // from a component
//
// Starting runs the body at once up to its first wait. A routine belongs to a component: it
// stops (its frame freed, locals destroyed, nothing after the wait run) when that component's
// object is deactivated or destroyed, or when it is stopped (RoutineSystem.h).
//
// What a routine can co_await, and where it resumes in the frame:
//   WaitForSeconds(s)          game (scaled) time; a time scale of 0 holds it     frame routines
//   WaitForSecondsRealtime(s)  real time, ignores the time scale                  frame routines
//   WaitForNextFrame()         the next frame                                     frame routines
//   WaitUntil(condition)       the first check at which condition() is true       frame routines
//   WaitWhile(condition)       the first check at which condition() is false      frame routines
//   a CustomWait               the first check at which KeepWaiting() is false    frame routines
//   WaitForPhysicsTick()       the next physics tick's routine phase              physics routines
//   WaitForEndOfFrame()        after this frame's late ticks and rendering        end of frame
//   another Routine            when the inner routine finishes (at once, in the same phase)
// Conditions are tested when awaited (already met: the routine goes straight on), then once per
// frame. A wait never resumes in the same pass of the system that set it.
//
// NOTE: a coroutine copies its parameters into its frame but keeps references as references, so
// pass by value (or pointers to scene things that outlive it). For the same reason a capturing
// lambda must not itself be the coroutine: its captures die with the lambda object.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/Memory.h"
#include "engine/routine/Coroutine.h"

namespace Engine {

class Component;
class RoutineSystem;

// Seconds of game time: stands still while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;
};
// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    float seconds;
};
// Resume in the next frame's routine phase.
struct WaitForNextFrame {};
// Resume in the routine phase of the next physics tick (before the physics world steps).
struct WaitForPhysicsTick {};
// Resume at the end of this frame, after the late frame ticks and rendering.
struct WaitForEndOfFrame {};

// A waiting condition of one's own: the routine waits while KeepWaiting() is true.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    [[nodiscard]] virtual bool KeepWaiting() const = 0;
};

// Wait until condition() returns true.
template <class Condition>
class WaitUntil {
public:
    explicit WaitUntil(Condition condition) : _condition(std::move(condition)) {}
    [[nodiscard]] bool KeepWaiting() { return !_condition(); }

private:
    Condition _condition;
};

// Wait as long as condition() returns true.
template <class Condition>
class WaitWhile {
public:
    explicit WaitWhile(Condition condition) : _condition(std::move(condition)) {}
    [[nodiscard]] bool KeepWaiting() { return static_cast<bool>(_condition()); }

private:
    Condition _condition;
};

namespace detail {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    PhysicsTick,
    EndOfFrame,
    Seconds,
    RealtimeSeconds,
    Condition
};
using KeepWaitingTest = bool (*)(void* wait);

// One started routine as the system tracks it; shared by the routines nested inside it.
struct RoutineState {
    RoutineSystem* system = nullptr;
    Component* owner = nullptr;
    std::coroutine_handle<> root;     // owned: destroying it frees the nested frames too
    std::coroutine_handle<> current;  // the innermost routine, the one to resume
    WaitKind kind = WaitKind::None;
    std::uint64_t serial = 0;  // when the wait was set, so a pass skips waits set during it
    int frame = 0;
    double until = 0;
    KeepWaitingTest test = nullptr;
    void* wait = nullptr;  // the awaited condition, alive in the coroutine frame while suspended
    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
};

// Records the wait the routine suspends on (RoutineSystem.cpp).
void BeginWait(RoutineState& state, std::coroutine_handle<> at, WaitKind kind, double seconds,
               KeepWaitingTest test = nullptr, void* wait = nullptr);

class WaitAwaiter;
class NestedAwaiter;
struct FinalAwaiter;

}  // namespace detail

// The return type of a routine coroutine. It owns the coroutine until StartRoutine or an
// enclosing routine's co_await takes it; one that is never started is freed unrun.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // False once started or awaited (or moved from).
    [[nodiscard]] bool IsValid() const { return static_cast<bool>(_handle); }

private:
    friend class RoutineSystem;
    friend class detail::NestedAwaiter;

    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) std::exchange(_handle, {}).destroy();
    }

    Handle _handle;
};

namespace detail {

// Suspends on one of the waits above unless it is a condition that already holds.
class WaitAwaiter {
public:
    WaitAwaiter(RoutineState* state, WaitKind kind, double seconds, KeepWaitingTest test = nullptr,
                void* wait = nullptr)
        : _state(state), _kind(kind), _seconds(seconds), _test(test), _wait(wait) {
        assert(state && "a routine must be started with StartRoutine before it can wait");
        assert(seconds == seconds && "waiting NaN seconds");
    }
    bool await_ready() const {
        if (_state->stopRequested) return false;
        return _kind == WaitKind::Condition && !_test(_wait);
    }
    void await_suspend(std::coroutine_handle<> at) const {
        BeginWait(*_state, at, _kind, _seconds, _test, _wait);
    }
    void await_resume() const noexcept {}

private:
    RoutineState* _state;
    WaitKind _kind;
    double _seconds;
    KeepWaitingTest _test;
    void* _wait;
};

// Runs an inner routine at once and resumes the outer one when it finishes; an exception that
// escapes the inner routine is rethrown at the outer co_await.
class NestedAwaiter {
public:
    NestedAwaiter(RoutineState* state, Routine inner) : _state(state), _inner(std::move(inner)) {
        assert(state && "a routine must be started with StartRoutine before it can wait");
        assert(_inner.IsValid() && "awaiting a routine that was already started or awaited");
    }
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer);
    void await_resume() const;

private:
    RoutineState* _state;
    Routine _inner;  // lives in the outer frame until the co_await ends
};

// At the end of a nested routine, go straight back to the routine that awaited it.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle finished) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
    std::exception_ptr exception;

    // Frames on the engine's free lists: a routine started after another one ended reuses its frame.
    static void* operator new(std::size_t bytes) { return Memory::Take(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { Memory::Give(frame, bytes); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    detail::FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    // Only the waits above can be awaited inside a routine.
    detail::WaitAwaiter await_transform(WaitForSeconds wait) const {
        return {state, detail::WaitKind::Seconds, wait.seconds};
    }
    detail::WaitAwaiter await_transform(WaitForSecondsRealtime wait) const {
        return {state, detail::WaitKind::RealtimeSeconds, wait.seconds};
    }
    detail::WaitAwaiter await_transform(WaitForNextFrame) const {
        return {state, detail::WaitKind::NextFrame, 0};
    }
    detail::WaitAwaiter await_transform(WaitForPhysicsTick) const {
        return {state, detail::WaitKind::PhysicsTick, 0};
    }
    detail::WaitAwaiter await_transform(WaitForEndOfFrame) const {
        return {state, detail::WaitKind::EndOfFrame, 0};
    }
    // The awaited object (usually a temporary) stays alive in the frame while the routine waits.
    template <class Condition>
    detail::WaitAwaiter await_transform(WaitUntil<Condition>& wait) const {
        return Conditional(wait);
    }
    template <class Condition>
    detail::WaitAwaiter await_transform(WaitUntil<Condition>&& wait) const {
        return Conditional(wait);
    }
    template <class Condition>
    detail::WaitAwaiter await_transform(WaitWhile<Condition>& wait) const {
        return Conditional(wait);
    }
    template <class Condition>
    detail::WaitAwaiter await_transform(WaitWhile<Condition>&& wait) const {
        return Conditional(wait);
    }
    template <class Wait>
    requires std::derived_from<std::remove_cvref_t<Wait>, CustomWait> detail::WaitAwaiter await_transform(
        Wait&& wait)
    const {
        const CustomWait& custom = wait;
        return {state, detail::WaitKind::Condition, 0,
                [](void* w) { return static_cast<const CustomWait*>(w)->KeepWaiting(); },
                const_cast<CustomWait*>(&custom)};
    }
    detail::NestedAwaiter await_transform(Routine&& inner) const { return {state, std::move(inner)}; }

private:
    template <class Wait>
    detail::WaitAwaiter Conditional(Wait& wait) const {
        return {state, detail::WaitKind::Condition, 0,
                [](void* w) { return static_cast<Wait*>(w)->KeepWaiting(); }, &wait};
    }
};

namespace detail {

inline std::coroutine_handle<> NestedAwaiter::await_suspend(std::coroutine_handle<> outer) {
    // A routine stopped from inside itself goes no further; the system frees it.
    if (_state->stopRequested) return std::noop_coroutine();
    Routine::promise_type& inner = _inner._handle.promise();
    inner.state = _state;
    inner.continuation = outer;
    _state->current = _inner._handle;
    return _inner._handle;
}

inline void NestedAwaiter::await_resume() const {
    if (_inner._handle && _inner._handle.promise().exception) {
        std::rethrow_exception(_inner._handle.promise().exception);
    }
}

inline std::coroutine_handle<> FinalAwaiter::await_suspend(Routine::Handle finished) noexcept {
    Routine::promise_type& promise = finished.promise();
    if (!promise.continuation) return std::noop_coroutine();
    promise.state->current = promise.continuation;
    return promise.continuation;
}

}  // namespace detail

}  // namespace Engine
