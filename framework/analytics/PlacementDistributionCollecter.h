#pragma once
// Feeds the event distribution with placements: level started "LvlSrt", completed "LvlCpl", failed
// "LvlFl", interstitial shown "Fs", rewarded video closed (rewarded or not) "Rv". It subscribes on its
// first frame, so a happening's placement is added after the dispatchers and providers have handled it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/ads/AdInfo.h"

namespace OsprelGames {
class LevelEventsSource;
}

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider;
class EventDistributionProvider;

class PlacementDistributionCollecter : public Engine::Component {
public:
    // Editor field, set by the scene wiring (expected on this object); this object's one when left empty.
    Engine::Ref<AdUsageAnalyticsProvider> _adUsageAnalyticsProvider;

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
    virtual void OnRvShown(const AdInfo& adInfo, bool isRewarded);
    virtual void OnInterstitialShown(const AdInfo& adInfo);
    virtual void OnLevelStart(int levelIndex);
    virtual void OnLevelCompleted(int levelIndex);
    virtual void OnLevelFail(int levelIndex);

private:
    void Add(std::string_view placement);

    Engine::Ref<EventDistributionProvider> _eventDistributionProvider;
    Engine::Ref<LevelEventsSource> _gameManager;
    Engine::EventToken _levelTokens[3] = {};
    Engine::EventToken _adTokens[2] = {};
};

}  // namespace OsprelGames::Analytics
