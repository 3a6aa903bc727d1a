#pragma once
// Stands between the ad manager and everything that reacts to ads: counts interstitial and rewarded
// video impressions and rewarded completions over the life of the install (each saved before the event
// goes out, so subscribers read the new totals), and re-raises the manager's ad events.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/ads/IAdsManager.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider : public Engine::Component, public Serialization::ISerializableComponent {
public:
    // Right after the manager's events of the same names, with the same arguments.
    Engine::Event<const AdInfo&> InterstitialShownEvent;
    Engine::Event<const AdInfo&> InterstitialClosedEvent;
    Engine::Event<const AdInfo&> RewardedVideoShownEvent;
    // Rewarded and unrewarded closes alike.
    Engine::Event<const AdInfo&, bool> RewardedVideoClosedEvent;

    // Editor field, set by the scene wiring: the object carrying the ads manager. When left empty the
    // scene's first IAdsManager is used.
    Engine::Ref<Engine::SceneObject> _adsManagerTransform;

    // All-time counts.
    [[nodiscard]] virtual int TotalFSImpression() const { return _totalFSImpression; }
    [[nodiscard]] virtual int TotalRVImpression() const { return _totalRVImpression; }
    [[nodiscard]] virtual int TotalRVCompleted() const { return _totalRVCompleted; }

    // "_totalFSImpression", "_totalRVImpression", "_totalRVCompleted".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void SetupAdEvents();
    virtual void OnInterstitialShown(const AdInfo& adInfo);
    virtual void DispatchInterstitialShownEvent(const AdInfo& adInfo) {
        InterstitialShownEvent.Raise(adInfo);
    }
    virtual void OnInterstitialClosed(const AdInfo& adInfo) { DispatchInterstitialClosedEvent(adInfo); }
    virtual void DispatchInterstitialClosedEvent(const AdInfo& adInfo) {
        InterstitialClosedEvent.Raise(adInfo);
    }
    virtual void OnRvShown(const AdInfo& adInfo);
    virtual void DispatchRVImpressionEvent(const AdInfo& adInfo) { RewardedVideoShownEvent.Raise(adInfo); }
    virtual void OnRVClosed(const AdInfo& adInfo, bool isRewarded);
    virtual void DispatchRVRewardedEvent(const AdInfo& adInfo, bool isRewarded) {
        RewardedVideoClosedEvent.Raise(adInfo, isRewarded);
    }

private:
    int _totalFSImpression = 0;
    int _totalRVImpression = 0;
    int _totalRVCompleted = 0;
    Engine::Ref<IAdsManager> _adsManager;
    Engine::EventToken _tokens[4] = {};
};

}  // namespace OsprelGames::Analytics
