#pragma once
// OsprelTimer: a frame-driven timer. An optional delay, then one cycle of a fixed or randomly drawn
// interval, repeated repeatCount more times (-1: forever), on game time or real time, with callbacks at
// the end of the delay, at throttled updates inside a cycle, at each repeat and at completion.
//
// A timer advances only while registered with the scene's TimerUpdater (Start / Resume / Restart
// register it through TimerUpdater::Instance(); with no updater in the scene it never advances).
// Timers are shared objects: make them with Create or std::make_shared, since the updater keeps a shared
// reference while the timer runs.
//
// Every check of a tick uses the elapsed time from before that tick, so the end of the delay is seen on
// the tick that carries the time past it, and the end of a cycle one tick after the time has passed it.
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "framework/tools/FloatRange.h"

namespace OsprelGames {

class OsprelTimer : public std::enable_shared_from_this<OsprelTimer> {
public:
    using Callback = std::function<void()>;

    // Editing ranges of the interval range and of the update interval.
    static constexpr FloatRangeSliderAttribute IntervalRangeSlider{0.1f, 10.0f};
    static constexpr FloatRangeSliderAttribute UpdateEventIntervalRange{0.0f, 5.0f};

    // Neither constructor starts the timer.
    OsprelTimer(float interval, float delay, int repeatCount = 0, float updateEventInterval = 0,
                bool isTimeScaleIndependent = false);
    // Draws the interval from intervalRange (the running scene's random source) and draws again after
    // every repeat.
    OsprelTimer(FloatRange intervalRange, float delay, int repeatCount = 0, float updateEventInterval = 0,
                bool isTimeScaleIndependent = false);

    // Game-time timers, started when autoStart.
    static std::shared_ptr<OsprelTimer> Create(FloatRange intervalRange, float delay, int repeatCount = 0,
                                               bool autoStart = true, float updateEventInterval = 0);
    static std::shared_ptr<OsprelTimer> Create(float interval, float delay, int repeatCount = 0,
                                               bool autoStart = true, float updateEventInterval = 0);
    // No delay, no repeat, not started.
    static std::shared_ptr<OsprelTimer> Create(float interval);
    static std::shared_ptr<OsprelTimer> Create(FloatRange intervalRange);
    // Calls callback once, delay seconds from now; the updater keeps the timer alive meanwhile.
    static void DelayedCallback(float delay, Callback callback, bool isTimeScaleIndependent = false);

    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] float Interval() const { return _interval; }

    // Time since start, delay included, less one interval per repeat done (0 if not positive).
    [[nodiscard]] float ElapsedTimeWithDelay() const;
    // Time into the current cycle (0 if not positive).
    [[nodiscard]] float ElapsedTime() const;
    // ElapsedTime / interval, clamped to 0..1.
    [[nodiscard]] float NormalizedElapsedTime() const;
    // interval - ElapsedTime, not clamped.
    [[nodiscard]] float LeftTime() const;
    [[nodiscard]] bool IsStarted() const { return _isStarted; }
    [[nodiscard]] bool IsCompleted() const { return _isCompleted; }
    [[nodiscard]] bool IsDelayCompleted() const { return _isDelayCompleted; }
    [[nodiscard]] bool IsTimeScaleIndependent() const { return _isTimeScaleIndependent; }
    [[nodiscard]] bool IsInfiniteRepeat() const { return _currentRepeatCount == -1; }
    // Repeats done so far: 0 during the first cycle, always 0 for an endless timer.
    [[nodiscard]] int CycleCount() const { return _repeatCount - _currentRepeatCount; }

    // Configuration; each returns the timer for chaining.
    OsprelTimer& SetDelay(float delay);
    OsprelTimer& SetInterval(float interval);
    // Adds to the current interval.
    OsprelTimer& AddInterval(float interval);
    // Stores the range and draws a new interval from it at once; the use-range flag is left as it is.
    OsprelTimer& SetIntervalRange(FloatRange intervalRange);
    OsprelTimer& SetTimeScaleIndependent(bool isTimeScaleIndependent);
    // The remaining count follows at the next Start, Restart or Reset.
    OsprelTimer& SetRepeatCount(int repeatCount);
    // Each callback slot holds one callback; setting it replaces the previous one.
    OsprelTimer& OnDelayComplete(Callback callback);
    OsprelTimer& OnComplete(Callback callback);
    // End of a cycle that another cycle follows.
    OsprelTimer& OnRepeatStepComplete(Callback callback);
    // Inside a cycle, at most once per update interval (every tick for 0).
    OsprelTimer& OnUpdate(Callback callback);
    void SetUseIntervalRange(bool useIntervalRange) { _useIntervalRange = useIntervalRange; }

    // Control; each returns the timer.
    // Registers and restores the full repeat count; nothing if completed or already started.
    OsprelTimer& Start();
    // Unregisters, keeping elapsed time and the remaining repeats.
    OsprelTimer& Pause();
    // Registers again, keeping the remaining repeats; nothing if completed or started.
    OsprelTimer& Resume();
    // From the beginning, started (also a completed timer); the interval is not drawn again.
    OsprelTimer& Restart();
    // As Restart, but left not started and not registered.
    OsprelTimer& Reset();

    // Routines to co_await inside a component's routine. Each checks once per frame and ends one frame
    // after it saw the delay over (resp. the timer completed or endless); so at least one frame.
    [[nodiscard]] Engine::Routine WaitForDelayComplete();
    [[nodiscard]] Engine::Routine WaitForComplete();

    // One tick; TimerUpdater calls it once per frame with game or real frame time.
    void Update(float deltaTime);

    // "Name: T IsStarted: False  IsCompleted: False ElapsedTime:0".
    [[nodiscard]] std::string ToString() const;

private:
    // The checks of one tick (delay, cycle, repeat, complete); true once one of them ends the tick.
    // One callback; a callback may replace its own slot while it runs.
    struct CallbackSlot {
        Callback callback;
        unsigned version = 0;
        void Set(Callback newCallback);
        void Invoke();
    };

    bool HandleDelayState(float elapsed, float deltaTime);
    bool HandleUpdateEvent(float elapsed, float deltaTime);
    bool HandleRepeat();
    void HandleComplete();
    void Register();
    void Unregister();

    std::string _name;
    float _interval = 0;
    FloatRange _intervalRange;
    float _delay = 0;
    int _repeatCount = 0;
    float _updateEventInterval = 0;
    bool _isTimeScaleIndependent = false;
    bool _useIntervalRange = false;
    float _elapsedTimeWithDelay = 0;
    bool _isStarted = false;
    bool _isCompleted = false;
    bool _isDelayCompleted = false;
    CallbackSlot _delayCompleteCallback;
    CallbackSlot _timerCompleteCallback;
    CallbackSlot _repeatStepCompleteCallback;
    CallbackSlot _timerUpdateCallback;
    float _lastUpdateCallElapsedTime = 0;
    int _currentRepeatCount = 0;
};

}  // namespace OsprelGames
