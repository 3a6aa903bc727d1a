/*
 * Gathers values from other providers and from game code into one pending set and sends that set
 * out in batches. Handlers write their value first and then ask for a dispatch, which either sends
 * the pending set or, within the cooldown, leaves it for a later event or timer step. The
 * first-frame and calendar-day values are only written, so they travel with whichever batch comes
 * next. Totals are read back from the providers at each event and not counted here. Both the
 * pending set and the cooldown time are shared by all these paths, including the static
 * AddUserData calls.
 */
#include "framework/analytics/providers/UserDataProvider.h"

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/routine/RoutineSystem.h"
#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"
#include "framework/tools/OsprelTimer.h"

namespace OsprelGames::Analytics {

namespace {

// The editor reference, or the first such component under the root of the provider's hierarchy.
template <class T>
T* Resolve(Engine::Ref<T>& reference, const Engine::Component& owner) {
    // The component found is stored in the reference, because the event handlers and
    // OnDestroySpecific go back to the field and not to the pointer returned here. Null means
    // there was neither a wired reference nor one to find.
    if (!reference) reference = Detail::FindUnderRoot<T>(owner);
    return reference.Get();
}

// Every user data key, with room to spare for ones a game adds.
constexpr std::size_t BatchRoom = 16, BatchKeyLength = 32;

}  // namespace

void UserDataProvider::OnCreate() {
    Singleton::OnCreate();
    _analyticsParameters.Clear();
    // Room for the user data keys now: a race's end then fills the batch without asking for memory.
    _analyticsParameters.Reserve(BatchRoom, BatchKeyLength);
    _batch.Reserve(BatchRoom, BatchKeyLength);
    _inLevelTimeProvider = InLevelTimeProvider::Instance();
    _inGameTimeProvider = InGameTimeProvider::Instance();
    SetupAdEvents();
    // The level subscriptions are made later by this routine, so they do not exist yet when
    // OnCreate returns.
    Engine::StartRoutine(*this, SetupLevelEvents());
    SetupIAPEvents();
    if (CalendarDaysVisitedProvider* days = Resolve(_calendarDaysVisitedProvider, *this)) {
        _daysToken = days->UniqueDaysUpdatedEvent.Subscribe(*this, [this] {
            // Asks the reference again at each event instead of capturing the pointer found above.
            // The value is only set, with no dispatch, so it waits for the next batch.
            if (CalendarDaysVisitedProvider* provider = _calendarDaysVisitedProvider.Get()) {
                _analyticsParameters.SetInt(UserDataKeys::UniqueDaysKey, provider->DaysVisited());
            }
        });
    }
    // Called just to fill the reference; OnFirstFrame reads the count through it.
    Resolve(_totalPlayedSessionCountProvider, *this);

    _repeatedlyDispatchTimer = std::make_shared<OsprelTimer>(ResendInterval, 0.0f, -1, 0.0f, true);
    _repeatedlyDispatchTimer->SetName("UserDataProvider resend");
    // The callback holds a bare this, which is why OnDestroySpecific has to remove it.
    _repeatedlyDispatchTimer->OnRepeatStepComplete([this] { ResendCooldownTimeCollectedParams(); });
    _repeatedlyDispatchTimer->Start();
}

void UserDataProvider::SetupAdEvents() {
    AdUsageAnalyticsProvider* ads = Resolve(_adUsageAnalyticsProvider, *this);
    if (!ads) {
        Detail::ReportMissingReference(*this, "UserDataProvider", "_adUsageAnalyticsProvider",
                                       "ad totals are not reported");
        return;
    }
    _adTokens[0] =
        ads->InterstitialShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnInterstitialShown(ad); });
    _adTokens[1] =
        ads->RewardedVideoShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnRewardedVideoShown(ad); });
    _adTokens[2] = ads->RewardedVideoClosedEvent.Subscribe(
        *this, [this](const AdInfo& ad, bool isRewarded) { OnRewardedVideoClosed(ad, isRewarded); });
}

