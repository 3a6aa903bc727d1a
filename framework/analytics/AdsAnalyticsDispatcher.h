#pragma once
// Sends the ad events to the ads listeners: "FSShown", "FSClosed", "RVShown" and, for a rewarded video
// closed with its reward only, "RVCompleted"; each with "Cohort", "Placement", "Currency", "Revenue".
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/ads/AdInfo.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider;
class CommonAnalyticsParamHelper;

class AdsAnalyticsDispatcher : public AbstractAnalyticsDispatcher<IAdsAnalyticsListener> {
public:
    // Editor fields, set by the scene wiring. When left empty: the helper on this object, the ad usage
    // provider under the root of this hierarchy.
    Engine::Ref<CommonAnalyticsParamHelper> _commonAnalyticsParamHelper;
    Engine::Ref<AdUsageAnalyticsProvider> _adUsageAnalyticsProvider;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnInterstitialShown(const AdInfo& adInfo);
    virtual void OnInterstitialClosed(const AdInfo& adInfo);
    virtual void OnRvShown(const AdInfo& adInfo);
    virtual void OnRvCompleted(const AdInfo& adInfo, bool isRewarded);
    // A new record: "Cohort", "Placement", "Currency", "Revenue".
    virtual std::shared_ptr<AnalyticsParameters> GetAdCustomParams(const AdInfo& adInfo);

private:
    Engine::EventToken _tokens[4] = {};
};

}  // namespace OsprelGames::Analytics
