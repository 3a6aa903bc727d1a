/*
 * Listens to the purchase manager's processed event, adds successful prices to a float total and
 * passes each record on through IAPPurchasedEvent. The total is the one persisted field, so after
 * a restart it can be above zero while the currency is still none.
 */
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"

#include "engine/core/Scene.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void IAPUsageAnalyticsProvider::OnCreate() {
    // The scene is searched only when no transform is assigned, not when the assigned object lacks
    // an IIAPManager.
    IIAPManager* manager = _iapManagerTransform ? _iapManagerTransform->GetComponent<IIAPManager>()
                                                : GetScene().FindObjectOfType<IIAPManager>();
    if (!manager) {
        Detail::ReportMissingReference(*this, "IAPUsageAnalyticsProvider",
                                       "the IIAPManager of _iapManagerTransform",
                                       "purchases are not counted");
        return;
    }
    _iapManager = manager;
    _token = manager->IAPPurchasingProcessedEvent.Subscribe(
        *this, [this](const IAPPurchasingInfo& info) { OnIapPurchased(info); });
}

void IAPUsageAnalyticsProvider::OnIapPurchased(const IAPPurchasingInfo& purchasingInfo) {
    // Both fields change before the event goes out, so subscribers read the new total. After a
    // purchase at 4.99, a failed attempt at 9.99 leaves 4.99 and is still forwarded.
    if (purchasingInfo.isPurchased) {
        _totalIAPSpent += purchasingInfo.price;
        _currencyCode = purchasingInfo.currencyCode;
    }
    DispatchIapPurchasedEvent(purchasingInfo);
}

void IAPUsageAnalyticsProvider::OnDestroy() {
    if (IIAPManager* manager = _iapManager.Get()) manager->IAPPurchasingProcessedEvent.Unsubscribe(_token);
}

Serialization::StatesDictionary IAPUsageAnalyticsProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_totalIAPSpent", SerializationUtils::FromObjectToString(_totalIAPSpent));
    return states;
}

void IAPUsageAnalyticsProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    StoredTotals::ReadAmount(states, "IAPUsageAnalyticsProvider", "_totalIAPSpent", _totalIAPSpent);
}

}  // namespace OsprelGames::Analytics
