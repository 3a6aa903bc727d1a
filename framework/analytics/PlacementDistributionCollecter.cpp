/*
 * Records level and ad happenings as short placement tags in the event distribution. OnFirstFrame
 * looks up the level source, the distribution provider and the ad provider, and subscribes to the
 * two sources. The handlers ignore their arguments and pass a fixed tag to Add, which hands it to
 * the distribution provider. OnDestroy gives the tokens back to the sources that are still there.
 */
#include "framework/analytics/PlacementDistributionCollecter.h"

#include "engine/core/SceneObject.h"
#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/EventDistributionProvider.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"

namespace OsprelGames::Analytics {

void PlacementDistributionCollecter::OnFirstFrame() {
    _gameManager = LevelEventsSource::Instance();
    // Unlike a dispatcher's early return, a missing source is reported and the method goes on, so
    // ad placements still work without level events and the other way round.
    if (_gameManager) {
        _levelTokens[0] =
            _gameManager->LevelStartEvent.Subscribe(*this, [this](int index) { OnLevelStart(index); });
        // Slot 1 is completed and slot 2 is fail here, the reverse of LevelAnalyticsDispatcher;
        // OnDestroy must match this order.
        _levelTokens[1] = _gameManager->LevelCompletedEvent.Subscribe(
            *this, [this](int index) { OnLevelCompleted(index); });
        _levelTokens[2] =
            _gameManager->LevelFailEvent.Subscribe(*this, [this](int index) { OnLevelFail(index); });
    } else {
        Detail::ReportMissingReference(*this, "PlacementDistributionCollecter", "_gameManager",
                                       "level placements are not recorded");
    }
    _eventDistributionProvider = EventDistributionProvider::Instance();
    // The subscriptions are made even without this provider; Add then drops the tags.
    if (!_eventDistributionProvider) {
        Detail::ReportMissingReference(*this, "PlacementDistributionCollecter", "_eventDistributionProvider",
                                       "no placements are recorded");
    }
    if (!_adUsageAnalyticsProvider)
        _adUsageAnalyticsProvider = GetSceneObject().GetComponent<AdUsageAnalyticsProvider>();
    if (AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        _adTokens[0] = ads->InterstitialShownEvent.Subscribe(
            *this, [this](const AdInfo& ad) { OnInterstitialShown(ad); });
        // Rewarded videos count when they close, interstitials when they are shown. OnRvShown does
        // not look at isRewarded, so a video closed without a reward adds "Rv" too.
        _adTokens[1] = ads->RewardedVideoClosedEvent.Subscribe(
            *this, [this](const AdInfo& ad, bool isRewarded) { OnRvShown(ad, isRewarded); });
    } else {
        Detail::ReportMissingReference(*this, "PlacementDistributionCollecter", "_adUsageAnalyticsProvider",
                                       "ad placements are not recorded");
    }
}

void PlacementDistributionCollecter::OnRvShown(const AdInfo& adInfo, bool isRewarded) {
    Add(DistributionPlacements::Rv);
}
void PlacementDistributionCollecter::OnInterstitialShown(const AdInfo& adInfo) {
    Add(DistributionPlacements::Fs);
}
void PlacementDistributionCollecter::OnLevelStart(int levelIndex) {
    Add(DistributionPlacements::LvlSrt);
}
void PlacementDistributionCollecter::OnLevelCompleted(int levelIndex) {
    Add(DistributionPlacements::LvlCpl);
}
void PlacementDistributionCollecter::OnLevelFail(int levelIndex) {
    Add(DistributionPlacements::LvlFl);
}

// The single way into the distribution provider, so the null check here covers all five handlers.
void PlacementDistributionCollecter::Add(std::string_view placement) {
    if (EventDistributionProvider* provider = _eventDistributionProvider.Get())
        provider->AddPlacement(placement);
}

void PlacementDistributionCollecter::OnDestroy() {
    if (_gameManager) {
        _gameManager->LevelStartEvent.Unsubscribe(_levelTokens[0]);
        _gameManager->LevelCompletedEvent.Unsubscribe(_levelTokens[1]);
        _gameManager->LevelFailEvent.Unsubscribe(_levelTokens[2]);
    }
    if (AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        ads->InterstitialShownEvent.Unsubscribe(_adTokens[0]);
        ads->RewardedVideoClosedEvent.Unsubscribe(_adTokens[1]);
    }
}

}  // namespace OsprelGames::Analytics
