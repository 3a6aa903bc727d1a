/*
 * Connects four level events of LevelEventsSource to one handler each and carries four counters to
 * and from the stored states. OnCreate settles which source is used and keeps one token per event,
 * with which OnDestroy ends the subscriptions.
 */
#include "framework/analytics/providers/LevelWinInfoProvider.h"

#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void LevelWinInfoProvider::OnCreate() {
    // A source that is already set is kept; the shared instance is only the fallback.
    if (!_gameManager) _gameManager = LevelEventsSource::Instance();
    if (!_gameManager) {
        Detail::ReportMissingReference(*this, "LevelWinInfoProvider", "_gameManager",
                                       "level results are not counted");
        return;
    }
    // The slots run start, completed, fail, restart, and OnDestroy relies on that order to hand
    // each event its own token.
    _tokens[0] = _gameManager->LevelStartEvent.Subscribe(*this, [this](int index) { OnLevelStarted(index); });
    _tokens[1] = _gameManager->LevelCompletedEvent.Subscribe(*this, [this](int index) { OnLevelWon(index); });
    _tokens[2] = _gameManager->LevelFailEvent.Subscribe(*this, [this](int index) { OnLevelFailed(index); });
    _tokens[3] =
        _gameManager->LevelRestartEvent.Subscribe(*this, [this](int index) { OnLevelRestarted(index); });
}

void LevelWinInfoProvider::OnDestroy() {
    // Without a source OnCreate returned before subscribing, so there is nothing to release.
    if (!_gameManager) return;
    _gameManager->LevelStartEvent.Unsubscribe(_tokens[0]);
    _gameManager->LevelCompletedEvent.Unsubscribe(_tokens[1]);
    _gameManager->LevelFailEvent.Unsubscribe(_tokens[2]);
    _gameManager->LevelRestartEvent.Unsubscribe(_tokens[3]);
}

Serialization::StatesDictionary LevelWinInfoProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    // These keys are the link to counts stored by earlier runs; changing one here and below would
    // leave the old count unread.
    states.Add("_levelStartCount", SerializationUtils::FromObjectToString(_levelStartCount));
    states.Add("_levelWinCount", SerializationUtils::FromObjectToString(_levelWinCount));
    states.Add("_levelLoseCount", SerializationUtils::FromObjectToString(_levelLoseCount));
    states.Add("_levelRestartCount", SerializationUtils::FromObjectToString(_levelRestartCount));
    return states;
}

void LevelWinInfoProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    // Each name must stand beside its own member: all four are plain ints, so a swapped pair would
    // load wins as losses with no error.
    const std::pair<const char*, int*> fields[] = {{"_levelStartCount", &_levelStartCount},
                                                   {"_levelWinCount", &_levelWinCount},
                                                   {"_levelLoseCount", &_levelLoseCount},
                                                   {"_levelRestartCount", &_levelRestartCount}};
    for (const auto& [name, field] : fields) {
        StoredTotals::ReadCount(states, "LevelWinInfoProvider", name, *field);
    }
}

}  // namespace OsprelGames::Analytics
