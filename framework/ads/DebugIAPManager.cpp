/*
 * Builds purchase records from fixed test values and raises them to the purchase event's
 * subscribers.
 */
#include "framework/ads/DebugIAPManager.h"

namespace OsprelGames {

namespace {
constexpr const char* TestProductId = "NoAds";
constexpr const char* TestPlacement = "TestPlacement";
constexpr float TestPrice = 2.99f;
}  // namespace

void DebugIAPManager::TestIAPPurchasingProcessedSuccess() {
    // Filled by position, so the order must match the fields of IAPPurchasingInfo; several are
    // strings, and swapping two would still compile.
    const IAPPurchasingInfo info{TestProductId, true, "", TestPlacement, TestPrice, CurrencyCode()};
    DispatchIAPPurchasingProcessed(info);
}

void DebugIAPManager::TestIAPPurchasingProcessedFail() {
    const IAPPurchasingInfo info{TestProductId, false,     "UserCancelled",
                                 TestPlacement, TestPrice, CurrencyCode()};
    IAPPurchasingProcessedEvent.Raise(info);
}

}  // namespace OsprelGames
