#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"

#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void TotalPlayedSessionCountProvider::OnFirstFrame() {
    const int previous = _playedSessionsCount;
    _playedSessionsCount = previous + 1;
    if (previous == 0) {
        _isFirstRun = true;
        DispatchFirstRunEvent();
    }
    Save(true);
}

Serialization::StatesDictionary TotalPlayedSessionCountProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_playedSessionsCount", SerializationUtils::FromObjectToString(_playedSessionsCount));
    return states;
}

void TotalPlayedSessionCountProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    if (const std::string* text = states.Find("_playedSessionsCount")) {
        _playedSessionsCount = SerializationUtils::FromStringToObject<int>(*text);
    }
}

}  // namespace OsprelGames::Analytics
