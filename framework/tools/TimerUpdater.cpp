/*
 * Drives shared timers from one frame tick, using a list of timers and a queue of removal
 * requests. Registration changes the timer list at once, while unregistration only queues, so a
 * timer callback that unregisters leaves the list being walked intact. The tick applies the queue
 * first and then advances what is left.
 */
#include "framework/tools/TimerUpdater.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "framework/tools/ListUtility.h"

namespace OsprelGames {

TimerUpdater::TimerUpdater() {
    _timers.reserve(5);
    _removeTimerRequests.reserve(5);
}

void TimerUpdater::RegisterTimer(const std::shared_ptr<OsprelTimer>& timer) {
    if (!timer) return;
    if (std::find(_timers.begin(), _timers.end(), timer) == _timers.end()) _timers.push_back(timer);
    // Without this, a timer unregistered and registered again between two ticks would be removed
    // by the next one.
    std::erase(_removeTimerRequests, timer);
}

void TimerUpdater::UnregisterTimer(const std::shared_ptr<OsprelTimer>& timer) {
    if (!timer) return;
    if (std::find(_removeTimerRequests.begin(), _removeTimerRequests.end(), timer) ==
        _removeTimerRequests.end()) {
        _removeTimerRequests.push_back(timer);
    }
}

void TimerUpdater::OnFrameTick() {
    HandleRemoveRequests();
    UpdateTimers();
}

void TimerUpdater::OnDestroySpecific() {
    _timers.clear();
    _removeTimerRequests.clear();
}

void TimerUpdater::HandleRemoveRequests() {
    for (const auto& request : _removeTimerRequests) {
        // A request for a timer that is not in the list has no effect and is dropped with the
        // others below.
        if (auto it = std::find(_timers.begin(), _timers.end(), request); it != _timers.end())
            _timers.erase(it);
    }
    _removeTimerRequests.clear();
}

void TimerUpdater::UpdateTimers() {
    const Engine::Time& time = GetScene().GetTime();
    const float gameDelta = time.DeltaTime();
    const float realDelta = time.UnscaledDeltaTime();
    ListUtility::Iterate(_timers, [gameDelta, realDelta](const std::shared_ptr<OsprelTimer>& entry) {
        // Take the timer before its callbacks run: one that registers a timer may move the list.
        OsprelTimer& timer = *entry;
        timer.Update(timer.IsTimeScaleIndependent() ? realDelta : gameDelta);
    });
}

}  // namespace OsprelGames
