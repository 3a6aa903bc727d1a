#pragma once
// Collects user-level values (level reached, ad impressions, purchases, play time, cohort, money,
// calendar days) as they change and reports them one key and value at a time through four per-type
// events, in batches: at most one batch per 2 seconds of real time, ints first, then floats, bools and
// strings, each in first-insertion order. A value that changes within the cooldown waits (a later value
// of the same key replaces it) and goes out with the next batch; a repeating 3-second timer resends what
// waits. Keeps nothing in the preferences store: the totals come from the providers that persist them.
//
// NOTE: the timer needs the scene's TimerUpdater; a destroyed provider stops its timer and its
// subscriptions.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "framework/ads/AdInfo.h"
#include "framework/ads/IAPPurchasingInfo.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/analytics/providers/ProviderClocks.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {
class LevelEventsSource;
class OsprelTimer;
}  // namespace OsprelGames

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider;
class CalendarDaysVisitedProvider;
class IAPUsageAnalyticsProvider;
class InGameTimeProvider;
class InLevelTimeProvider;
class TotalPlayedSessionCountProvider;

class UserDataProvider : public Singleton<UserDataProvider> {
public:
    // Least real time between two batches.
    static constexpr float DispatchCooldownDuration = 2.0f;
    // Real seconds between two resends of what waits.
    static constexpr float ResendInterval = 3.0f;
    // Game seconds after creation before the level results are followed.
    static constexpr float LevelEventsDelay = 0.2f;

    Engine::Event<const std::string&, int> UserDataIntUpdatedEvent;
    Engine::Event<const std::string&, float> UserDataFloatUpdatedEvent;
    Engine::Event<const std::string&, bool> UserDataBoolUpdatedEvent;
    Engine::Event<const std::string&, const std::string&> UserDataStringUpdatedEvent;

    // Editor fields, set by the scene wiring (expected under the root of this hierarchy); when left empty
    // the first one there is used.
    Engine::Ref<IAPUsageAnalyticsProvider> _iapUsageAnalyticsProvider;
    Engine::Ref<TotalPlayedSessionCountProvider> _totalPlayedSessionCountProvider;
    Engine::Ref<AdUsageAnalyticsProvider> _adUsageAnalyticsProvider;
    Engine::Ref<CalendarDaysVisitedProvider> _calendarDaysVisitedProvider;

    // The real-time clock of the cooldown; the scene's real time since start-up unless set.
    void SetRealtimeClock(RealtimeClock clock) { _realtimeClock = std::move(clock); }

    // This system has no cohorts and no money: both 0. A game with them overrides these.
    [[nodiscard]] virtual int Cohorts() const { return 0; }
    [[nodiscard]] virtual int CurrentMoney() const { return 0; }

    // Game code reports any value through the scene's provider; dropped with a warning when there is none.
    static void AddUserData(std::string_view key, int value);
    static void AddUserData(std::string_view key, float value);
    static void AddUserData(std::string_view key, bool value);
    static void AddUserData(std::string_view key, std::string value);
    static void AddUserData(std::string_view key, const char* value) { AddUserData(key, std::string(value)); }

    // Sends what waits, plus "TotalInGameTime", unless the cooldown is still running.
    virtual void DispatchUserDataUpdatedEvent();
    // For a game with money: call when it changes.
    virtual void OnCoinUpdated();

    // The values waiting for the next batch.
    [[nodiscard]] const AnalyticsParameters& PendingParameters() const { return _analyticsParameters; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroySpecific() override;
    virtual void SetupAdEvents();
    // Waits LevelEventsDelay, then follows the level manager's level up and failure.
    virtual Engine::Routine SetupLevelEvents();
    virtual void SetupIAPEvents();
    virtual void OnIapPurchased(const IAPPurchasingInfo& iapPurchasingInfo);
    virtual void OnLevelUp(int levelIndex);
    virtual void OnLevelFailed();
    virtual void OnInterstitialShown(const AdInfo& adInfo);
    virtual void OnRewardedVideoShown(const AdInfo& adInfo);
    virtual void OnRewardedVideoClosed(const AdInfo& adInfo, bool isRewarded);
    virtual void UpdateTotalInLevelTime();
    virtual void ResendCooldownTimeCollectedParams();
    // True when more than the cooldown has passed since the last batch.
    [[nodiscard]] virtual bool CheckCooldown(double now) const;
    virtual void UpdateTotalInGameTime();
    virtual void DispatchAnalyticsParams(const AnalyticsParameters& parameters);
    virtual void DispatchInts(const AnalyticsParameters& parameters);
    virtual void DispatchUserDataIntUpdatedEvent(const std::string& key, int value) {
        UserDataIntUpdatedEvent.Raise(key, value);
    }
    virtual void DispatchFloats(const AnalyticsParameters& parameters);
    virtual void DispatchUserDataFloatUpdatedEvent(const std::string& key, float value) {
        UserDataFloatUpdatedEvent.Raise(key, value);
    }
    virtual void DispatchBools(const AnalyticsParameters& parameters);
    virtual void DispatchUserDataBoolUpdatedEvent(const std::string& key, bool value) {
        UserDataBoolUpdatedEvent.Raise(key, value);
    }
    virtual void DispatchStrings(const AnalyticsParameters& parameters);
    virtual void DispatchUserDataStringUpdatedEvent(const std::string& key, const std::string& value) {
        UserDataStringUpdatedEvent.Raise(key, value);
    }

private:
    static UserDataProvider* InstanceFor(std::string_view key);
    [[nodiscard]] double Now() const;

    Engine::Ref<LevelEventsSource> _levelManager;
    Engine::Ref<InLevelTimeProvider> _inLevelTimeProvider;
    Engine::Ref<InGameTimeProvider> _inGameTimeProvider;
    // The values waiting for the next batch.
    AnalyticsParameters _analyticsParameters;
    // The batch being sent, kept from batch to batch for its room.
    AnalyticsParameters _batch;
    bool _sendingBatch = false;
    std::shared_ptr<OsprelTimer> _repeatedlyDispatchTimer;
    // Real time of the last batch; 0 at first, so nothing goes out in the first 2 seconds.
    double _previousDispatchTime = 0;
    RealtimeClock _realtimeClock;
    Engine::EventToken _adTokens[3] = {};
    Engine::EventToken _levelTokens[2] = {};
    Engine::EventToken _iapToken = 0;
    Engine::EventToken _daysToken = 0;
};

}  // namespace OsprelGames::Analytics
