/*
 * Runs a timer as a small state machine that is advanced one tick at a time by Update. A tick goes
 * through delay, cycle, repeat and completion in that order, and the first stage that claims it
 * ends the checks. The stages share one clock, _elapsedTimeWithDelay, which covers the delay and
 * the current cycle and is wound back by one interval at each repeat. The control methods change
 * the started and completed flags and add the timer to or remove it from TimerUpdater, while
 * callbacks run synchronously inside the tick.
 */
#include "framework/tools/OsprelTimer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/platform/CharConv.h"
#include "engine/platform/Log.h"
#include "framework/tools/TimerUpdater.h"

namespace OsprelGames {

namespace {

// The shortest text that reads back as the same float, in fixed notation unless the value is very large
// or very small ("0.25", "1E-05", "1E+09"). Built with to_chars, so the process locale cannot change it.
std::string GeneralNumber(float value) {
    // NaN and the infinities leave first because their text has no 'e' to split at below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buffer[32];
    auto [end, error] = Engine::ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t exponentAt = text.find('e');
    std::string digits;
    for (char c : text.substr(0, exponentAt)) {
        if (c != '.') digits += c;
    }
    std::string_view exponentText = text.substr(exponentAt + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const int digitCount = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    // The exponent is the power of ten of the first digit. 0.25 has digits "25" and exponent -1,
    // giving "0." and "25"; 1500 has "15" and 3, so two zeros are appended; 12.5 has "125" and 1,
    // so the point goes after two digits. 1e9 has exponent 9 and falls to the E form.
    if (exponent > -5 && exponent < std::max(digitCount, 9)) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else if (exponent + 1 >= digitCount) {
            out += digits;
            out.append(static_cast<size_t>(exponent + 1 - digitCount), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(exponent + 1));
            out += '.';
            out.append(digits, static_cast<size_t>(exponent + 1));
        }
    } else {
        out += digits[0];
        if (digitCount > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        // Pads the exponent to at least two digits, as in "1E-05".
        if (std::abs(exponent) < 10) out += '0';
        out += std::to_string(std::abs(exponent));
    }
    return out;
}

// Checks once per frame; ends one frame after it saw the condition hold.
Engine::Routine WaitUntilSeen(std::shared_ptr<const OsprelTimer> timer,
                              bool (*condition)(const OsprelTimer&)) {
    // The routine holds its own shared_ptr in the timer parameter, so the timer outlives each
    // suspension even if its other owners let go.
    bool seen = false;
    do {
        seen = condition(*timer);
        co_await Engine::WaitForNextFrame{};
    } while (!seen);
}

}  // namespace

void OsprelTimer::CallbackSlot::Set(Callback newCallback) {
    callback = std::move(newCallback);
    ++version;
}

void OsprelTimer::CallbackSlot::Invoke() {
    if (!callback) return;
    // Run a moved-out copy so a callback that sets this slot anew does not destroy itself mid-call.
    const unsigned calledVersion = version;
    Callback running = std::move(callback);
    running();
    // An unchanged version means the slot was not set during the call, so the callback goes back
    // for the next time. Setting an empty callback also raises the version, which lets a callback
    // clear its own slot.
    if (version == calledVersion) callback = std::move(running);
}

OsprelTimer::OsprelTimer(float interval, float delay, int repeatCount, float updateEventInterval,
                         bool isTimeScaleIndependent)
    : _interval(interval),
      _delay(delay),
      _repeatCount(repeatCount),
      _updateEventInterval(updateEventInterval),
      _isTimeScaleIndependent(isTimeScaleIndependent),
      _currentRepeatCount(repeatCount) {}

OsprelTimer::OsprelTimer(FloatRange intervalRange, float delay, int repeatCount, float updateEventInterval,
                         bool isTimeScaleIndependent)
    : OsprelTimer(0.0f, delay, repeatCount, updateEventInterval, isTimeScaleIndependent) {
    _intervalRange = intervalRange;
    _interval = _intervalRange.RandomValueInRange();
    _useIntervalRange = true;
}

std::shared_ptr<OsprelTimer> OsprelTimer::Create(FloatRange intervalRange, float delay, int repeatCount,
                                                 bool autoStart, float updateEventInterval) {
    auto timer = std::make_shared<OsprelTimer>(intervalRange, delay, repeatCount, updateEventInterval);
    // Start has to wait until make_shared has returned: Register needs the owning shared_ptr,
    // which does not exist yet inside the constructor.
    if (autoStart) timer->Start();
    return timer;
}

std::shared_ptr<OsprelTimer> OsprelTimer::Create(float interval, float delay, int repeatCount, bool autoStart,
                                                 float updateEventInterval) {
    auto timer = std::make_shared<OsprelTimer>(interval, delay, repeatCount, updateEventInterval);
    if (autoStart) timer->Start();
    return timer;
}

std::shared_ptr<OsprelTimer> OsprelTimer::Create(float interval) {
    return Create(interval, 0, 0, false);
}

std::shared_ptr<OsprelTimer> OsprelTimer::Create(FloatRange intervalRange) {
    return Create(intervalRange, 0, 0, false);
}

void OsprelTimer::DelayedCallback(float delay, Callback callback, bool isTimeScaleIndependent) {
    // With an interval of 0 the timer completes on the tick after the one that ends the delay. The
    // local pointer goes away on return, so without an updater to hold the timer the callback is
    // destroyed unrun.
    auto timer = std::make_shared<OsprelTimer>(0.0f, delay, 0, 0.0f, isTimeScaleIndependent);
    timer->OnComplete(std::move(callback));
    timer->Start();
}

float OsprelTimer::ElapsedTimeWithDelay() const {
    return _elapsedTimeWithDelay > 0 ? _elapsedTimeWithDelay : 0;
}

float OsprelTimer::ElapsedTime() const {
    const float elapsed = _elapsedTimeWithDelay - _delay;
    return elapsed > 0 ? elapsed : 0;
}

float OsprelTimer::NormalizedElapsedTime() const {
    // An interval of 0 is over as soon as it begins.
    if (_interval == 0) return ElapsedTime() > 0 ? 1.0f : 0.0f;
    return std::clamp(ElapsedTime() / _interval, 0.0f, 1.0f);
}

float OsprelTimer::LeftTime() const {
    // Equals the whole interval during the delay and turns negative on overshoot: interval 1 with
    // 1.2 elapsed gives -0.2.
    return _interval - ElapsedTime();
}

OsprelTimer& OsprelTimer::SetDelay(float delay) {
    _delay = delay;
    return *this;
}

OsprelTimer& OsprelTimer::SetInterval(float interval) {
    _interval = interval;
    return *this;
}

OsprelTimer& OsprelTimer::AddInterval(float interval) {
    // Each tick compares against the current _interval, so this stretches or shortens a cycle
    // already under way.
    _interval += interval;
    return *this;
}

OsprelTimer& OsprelTimer::SetIntervalRange(FloatRange intervalRange) {
    _intervalRange = intervalRange;
    _interval = _intervalRange.RandomValueInRange();
    return *this;
}

OsprelTimer& OsprelTimer::SetTimeScaleIndependent(bool isTimeScaleIndependent) {
    _isTimeScaleIndependent = isTimeScaleIndependent;
    return *this;
}

OsprelTimer& OsprelTimer::SetRepeatCount(int repeatCount) {
    _repeatCount = repeatCount;
    return *this;
}

OsprelTimer& OsprelTimer::OnDelayComplete(Callback callback) {
    _delayCompleteCallback.Set(std::move(callback));
    return *this;
}

OsprelTimer& OsprelTimer::OnComplete(Callback callback) {
    _timerCompleteCallback.Set(std::move(callback));
    return *this;
}

OsprelTimer& OsprelTimer::OnRepeatStepComplete(Callback callback) {
    _repeatStepCompleteCallback.Set(std::move(callback));
    return *this;
}

OsprelTimer& OsprelTimer::OnUpdate(Callback callback) {
    _timerUpdateCallback.Set(std::move(callback));
    return *this;
}

OsprelTimer& OsprelTimer::Start() {
    if (_isCompleted || _isStarted) return *this;
    _isStarted = true;
    // Only the repeats are refilled, not the clock: Start after Pause goes on from the same
    // elapsed time but with the full count, while Resume keeps what was left.
    _currentRepeatCount = _repeatCount;
    Register();
    return *this;
}

OsprelTimer& OsprelTimer::Pause() {
    if (!_isCompleted && _isStarted) {
        _isStarted = false;
        Unregister();
    }
    return *this;
}

OsprelTimer& OsprelTimer::Resume() {
    if (_isCompleted || _isStarted) return *this;
    _isStarted = true;
    Register();
    return *this;
}

OsprelTimer& OsprelTimer::Restart() {
    // Reset clears both flags, so this works from any state, unlike Start and Resume, which return
    // early on a completed or running timer.
    Reset();
    _isStarted = true;
    Register();
    return *this;
}

OsprelTimer& OsprelTimer::Reset() {
    // Leaves the updater whatever the flags say, so that a reset timer receives no more ticks
    // until it is registered again.
    Unregister();
    _elapsedTimeWithDelay = 0;
    _isStarted = false;
    _isCompleted = false;
    _isDelayCompleted = false;
    _lastUpdateCallElapsedTime = 0;
    _currentRepeatCount = _repeatCount;
    return *this;
}

Engine::Routine OsprelTimer::WaitForDelayComplete() {
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the timer.
    return WaitUntilSeen(shared_from_this(),
                         [](const OsprelTimer& timer) { return timer.IsDelayCompleted(); });
}

Engine::Routine OsprelTimer::WaitForComplete() {
    return WaitUntilSeen(shared_from_this(), [](const OsprelTimer& timer) {
        // An endless timer never completes, so waiting for it would not end without the second
        // test.
        return timer.IsCompleted() || timer.IsInfiniteRepeat();
    });
}

void OsprelTimer::Update(float deltaTime) {
    const float elapsed = _elapsedTimeWithDelay;
    // With delay 0, interval 1 and ticks of 0.4, the first tick ends the delay, the next two
    // (elapsed 0.4 and 0.8) lie in the cycle, and the fourth sees 1.2 and repeats or completes.
    if (!HandleDelayState(elapsed, deltaTime) && !HandleUpdateEvent(elapsed, deltaTime) && !HandleRepeat()) {
        HandleComplete();
    }
    // Tested after the callbacks have run: a completed timer keeps its final time, while one
    // restarted from its completion callback already gains this tick's time.
    if (!_isCompleted) _elapsedTimeWithDelay += deltaTime;
}

bool OsprelTimer::HandleDelayState(float elapsed, float deltaTime) {
    // Once the delay is over the flag skips this stage for good, until Reset clears it.
    if (_isDelayCompleted || elapsed < 0 || elapsed > _delay) return false;
    const float next = elapsed + deltaTime;
    if (next >= 0 && next <= _delay) return true;
    // Set before the callback so that code called from it already sees the delay as completed.
    // Even a delay of 0 uses up a tick here.
    _isDelayCompleted = true;
    _delayCompleteCallback.Invoke();
    return true;
}

bool OsprelTimer::HandleUpdateEvent(float elapsed, float deltaTime) {
    // Both ends are inclusive, so a clock standing exactly at the end of the interval still
    // belongs to the cycle.
    const bool inCycle = _delay <= elapsed && elapsed <= _delay + _interval;
    if (inCycle && _lastUpdateCallElapsedTime >= _updateEventInterval) {
        // Subtracting rather than zeroing keeps the remainder, so the average rate holds. With an
        // update interval of 0.5 and ticks of 0.25 the third tick of the cycle is the first to
        // call back. At most one call is made per tick; any surplus waits for later ticks.
        _lastUpdateCallElapsedTime -= _updateEventInterval;
        _timerUpdateCallback.Invoke();
    }
    _lastUpdateCallElapsedTime += deltaTime;
    return inCycle;
}

bool OsprelTimer::HandleRepeat() {
    // -1 repeats forever and is not counted down. A count of 2 gives three cycles: 2 and 1 each
    // allow another, and 0 lets the timer complete.
    if (_currentRepeatCount != -1 && _currentRepeatCount <= 0) return false;
    // The overshoot carries into the next cycle; the delay is not waited again.
    _elapsedTimeWithDelay -= _interval;
    if (_currentRepeatCount > 0) --_currentRepeatCount;
    _repeatStepCompleteCallback.Invoke();
    // Drawn only after the finished cycle's own interval was subtracted above. It also comes after
    // the callback, so an interval set there is replaced while the range is in use.
    if (_useIntervalRange) _interval = _intervalRange.RandomValueInRange();
    return true;
}

void OsprelTimer::HandleComplete() {
    // Unregistering and setting the flag must both come before the callback. If it calls Restart,
    // doing either afterwards would undo the new registration or mark the restarted timer as
    // completed.
    Unregister();
    _isCompleted = true;
    _timerCompleteCallback.Invoke();
}

void OsprelTimer::Register() {
    TimerUpdater* updater = TimerUpdater::Instance();
    if (!updater) return;
    // lock() yields null for a timer that no shared_ptr owns, where shared_from_this would throw;
    // the mistake is logged instead.
    std::shared_ptr<OsprelTimer> self = weak_from_this().lock();
    if (!self) {
        Engine::Log::Error("OsprelTimer \"" + _name +
                           "\" is not owned by a std::shared_ptr (make it with Create or std::make_shared); "
                           "it cannot run");
        return;
    }
    updater->RegisterTimer(self);
}

void OsprelTimer::Unregister() {
    TimerUpdater* updater = TimerUpdater::Instance();
    std::shared_ptr<OsprelTimer> self = weak_from_this().lock();
    // No error for an unowned timer here, because Register would have refused it and there is
    // nothing to remove.
    if (updater && self) updater->UnregisterTimer(self);
}

std::string OsprelTimer::ToString() const {
    // ElapsedTime excludes the delay, so it reads 0 until the delay has passed.
    return "Name: " + _name + " IsStarted: " + (_isStarted ? "True" : "False") +
           "  IsCompleted: " + (_isCompleted ? "True" : "False") +
           " ElapsedTime:" + GeneralNumber(ElapsedTime());
}

}  // namespace OsprelGames
