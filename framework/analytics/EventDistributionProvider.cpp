/*
 * Keeps a sliding window of the latest placements and carries it from one session to the next.
 * AddPlacement fills the window and raises the entry event; a session end writes the window as
 * JSON into the serialized field and saves it. The next session start uses that field up, either
 * restoring the window after a pause or raising the exit event with it. Both session moments come
 * from ApplicationSessionEventProvider, to which OnCreate subscribes.
 */
#include "framework/analytics/EventDistributionProvider.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void EventDistributionProvider::OnCreate() {
    Singleton::OnCreate();
    // The history holds one more than the maximum for a moment before its oldest goes.
    _currentDistributionInfo.Reserve(_maxPlacementsCount + 1);
    _sessionEventProvider = ApplicationSessionEventProvider::Instance();
    if (!_sessionEventProvider) {
        Detail::ReportMissingReference(*this, "EventDistributionProvider", "_sessionEventProvider",
                                       "placement histories are neither stored nor reported");
        return;
    }
    _sessionTokens[0] = _sessionEventProvider->SessionStartEvent.Subscribe(
        *this, [this](bool wasPaused) { OnSessionStarted(wasPaused); });
    _sessionTokens[1] = _sessionEventProvider->SessionEndEvent.Subscribe(*this, [this] { OnSessionEnded(); });
}

void EventDistributionProvider::AddPlacement(std::string_view placement) {
    _currentDistributionInfo.AddPlacement(placement);
    const int count = _currentDistributionInfo.Count();
    // With a maximum of 3, the third placement makes the count 3 and raises the entry event. The
    // fourth makes it 4, so the oldest is removed and the count is 3 again.
    if (count == _maxPlacementsCount) {
        if (!_isEntryEventDispatched) {
            DispatchEntryEvent();
            _isEntryEventDispatched = true;
        }
    } else if (count > _maxPlacementsCount) {
        _currentDistributionInfo.RemoveAt(0);
    }
}

void EventDistributionProvider::OnSessionStarted(bool wasPaused) {
    if (!_distributionInfoJson.empty()) {
        EventDistributionInfo stored;
        std::string error;
        if (!stored.FromJson(_distributionInfoJson, &error)) {
            Engine::Log::Error("EventDistributionProvider on '" + GetSceneObject().GetName() +
                               "': the stored _distributionInfoJson under key '" +
                               GetSerializationSettings().Key() + "' cannot be read (" + error +
                               "); the previous session's exit event is not sent");
        } else if (wasPaused) {
            // The same session goes on, so its window comes back and the entry flag is left alone;
            // an entry event already sent is not repeated.
            _currentDistributionInfo = stored;
        } else {
            ExitEvent.Raise(stored);
            _currentDistributionInfo.Clear();
        }
        // Done whichever branch ran, unreadable text included; otherwise the next start would
        // report the same history or log the same error again.
        _distributionInfoJson.clear();
        Save(true);
    }
    // Also needed when nothing was stored: a new session has to begin with an empty window and a
    // cleared flag to send its own entry event.
    if (!wasPaused) ResetEntryEvent();
}

void EventDistributionProvider::ResetEntryEvent() {
    _isEntryEventDispatched = false;
    _currentDistributionInfo.Clear();
}

// An empty window is stored too, as a record with an empty array. The text is then not empty, so
// the next new session still raises the exit event. The window itself stays, as the session may
// resume.
void EventDistributionProvider::OnSessionEnded() {
    _distributionInfoJson = _currentDistributionInfo.ToJson();
    Save(true);
}

void EventDistributionProvider::OnDestroySpecific() {
    if (!_sessionEventProvider) return;
    _sessionEventProvider->SessionStartEvent.Unsubscribe(_sessionTokens[0]);
    _sessionEventProvider->SessionEndEvent.Unsubscribe(_sessionTokens[1]);
}

Serialization::StatesDictionary EventDistributionProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_distributionInfoJson", SerializationUtils::FromObjectToString(_distributionInfoJson));
    return states;
}

void EventDistributionProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    if (const std::string* text = states.Find("_distributionInfoJson")) {
        _distributionInfoJson = SerializationUtils::FromStringToObject<std::string>(*text);
    }
}

}  // namespace OsprelGames::Analytics
