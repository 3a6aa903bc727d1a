#pragma once
// Simulated ads, so the whole analytics chain runs without an ad network: each simulation raises the
// shown event at once and the closed event one second of real time later. Triggered by hand (the
// development menu, a command-line script); nothing in the game asks for an ad.
#include <string>

#include "framework/ads/IAdsManager.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {

class DebugAdsManager : public Singleton<DebugAdsManager>, public IAdsManager {
public:
    // Real seconds between a simulated ad's shown and closed events.
    static constexpr float SimulatedAdDuration = 1.0f;

    // Editor fields, set by the scene wiring (none by default).
    std::string _FS_Placement;
    std::string _RV_Placement;
    bool _isRVAvailable = false;
    bool _isFSReady = false;
    bool _isNoAdsPurchased = false;

    [[nodiscard]] bool IsRewardedVideoAvailable() const override { return _isRVAvailable; }
    [[nodiscard]] bool IsInterstitialAdReady() const override { return _isFSReady; }
    [[nodiscard]] bool IsNoAdPurchased() const override { return _isNoAdsPurchased; }

    // One interstitial; refused with a warning when ads were removed or none is ready.
    virtual void ShowDebugFS();
    virtual void ShowDebugRV_WithReward() { ShowDebugRV(true); }
    virtual void ShowDebugRV_WithoutReward() { ShowDebugRV(false); }
    // One rewarded video; refused with a warning when ads were removed or none is available.
    virtual void ShowDebugRV(bool isRewarded);

    // Raise the matching event.
    virtual void DispatchRvShown(const AdInfo& adInfo) { RewardedVideoShownEvent.Raise(adInfo); }
    virtual void DispatchRvClosed(const AdInfo& adInfo, bool isRewarded) {
        RewardedVideoClosedEvent.Raise(adInfo, isRewarded);
    }
    virtual void DispatchInterstitialShown(const AdInfo& adInfo) { InterstitialShownEvent.Raise(adInfo); }
    virtual void DispatchInterstitialClosed(const AdInfo& adInfo) { InterstitialClosedEvent.Raise(adInfo); }

protected:
    // Builds the two ad records from the placements: revenue 0, currency "Debug".
    void OnCreate() override;

private:
    AdInfo _rvInfo;
    AdInfo _fsInfo;
};

}  // namespace OsprelGames
