#pragma once
// Sends "IAP" to the purchase listeners for every purchase attempt, successful or failed: "Cohort",
// "Name", "Price", "IsPurchased", "Currency", "FailReason", "Placement".
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/ads/IAPPurchasingInfo.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames::Analytics {

class CommonAnalyticsParamHelper;
class IAPUsageAnalyticsProvider;

class IAPAnalyticsDispatcher : public AbstractAnalyticsDispatcher<IIAPAnalyticsListener> {
public:
    // Editor fields, set by the scene wiring. When left empty: the ones on this object.
    Engine::Ref<CommonAnalyticsParamHelper> _commonAnalyticsParamHelper;
    Engine::Ref<IAPUsageAnalyticsProvider> _iapUsageAnalyticsProvider;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnIAPPurchasingProcessed(const IAPPurchasingInfo& purchasingInfo);
    virtual void AddPurchasingInfoParams(AnalyticsParameters& parameters,
                                         const IAPPurchasingInfo& purchasingInfo);

private:
    Engine::EventToken _token = 0;
};

}  // namespace OsprelGames::Analytics
