#pragma once
// Keeps the session counters of this app process (ads shown, levels completed, app and level time),
// stores them as a JSON record at every session end, and at the next real new session hands the stored
// record on (SessionDataUpdatedEvent), where it becomes the "Session" event. A session that only
// resumes after a short break takes the record back and counts on from it.
//
// The counters are created once per app process and never cleared, so a report within one process
// covers everything since the process started. A stored record that does not read is logged and dropped.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/ads/AdInfo.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {
class ApplicationSessionEventProvider;
class LevelEventsSource;
}  // namespace OsprelGames

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider;
class InGameTimeProvider;
class InLevelTimeProvider;

class SessionDataProvider : public Singleton<SessionDataProvider>,
                            public Serialization::ISerializableComponent {
public:
    // Raised with the counters of an earlier session when a new session starts.
    Engine::Event<const AnalyticsParameters&> SessionDataUpdatedEvent;

    // Editor field, set by the scene wiring (expected on this object or below); when left empty the first
    // one there is used, and without one no ads are counted.
    Engine::Ref<AdUsageAnalyticsProvider> _adUsageAnalyticsProvider;

    // The live counters.
    [[nodiscard]] const AnalyticsParameters& SessionData() const { return _sessionData; }
    // The stored record of the last session end, or "" once it was consumed.
    [[nodiscard]] const std::string& SessionDataJson() const { return _sessionDataJson; }

    // The session events' handlers; may also be called directly.
    virtual void OnSessionStart(bool wasPause);
    virtual void OnSessionEnd();

    // "_sessionDataJson".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnDestroySpecific() override;
    virtual void SetupAdEvents();
    virtual void OnInterstitialShown(const AdInfo& adInfo);
    virtual void OnRvShown(const AdInfo& adInfo);
    virtual void OnRvRewarded(const AdInfo& adInfo, bool isRewarded);
    virtual void SetupLevelUpEvents();
    virtual void OnLevelUp(int levelIndex);
    virtual void SetupSessionEvents();
    // Writes the time counters into the record.
    virtual void UpdateData();
    virtual void DispatchSessionUpdatedEvent(const AnalyticsParameters& sessionData) {
        SessionDataUpdatedEvent.Raise(sessionData);
    }

private:
    std::string _sessionDataJson;
    AnalyticsParameters _sessionData;
    Engine::Ref<LevelEventsSource> _levelManager;
    Engine::Ref<InLevelTimeProvider> _inLevelTimeProvider;
    Engine::Ref<InGameTimeProvider> _inGameTimeProvider;
    Engine::Ref<ApplicationSessionEventProvider> _sessionEventProvider;
    Engine::EventToken _adTokens[3] = {};
    Engine::EventToken _levelUpToken = 0;
    Engine::EventToken _sessionTokens[2] = {};
};

}  // namespace OsprelGames::Analytics
