/*
 * Turns the ad provider's events into named analytics events for the gathered listeners. Creation
 * finds the provider and subscribes one handler to each of four events; a handler wraps the ad's
 * data in a fresh record and passes it to the listeners in turn. Destruction drops the
 * subscriptions again.
 */
#include "framework/analytics/AdsAnalyticsDispatcher.h"

#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"

namespace OsprelGames::Analytics {

void AdsAnalyticsDispatcher::OnCreate() {
    // Gathers the listeners before any subscription exists; without this call the list stays empty
    // and events reach nobody.
    AbstractAnalyticsDispatcher::OnCreate();
    CommonAnalyticsParamHelper::Resolve(_commonAnalyticsParamHelper, *this, "AdsAnalyticsDispatcher");
    // A provider wired in beforehand wins; the search runs only for an empty field.
    if (!_adUsageAnalyticsProvider)
        _adUsageAnalyticsProvider = Detail::FindUnderRoot<AdUsageAnalyticsProvider>(*this);
    AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get();
    if (!ads) {
        Detail::ReportMissingReference(*this, "AdsAnalyticsDispatcher", "_adUsageAnalyticsProvider",
                                       "no ad events are sent");
        return;
    }
    // Each event has a fixed token slot, and OnDestroy unsubscribes by the same index, so the two
    // lists must change together.
    _tokens[0] =
        ads->InterstitialShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnInterstitialShown(ad); });
    _tokens[1] =
        ads->InterstitialClosedEvent.Subscribe(*this, [this](const AdInfo& ad) { OnInterstitialClosed(ad); });
    _tokens[2] = ads->RewardedVideoShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnRvShown(ad); });
    _tokens[3] = ads->RewardedVideoClosedEvent.Subscribe(
        *this, [this](const AdInfo& ad, bool isRewarded) { OnRvCompleted(ad, isRewarded); });
}

void AdsAnalyticsDispatcher::OnDestroy() {
    AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get();
    // Nothing is left to undo when no provider was found or it was destroyed first.
    if (!ads) return;
    ads->InterstitialShownEvent.Unsubscribe(_tokens[0]);
    ads->InterstitialClosedEvent.Unsubscribe(_tokens[1]);
    ads->RewardedVideoShownEvent.Unsubscribe(_tokens[2]);
    ads->RewardedVideoClosedEvent.Unsubscribe(_tokens[3]);
}

void AdsAnalyticsDispatcher::OnInterstitialShown(const AdInfo& adInfo) {
    // Built once per ad, so the listeners all read the same parameter record.
    const AnalyticsEventData data(std::string(AnalyticsEventNames::FSShownKey), GetAdCustomParams(adInfo));
    ForEachListener([&](IAdsAnalyticsListener& listener) { listener.OnInterstitialShown(data); });
}

void AdsAnalyticsDispatcher::OnInterstitialClosed(const AdInfo& adInfo) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::FSClosedKey), GetAdCustomParams(adInfo));
    ForEachListener([&](IAdsAnalyticsListener& listener) { listener.OnInterstitialClosed(data); });
}

void AdsAnalyticsDispatcher::OnRvShown(const AdInfo& adInfo) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::RVShownKey), GetAdCustomParams(adInfo));
    ForEachListener([&](IAdsAnalyticsListener& listener) { listener.OnRvShown(data); });
}

void AdsAnalyticsDispatcher::OnRvCompleted(const AdInfo& adInfo, bool isRewarded) {
    if (!isRewarded) return;
    const AnalyticsEventData data(std::string(AnalyticsEventNames::RVCompletedKey),
                                  GetAdCustomParams(adInfo));
    ForEachListener([&](IAdsAnalyticsListener& listener) { listener.OnRvCompleted(data); });
}

std::shared_ptr<AnalyticsParameters> AdsAnalyticsDispatcher::GetAdCustomParams(const AdInfo& adInfo) {
    // Made anew for each ad rather than taken from NextParameters, so a listener that keeps it
    // does not see it refilled by a later ad.
    auto parameters = MakeAnalyticsParameters();
    // Without a helper the event still goes out, just without the cohort.
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCohort(*parameters);
    parameters->SetString("Placement", adInfo.placement);
    parameters->SetString("Currency", adInfo.currencyCode);
    parameters->SetFloat("Revenue", adInfo.revenue);
    return parameters;
}

}  // namespace OsprelGames::Analytics
