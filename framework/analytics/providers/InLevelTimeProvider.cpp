/*
 * Follows LevelEventsSource to know whether a level is running and, while it is, adds capped frame
 * times to three sums. A start sets _isLevelStarted, and completion and failure share
 * OnLevelFinish, which clears it and saves. OnCreate takes one token per event, and
 * OnDestroySpecific gives them back if a source was found.
 */
#include "framework/analytics/providers/InLevelTimeProvider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void InLevelTimeProvider::OnCreate() {
    Singleton::OnCreate();
    _gameManager = LevelEventsSource::Instance();
    if (!_gameManager) {
        Detail::ReportMissingReference(*this, "InLevelTimeProvider", "_gameManager",
                                       "level time is not counted");
        return;
    }
    _startToken =
        _gameManager->LevelStartEvent.Subscribe(*this, [this](int index) { OnLevelStarted(index); });
    _failToken = _gameManager->LevelFailEvent.Subscribe(*this, [this](int index) { OnLevelFinish(index); });
    _completedToken =
        _gameManager->LevelCompletedEvent.Subscribe(*this, [this](int index) { OnLevelFinish(index); });
}

void InLevelTimeProvider::OnLevelStarted(int levelIndex) {
    _isLevelStarted = true;
    // Only this sum restarts: a second start after 12 s sets it to 0, while the total and the
    // process sum keep those 12 s.
    _currentLevelDuration = 0;
}

void InLevelTimeProvider::OnLevelFinish(int levelIndex) {
    _isLevelStarted = false;
    Save(true);
}

void InLevelTimeProvider::OnFrameTick() {
    if (!_isLevelStarted) return;
    // One capped value feeds all three sums, so they cannot drift apart over a long frame: 0.4 s
    // adds 0.1 to each.
    const double frame = std::min(GetScene().GetTime().UnscaledDeltaTime(), MaxFrameTime);
    _totalInLevelTime += frame;
    _sessionPlaytime += frame;
    _currentLevelDuration += frame;
}

void InLevelTimeProvider::OnDestroySpecific() {
    if (!_gameManager) return;
    _gameManager->LevelStartEvent.Unsubscribe(_startToken);
    _gameManager->LevelFailEvent.Unsubscribe(_failToken);
    _gameManager->LevelCompletedEvent.Unsubscribe(_completedToken);
}

Serialization::StatesDictionary InLevelTimeProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_totalInLevelTime", SerializationUtils::FromObjectToString(_totalInLevelTime));
    return states;
}

void InLevelTimeProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    StoredTotals::ReadAmount(states, "InLevelTimeProvider", "_totalInLevelTime", _totalInLevelTime);
}

}  // namespace OsprelGames::Analytics