Engine::Routine UserDataProvider::SetupLevelEvents() {
    co_await Engine::WaitForSeconds(LevelEventsDelay);
    // The source is looked up after the wait and not before it, so one created during the delay is
    // still found. Level results raised before this point are not seen.
    _levelManager = LevelEventsSource::Instance();
    if (!_levelManager) {
        Detail::ReportMissingReference(*this, "UserDataProvider", "_levelManager",
                                       "the level reached is not reported");
        co_return;
    }
    _levelTokens[0] = _levelManager->LevelUpEvent.Subscribe(*this, [this](int index) { OnLevelUp(index); });
    _levelTokens[1] = _levelManager->LevelFailedEvent.Subscribe(*this, [this] { OnLevelFailed(); });
}

void UserDataProvider::SetupIAPEvents() {
    IAPUsageAnalyticsProvider* iap = Resolve(_iapUsageAnalyticsProvider, *this);
    if (!iap) {
        Detail::ReportMissingReference(*this, "UserDataProvider", "_iapUsageAnalyticsProvider",
                                       "purchase totals are not reported");
        return;
    }
    _iapToken = iap->IAPPurchasedEvent.Subscribe(
        *this, [this](const IAPPurchasingInfo& info) { OnIapPurchased(info); });
}

void UserDataProvider::OnFirstFrame() {
    const TotalPlayedSessionCountProvider* sessions = _totalPlayedSessionCountProvider.Get();
    // The count includes this run only if the session count provider had its first frame before
    // this one. For a second run that is 2 in that order and 1 in the other. Without a provider 0
    // is reported.
    _analyticsParameters.SetInt(UserDataKeys::TotalSessionCountKey,
                                sessions ? sessions->SessionsPlayed() : 0);
    _analyticsParameters.SetInt(UserDataKeys::CohortKey, Cohorts());
}

