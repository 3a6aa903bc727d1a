/*
 * Binds four events of an IAdsManager to handlers that keep three persisted counters and raise the
 * provider's own events. OnCreate subscribes through SetupAdEvents, which keeps the manager and
 * the tokens that OnDestroy needs to end the same subscriptions. In between, a shown ad or a
 * rewarded close is counted, saved and forwarded, in that order, while an interstitial close is
 * only forwarded.
 */
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"

#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void AdUsageAnalyticsProvider::OnCreate() {
    SetupAdEvents();
}

void AdUsageAnalyticsProvider::SetupAdEvents() {
    // An assigned _adsManagerTransform decides alone: when that object carries no IAdsManager, the
    // scene is not searched as a fallback.
    IAdsManager* manager = _adsManagerTransform ? _adsManagerTransform->GetComponent<IAdsManager>()
                                                : GetScene().FindObjectOfType<IAdsManager>();
    if (!manager) {
        Detail::ReportMissingReference(*this, "AdUsageAnalyticsProvider",
                                       "the IAdsManager of _adsManagerTransform", "ads are not counted");
        return;
    }
    _adsManager = manager;
    // Each token index belongs to one event, and OnDestroy releases by the same index, so a change
    // of order here must be mirrored there.
    _tokens[0] = manager->InterstitialShownEvent.Subscribe(
        *this, [this](const AdInfo& ad) { OnInterstitialShown(ad); });
    _tokens[1] = manager->InterstitialClosedEvent.Subscribe(
        *this, [this](const AdInfo& ad) { OnInterstitialClosed(ad); });
    _tokens[2] =
        manager->RewardedVideoShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnRvShown(ad); });
    _tokens[3] = manager->RewardedVideoClosedEvent.Subscribe(
        *this, [this](const AdInfo& ad, bool isRewarded) { OnRVClosed(ad, isRewarded); });
}

void AdUsageAnalyticsProvider::OnInterstitialShown(const AdInfo& adInfo) {
    StoredTotals::CountOne(_totalFSImpression);
    Save(true);
    DispatchInterstitialShownEvent(adInfo);
}

void AdUsageAnalyticsProvider::OnRvShown(const AdInfo& adInfo) {
    StoredTotals::CountOne(_totalRVImpression);
    Save(true);
    DispatchRVImpressionEvent(adInfo);
}

void AdUsageAnalyticsProvider::OnRVClosed(const AdInfo& adInfo, bool isRewarded) {
    // An unrewarded close changes no total and saves nothing: with 5 impressions and 3 completions
    // it leaves 5 and 3, and the event goes out with false.
    if (isRewarded) {
        StoredTotals::CountOne(_totalRVCompleted);
        Save(true);
    }
    DispatchRVRewardedEvent(adInfo, isRewarded);
}

void AdUsageAnalyticsProvider::OnDestroy() {
    IAdsManager* manager = _adsManager.Get();
    // Empty when setup found no manager; no token was issued then.
    if (!manager) return;
    manager->InterstitialShownEvent.Unsubscribe(_tokens[0]);
    manager->InterstitialClosedEvent.Unsubscribe(_tokens[1]);
    manager->RewardedVideoShownEvent.Unsubscribe(_tokens[2]);
    manager->RewardedVideoClosedEvent.Unsubscribe(_tokens[3]);
}

Serialization::StatesDictionary AdUsageAnalyticsProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_totalFSImpression", SerializationUtils::FromObjectToString(_totalFSImpression));
    states.Add("_totalRVImpression", SerializationUtils::FromObjectToString(_totalRVImpression));
    states.Add("_totalRVCompleted", SerializationUtils::FromObjectToString(_totalRVCompleted));
    return states;
}

void AdUsageAnalyticsProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    // The names must match the keys written by GetSerializableStates, or a stored total is not
    // found again.
    const std::pair<const char*, int*> fields[] = {{"_totalFSImpression", &_totalFSImpression},
                                                   {"_totalRVImpression", &_totalRVImpression},
                                                   {"_totalRVCompleted", &_totalRVCompleted}};
    for (const auto& [name, field] : fields) {
        StoredTotals::ReadCount(states, "AdUsageAnalyticsProvider", name, *field);
    }
}

}  // namespace OsprelGames::Analytics
