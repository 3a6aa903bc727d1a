/*
 * Adds capped frame times to an all-time and a per-process sum, stores the first of them, and
 * saves whenever ApplicationSessionEventProvider raises SessionEndEvent.
 */
#include "framework/analytics/providers/InGameTimeProvider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void InGameTimeProvider::OnCreate() {
    Singleton::OnCreate();
    _sessionEventProvider = ApplicationSessionEventProvider::Instance();
    // Without a session provider the frames are still added up; only the save at session end falls
    // away.
    if (_sessionEventProvider) {
        _sessionEndToken =
            _sessionEventProvider->SessionEndEvent.Subscribe(*this, [this] { OnSessionEndEvent(); });
    }
}

void InGameTimeProvider::OnFrameTick() {
    // The cap bounds what a stall can add: a 5 s frame counts as 0.1 s, a 0.016 s frame in full.
    const double frame = std::min(GetScene().GetTime().UnscaledDeltaTime(), MaxFrameTime);
    _totalInGameTime += frame;
    _sessionInGameTime += frame;
}

void InGameTimeProvider::OnDestroySpecific() {
    if (_sessionEventProvider) _sessionEventProvider->SessionEndEvent.Unsubscribe(_sessionEndToken);
}

Serialization::StatesDictionary InGameTimeProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_totalInGameTime", SerializationUtils::FromObjectToString(_totalInGameTime));
    return states;
}

void InGameTimeProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    StoredTotals::ReadAmount(states, "InGameTimeProvider", "_totalInGameTime", _totalInGameTime);
}

}  // namespace OsprelGames::Analytics