void UserDataProvider::OnIapPurchased(const IAPPurchasingInfo& iapPurchasingInfo) {
    // An unsuccessful purchase changes no total, so it does not ask for a batch either.
    if (!iapPurchasingInfo.isPurchased) return;
    const IAPUsageAnalyticsProvider* iap = _iapUsageAnalyticsProvider.Get();
    if (!iap) return;
    _analyticsParameters.SetFloat(UserDataKeys::TotalIAPSpentKey, iap->TotalIAPSpent());
    // An absent currency code is sent as an empty text and not left out, so it replaces a code
    // that is still pending.
    _analyticsParameters.SetString(UserDataKeys::CurrencyCodeKey, iap->CurrencyCode().value_or(""));
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::OnLevelUp(int levelIndex) {
    // The index counts from 0 and the reported level from 1: index 4 goes out as level 5. It is
    // set before the call below, which dispatches, so level and time can leave in the same batch.
    _analyticsParameters.SetInt(UserDataKeys::CurrentLevelKey, levelIndex + 1);
    UpdateTotalInLevelTime();
}

void UserDataProvider::OnLevelFailed() {
    // A failure leaves the reported level alone and refreshes the time spent in levels.
    UpdateTotalInLevelTime();
}

void UserDataProvider::UpdateTotalInLevelTime() {
    _analyticsParameters.SetInt(UserDataKeys::TotalInLevelTime,
                                _inLevelTimeProvider ? _inLevelTimeProvider->TotalInLevelTime() : 0);
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::OnInterstitialShown(const AdInfo& adInfo) {
    if (const AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        // Reads the provider's running total, so the provider has to add the impression before it
        // raises the event, or the value sent would be one behind.
        _analyticsParameters.SetInt(UserDataKeys::TotalFSImpressionKey, ads->TotalFSImpression());
    }
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::OnRewardedVideoShown(const AdInfo& adInfo) {
    if (const AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        _analyticsParameters.SetInt(UserDataKeys::TotalRVImpressionKey, ads->TotalRVImpression());
    }
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::OnRewardedVideoClosed(const AdInfo& adInfo, bool isRewarded) {
    // A video closed without a reward leaves the completed total unchanged, so there is nothing to
    // send.
    if (!isRewarded) return;
    if (const AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        _analyticsParameters.SetInt(UserDataKeys::TotalRVCompletedKey, ads->TotalRVCompleted());
    }
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::OnCoinUpdated() {
    _analyticsParameters.SetInt(UserDataKeys::CurrentMoneyKey, CurrentMoney());
    DispatchUserDataUpdatedEvent();
}

void UserDataProvider::ResendCooldownTimeCollectedParams() {
    // Without this test each timer step could send a batch holding nothing but the in-game time,
    // because the dispatch adds that value itself, and would restart the cooldown for it.
    if (!_analyticsParameters.IsEmpty()) DispatchUserDataUpdatedEvent();
}

bool UserDataProvider::CheckCooldown(double now) const {
    // The comparison is strict: after a batch at 10.0 a request at 12.0 is still refused and one
    // at 12.5 passes. A value set at 11.0 with a timer step at 11.5 waits for the step at 14.5,
    // unless another event sends it sooner.
    return now - _previousDispatchTime > DispatchCooldownDuration;
}

void UserDataProvider::DispatchUserDataUpdatedEvent() {
    const double now = Now();
    if (!CheckCooldown(now)) return;
    // Set before the listeners run. A listener that calls AddUserData comes back into this method,
    // and the cooldown just started normally turns it away, which keeps the calls from nesting
    // without end.
    _previousDispatchTime = now;
    // Has to come before the copy below to be part of this batch.
    UpdateTotalInGameTime();
    // Sent from a copy: a listener that reports a value meanwhile leaves it waiting for the next batch.
    // The kept copy reuses its room; a batch sent from within a listener takes one of its own.
    if (_sendingBatch) {
        // The outer call is still iterating over _batch further up the stack, so assigning to it
        // here would change the values under that loop.
        const AnalyticsParameters batch = _analyticsParameters;
        _analyticsParameters.Clear();
        DispatchAnalyticsParams(batch);
        return;
    }
    _batch = _analyticsParameters;
    // Cleared before sending and not after, or a value set by a listener during the send would be
    // wiped unsent.
    _analyticsParameters.Clear();
    _sendingBatch = true;
    DispatchAnalyticsParams(_batch);
    _sendingBatch = false;
}

void UserDataProvider::UpdateTotalInGameTime() {
    // Read at the moment of sending, so the total is current even when the other values have been
    // waiting. It is 0 without a time provider.
    _analyticsParameters.SetInt(UserDataKeys::TotalInGameTimeKey,
                                _inGameTimeProvider ? _inGameTimeProvider->TotalInGameTime() : 0);
}

void UserDataProvider::DispatchAnalyticsParams(const AnalyticsParameters& parameters) {
    DispatchInts(parameters);
    DispatchFloats(parameters);
    DispatchBools(parameters);
    DispatchStrings(parameters);
}

void UserDataProvider::DispatchInts(const AnalyticsParameters& parameters) {
    // Goes through a virtual method for each pair, so a subclass can change or hold back single
    // values without replacing the loop. The other three types work the same way.
    parameters.IterateOverInts(
        [this](const std::string& key, int value) { DispatchUserDataIntUpdatedEvent(key, value); });
}

void UserDataProvider::DispatchFloats(const AnalyticsParameters& parameters) {
    parameters.IterateOverFloats(
        [this](const std::string& key, float value) { DispatchUserDataFloatUpdatedEvent(key, value); });
}

void UserDataProvider::DispatchBools(const AnalyticsParameters& parameters) {
    parameters.IterateOverBools(
        [this](const std::string& key, bool value) { DispatchUserDataBoolUpdatedEvent(key, value); });
}

void UserDataProvider::DispatchStrings(const AnalyticsParameters& parameters) {
    parameters.IterateOverStrings([this](const std::string& key, const std::string& value) {
        DispatchUserDataStringUpdatedEvent(key, value);
    });
}

void UserDataProvider::OnDestroySpecific() {
    // The timer would go on calling a destroyed provider: stop it and drop its callback.
    if (_repeatedlyDispatchTimer) {
        // The callback is dropped before the pause, so whatever the timer still does cannot reach
        // this object.
        _repeatedlyDispatchTimer->OnRepeatStepComplete(nullptr);
        _repeatedlyDispatchTimer->Pause();
    }
    if (AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        ads->InterstitialShownEvent.Unsubscribe(_adTokens[0]);
        ads->RewardedVideoShownEvent.Unsubscribe(_adTokens[1]);
        ads->RewardedVideoClosedEvent.Unsubscribe(_adTokens[2]);
    }
    // Still empty when the provider is destroyed during the LevelEventsDelay wait; no level
    // subscription was made then.
    if (_levelManager) {
        _levelManager->LevelUpEvent.Unsubscribe(_levelTokens[0]);
        _levelManager->LevelFailedEvent.Unsubscribe(_levelTokens[1]);
    }
    if (IAPUsageAnalyticsProvider* iap = _iapUsageAnalyticsProvider.Get())
        iap->IAPPurchasedEvent.Unsubscribe(_iapToken);
    if (CalendarDaysVisitedProvider* days = _calendarDaysVisitedProvider.Get()) {
        days->UniqueDaysUpdatedEvent.Unsubscribe(_daysToken);
    }
}

double UserDataProvider::Now() const {
    // The cooldown compares readings of this clock with each other, so a clock set midway should
    // not start lower. After a batch at 100, one that restarts at 0 holds batches back until it
    // passes 102.
    return _realtimeClock ? _realtimeClock() : GetScene().GetTime().RealtimeSinceStartup();
}

UserDataProvider* UserDataProvider::InstanceFor(std::string_view key) {
    // Looked up on each call, so a value reported before the provider exists is lost and not
    // queued.
    UserDataProvider* instance = Instance();
    if (!instance) {
        Engine::Log::Warning("UserDataProvider.AddUserData: no UserDataProvider in the scene; '" +
                             std::string(key) + "' is dropped");
    }
    return instance;
}

void UserDataProvider::AddUserData(std::string_view key, int value) {
    if (UserDataProvider* instance = InstanceFor(key)) {
        // Stored before the dispatch is tried: it leaves at once if the cooldown is over and
        // otherwise stays pending.
        instance->_analyticsParameters.SetInt(key, value);
        instance->DispatchUserDataUpdatedEvent();
    }
}

// A double argument fits the int, float and bool overloads equally well and does not compile;
// write 1.5f, not 1.5.
void UserDataProvider::AddUserData(std::string_view key, float value) {
    if (UserDataProvider* instance = InstanceFor(key)) {
        instance->_analyticsParameters.SetFloat(key, value);
        instance->DispatchUserDataUpdatedEvent();
    }
}

// A string literal would convert to bool before it converted to std::string, so the const char*
// overload in the header is needed to keep texts out of here.
void UserDataProvider::AddUserData(std::string_view key, bool value) {
    if (UserDataProvider* instance = InstanceFor(key)) {
        instance->_analyticsParameters.SetBool(key, value);
        instance->DispatchUserDataUpdatedEvent();
    }
}

void UserDataProvider::AddUserData(std::string_view key, std::string value) {
    if (UserDataProvider* instance = InstanceFor(key)) {
        // The text is taken by value and moved on, so a caller that passes a temporary pays for no
        // extra copy at this call.
        instance->_analyticsParameters.SetString(key, std::move(value));
        instance->DispatchUserDataUpdatedEvent();
    }
}

}  // namespace OsprelGames::Analytics
