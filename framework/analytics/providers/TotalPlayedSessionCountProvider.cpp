/*
 * Counts this run on the first frame, on top of the stored count, and treats a count of 0 before
 * that as the first run.
 */
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"

#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void TotalPlayedSessionCountProvider::OnFirstFrame() {
    const int previous = _playedSessionsCount;
    StoredTotals::CountOne(_playedSessionsCount);
    // Tested on the count before the increment. Listeners run after both fields are set, so on a
    // first run they read SessionsPlayed() as 1 and IsFirstRun() as true.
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
    StoredTotals::ReadCount(states, "TotalPlayedSessionCountProvider", "_playedSessionsCount",
                            _playedSessionsCount);
}

}  // namespace OsprelGames::Analytics
