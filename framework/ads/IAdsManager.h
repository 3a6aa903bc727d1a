#pragma once
// The seam to an ad network. A scene component implements it; the ad usage provider finds it on a
// configured scene object and follows its events. An implementation raises, per ad, the shown event
// before the closed one, and a rewarded video's closed event with the reward flag.
#include "engine/core/Event.h"
#include "framework/ads/AdInfo.h"

namespace OsprelGames {

class IAdsManager {
public:
    virtual ~IAdsManager() = default;

    // An interstitial (full-screen) ad was shown.
    Engine::Event<const AdInfo&> InterstitialShownEvent;
    // The interstitial was closed.
    Engine::Event<const AdInfo&> InterstitialClosedEvent;
    // A rewarded video was shown.
    Engine::Event<const AdInfo&> RewardedVideoShownEvent;
    // The rewarded video was closed; the flag tells whether the reward was earned.
    Engine::Event<const AdInfo&, bool> RewardedVideoClosedEvent;
    // Rewarded videos became available or unavailable.
    Engine::Event<bool> RewardedVideoAvailabilityChangedEvent;

    [[nodiscard]] virtual bool IsRewardedVideoAvailable() const = 0;
    [[nodiscard]] virtual bool IsInterstitialAdReady() const = 0;
    // The user bought the removal of ads.
    [[nodiscard]] virtual bool IsNoAdPurchased() const = 0;

protected:
    IAdsManager() = default;
};

}  // namespace OsprelGames
