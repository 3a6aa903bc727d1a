#pragma once
// Simulated purchases, so the whole analytics chain runs without a store. Triggered by hand (the
// development menu, a command-line script); nothing in the game asks for a purchase.
#include <string>

#include "framework/ads/IIAPManager.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {

class DebugIAPManager : public Singleton<DebugIAPManager>, public IIAPManager {
public:
    // "USD".
    [[nodiscard]] std::string CurrencyCode() const override { return "USD"; }

    // A successful purchase of "NoAds" for 2.99 at "TestPlacement".
    virtual void TestIAPPurchasingProcessedSuccess();
    // The same purchase, cancelled by the user ("UserCancelled").
    virtual void TestIAPPurchasingProcessedFail();
    // Raises the purchase event.
    virtual void DispatchIAPPurchasingProcessed(const IAPPurchasingInfo& purchasingInfo) {
        IAPPurchasingProcessedEvent.Raise(purchasingInfo);
    }
};

}  // namespace OsprelGames
