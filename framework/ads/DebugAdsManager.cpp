/*
 * Plays out pretend ads by raising a shown event at once and scheduling the matching closed event
 * on the scene's tween system. Both show methods check the no-ads flag first, then the readiness
 * flag, and leave with a warning if either refuses. Neither method changes the flags, so a further
 * call can start another ad while one is still pending.
 */
#include "framework/ads/DebugAdsManager.h"

#include "engine/platform/Log.h"
#include "engine/tween/TweenSystem.h"

namespace OsprelGames {

void DebugAdsManager::OnCreate() {
    Singleton::OnCreate();
    // The placements are copied once here, so changing the fields later does not alter the events.
    _rvInfo = AdInfo{_RV_Placement, "Debug", 0};
    _fsInfo = AdInfo{_FS_Placement, "Debug", 0};
}

void DebugAdsManager::ShowDebugFS() {
    if (_isNoAdsPurchased) {
        Engine::Log::Warning("NoAds is purchased");
        return;
    }
    if (!_isFSReady) {
        Engine::Log::Warning("FS is not available");
        return;
    }
    DispatchInterstitialShown(_fsInfo);
    Engine::Log::Info("Debug FS Shown");
    // Linked to this manager: a destroyed manager closes nothing.
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .DelayedCall(
            SimulatedAdDuration,
            [this] {
                DispatchInterstitialClosed(_fsInfo);
                Engine::Log::Info("Debug FS Closed");
            },
            true)
        .SetLink(*this);
}

void DebugAdsManager::ShowDebugRV(bool isRewarded) {
    if (_isNoAdsPurchased) {
        Engine::Log::Warning("NoAds is purchased");
        return;
    }
    if (!_isRVAvailable) {
        Engine::Log::Warning("RV is not available");
        return;
    }
    DispatchRvShown(_rvInfo);
    Engine::Log::Info("Debug RV Shown");
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .DelayedCall(
            SimulatedAdDuration,
            [this, isRewarded] {
                // isRewarded is captured by value because the call that supplied it has returned
                // by now.
                DispatchRvClosed(_rvInfo, isRewarded);
                Engine::Log::Info(std::string("Debug RV Closed, isRewarded: ") +
                                  (isRewarded ? "True" : "False"));
            },
            true)
        .SetLink(*this);
}

}  // namespace OsprelGames
