/*
 * Turns purchase results raised by the purchase provider into "IAP" events for the listeners.
 * OnCreate resolves the references and subscribes; a raise then runs OnIAPPurchasingProcessed,
 * which fills a record through AddPurchasingInfoParams and passes on both the raw info and the
 * event data. OnDestroy ends the subscription with the stored token.
 */
#include "framework/analytics/IAPAnalyticsDispatcher.h"

#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"

namespace OsprelGames::Analytics {

void IAPAnalyticsDispatcher::OnCreate() {
    AbstractAnalyticsDispatcher::OnCreate();
    CommonAnalyticsParamHelper::Resolve(_commonAnalyticsParamHelper, *this, "IAPAnalyticsDispatcher");
    if (!_iapUsageAnalyticsProvider)
        _iapUsageAnalyticsProvider = GetSceneObject().GetComponent<IAPUsageAnalyticsProvider>();
    IAPUsageAnalyticsProvider* iap = _iapUsageAnalyticsProvider.Get();
    // Leaving here keeps _token at 0; OnDestroy tests the provider again before it uses the token.
    if (!iap) {
        Detail::ReportMissingReference(*this, "IAPAnalyticsDispatcher", "_iapUsageAnalyticsProvider",
                                       "no purchase events are sent");
        return;
    }
    _token = iap->IAPPurchasedEvent.Subscribe(
        *this, [this](const IAPPurchasingInfo& info) { OnIAPPurchasingProcessed(info); });
}

void IAPAnalyticsDispatcher::OnDestroy() {
    if (IAPUsageAnalyticsProvider* iap = _iapUsageAnalyticsProvider.Get())
        iap->IAPPurchasedEvent.Unsubscribe(_token);
}

void IAPAnalyticsDispatcher::OnIAPPurchasingProcessed(const IAPPurchasingInfo& purchasingInfo) {
    auto parameters = MakeAnalyticsParameters();
    AddPurchasingInfoParams(*parameters, purchasingInfo);
    // The record is filled before this move, because the local pointer must not be used
    // afterwards.
    const AnalyticsEventData data(std::string(AnalyticsEventNames::IapKey), std::move(parameters));
    ForEachListener(
        [&](IIAPAnalyticsListener& listener) { listener.OnIapPurchaseProcessed(purchasingInfo, data); });
}

void IAPAnalyticsDispatcher::AddPurchasingInfoParams(AnalyticsParameters& parameters,
                                                     const IAPPurchasingInfo& purchasingInfo) {
    // A missing helper costs just "Cohort". The six keys below are set whatever the outcome, so a
    // failed attempt has the same keys as a successful one, with "IsPurchased" false.
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get()) helper->AddCohort(parameters);
    parameters.SetString("Name", purchasingInfo.id);
    parameters.SetFloat("Price", purchasingInfo.price);
    parameters.SetBool("IsPurchased", purchasingInfo.isPurchased);
    parameters.SetString("Currency", purchasingInfo.currencyCode);
    parameters.SetString("FailReason", purchasingInfo.failReason);
    parameters.SetString("Placement", purchasingInfo.placement);
}

}  // namespace OsprelGames::Analytics
