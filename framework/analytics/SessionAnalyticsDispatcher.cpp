/*
 * Turns first run, placement history and session data into session events. OnCreate looks up three
 * providers and subscribes to the ones it finds; their handlers build a record, add the cohort or
 * the common parameters, then their own values, and pass the result to the listeners. Entry and
 * exit events share DistributionParameters and differ just in event name and listener call. The
 * joined placement strings are built in one member buffer, reused between events.
 */
#include "framework/analytics/SessionAnalyticsDispatcher.h"

#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/EventDistributionProvider.h"
#include "framework/analytics/providers/SessionDataProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"

namespace OsprelGames::Analytics {

namespace {

// Three placement tags and their commas, with room to spare.
constexpr std::size_t JoinedRoom = 64;

}  // namespace

void SessionAnalyticsDispatcher::OnCreate() {
    AbstractAnalyticsDispatcher::OnCreate();
    // Reserved once up front, so joining placements needs no new allocation while the text fits in
    // the 64 characters.
    _joined.reserve(JoinedRoom);
    PrepareParameters();
    CommonAnalyticsParamHelper::Resolve(_commonAnalyticsParamHelper, *this, "SessionAnalyticsDispatcher");
    _totalPlayedSessionCountProvider = TotalPlayedSessionCountProvider::Instance();
    _eventDistributionProvider = EventDistributionProvider::Instance();
    _sessionDataProvider = SessionDataProvider::Instance();
    // The three providers are independent and a missing one is not reported here; it merely
    // silences its own events.
    if (_totalPlayedSessionCountProvider) {
        _firstRunToken =
            _totalPlayedSessionCountProvider->FirstRunEvent.Subscribe(*this, [this] { OnFirstRun(); });
    }
    if (_eventDistributionProvider) {
        _entryToken = _eventDistributionProvider->EntryEvent.Subscribe(
            *this, [this](const EventDistributionInfo& info) { OnEntryEventHandler(info); });
        _exitToken = _eventDistributionProvider->ExitEvent.Subscribe(
            *this, [this](const EventDistributionInfo& info) { OnExitEventHandler(info); });
    }
    if (_sessionDataProvider) {
        _sessionDataToken = _sessionDataProvider->SessionDataUpdatedEvent.Subscribe(
            *this, [this](const AnalyticsParameters& sessionData) { OnSessionDataUpdated(sessionData); });
    }
}

void SessionAnalyticsDispatcher::OnDestroy() {
    if (_eventDistributionProvider) {
        _eventDistributionProvider->EntryEvent.Unsubscribe(_entryToken);
        _eventDistributionProvider->ExitEvent.Unsubscribe(_exitToken);
    }
    // OnFirstRun does not reset the token, so after a first run this passes the same one a second
    // time.
    if (_totalPlayedSessionCountProvider)
        _totalPlayedSessionCountProvider->FirstRunEvent.Unsubscribe(_firstRunToken);
    if (_sessionDataProvider) _sessionDataProvider->SessionDataUpdatedEvent.Unsubscribe(_sessionDataToken);
}

void SessionAnalyticsDispatcher::OnFirstRun() {
    // Unsubscribing comes before the listeners are called, so a further raise of the event does
    // not send "FirstRun" again.
    if (_totalPlayedSessionCountProvider)
        _totalPlayedSessionCountProvider->FirstRunEvent.Unsubscribe(_firstRunToken);
    auto parameters = NextParameters();
    // This event takes the cohort alone, where the other session events take the full common
    // parameters.
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCohort(*parameters);
    const AnalyticsEventData data(std::string(AnalyticsEventNames::FirstRunKey), std::move(parameters));
    ForEachListener([&](ISessionAnalyticsListener& listener) { listener.OnFirstRun(data); });
}

void SessionAnalyticsDispatcher::OnEntryEventHandler(const EventDistributionInfo& info) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::EEDKey), DistributionParameters(info));
    ForEachListener([&](ISessionAnalyticsListener& listener) { listener.OnEntryEventHandler(data); });
}

void SessionAnalyticsDispatcher::OnExitEventHandler(const EventDistributionInfo& info) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::XEDKey), DistributionParameters(info));
    ForEachListener([&](ISessionAnalyticsListener& listener) { listener.OnExitEventHandler(data); });
}

std::shared_ptr<AnalyticsParameters> SessionAnalyticsDispatcher::DistributionParameters(
    const EventDistributionInfo& info) {
    auto parameters = NextParameters();
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCommonParams(*parameters);
    EventDistributionParams(*parameters, info);
    return parameters;
}

void SessionAnalyticsDispatcher::EventDistributionParams(AnalyticsParameters& parameters,
                                                         const EventDistributionInfo& info) {
    // The index counts back from the newest placement. After "LvlSrt", "Fs", "LvlCpl" the record
    // holds "Last" = "LvlCpl", "PreLast" = "Fs" and "PrePreLast" = "LvlSrt".
    parameters.SetString("Last", info.GetByLastIndex(0));
    parameters.SetString("PreLast", info.GetByLastIndex(1));
    parameters.SetString("PrePreLast", info.GetByLastIndex(2));
    _joined.clear();
    info.AppendLastPlacements(2, _joined);
    parameters.SetString("Concat2", _joined);
    // AppendLastPlacements adds to what the buffer holds; without this second clear "Concat3"
    // would begin with the text of "Concat2".
    _joined.clear();
    info.AppendLastPlacements(3, _joined);
    parameters.SetString("Concat3", _joined);
}

void SessionAnalyticsDispatcher::OnSessionDataUpdated(const AnalyticsParameters& sessionData) {
    auto parameters = NextParameters();
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCommonParams(*parameters);
    // Has to stay after AddCommonParams, or the session's value would not win where both use the
    // same key.
    parameters->Set(sessionData);
    const AnalyticsEventData data(std::string(AnalyticsEventNames::SessionKey), std::move(parameters));
    ForEachListener([&](ISessionAnalyticsListener& listener) { listener.OnSessionDataUpdated(data); });
}

}  // namespace OsprelGames::Analytics
