#pragma once
// Sends the session events to the session listeners: "FirstRun" ("Cohort"; at most once), "EED" and "XED"
// (common parameters, then "Last", "PreLast", "PrePreLast", "Concat2", "Concat3" of the placement
// history) and "Session" (common parameters, then every counter of the earlier session's record, which
// overwrites a common key of the same name).
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames::Analytics {

class CommonAnalyticsParamHelper;
class EventDistributionInfo;
class EventDistributionProvider;
class SessionDataProvider;
class TotalPlayedSessionCountProvider;

class SessionAnalyticsDispatcher : public AbstractAnalyticsDispatcher<ISessionAnalyticsListener> {
public:
    // Editor field, set by the scene wiring; the one on this object when left empty.
    Engine::Ref<CommonAnalyticsParamHelper> _commonAnalyticsParamHelper;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnFirstRun();
    virtual void OnEntryEventHandler(const EventDistributionInfo& info);
    virtual void OnExitEventHandler(const EventDistributionInfo& info);
    // The five placement parameters.
    virtual void EventDistributionParams(AnalyticsParameters& parameters, const EventDistributionInfo& info);
    virtual void OnSessionDataUpdated(const AnalyticsParameters& sessionData);

private:
    std::shared_ptr<AnalyticsParameters> DistributionParameters(const EventDistributionInfo& info);

    Engine::Ref<TotalPlayedSessionCountProvider> _totalPlayedSessionCountProvider;
    Engine::Ref<EventDistributionProvider> _eventDistributionProvider;
    Engine::Ref<SessionDataProvider> _sessionDataProvider;
    Engine::EventToken _firstRunToken = 0;
    Engine::EventToken _entryToken = 0;
    Engine::EventToken _exitToken = 0;
    Engine::EventToken _sessionDataToken = 0;
    // The joined placements, kept from event to event for their room.
    std::string _joined;
};

}  // namespace OsprelGames::Analytics
