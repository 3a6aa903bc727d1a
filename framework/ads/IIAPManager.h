#pragma once
// The seam to a store. A scene component implements it; the purchase usage provider finds it on a
// configured scene object and follows its event. An implementation raises one event per purchase
// attempt, with isPurchased and failReason filled.
#include <string>

#include "engine/core/Event.h"
#include "framework/ads/IAPPurchasingInfo.h"

namespace OsprelGames {

class IIAPManager {
public:
    virtual ~IIAPManager() = default;

    // A purchase attempt finished, successfully or not.
    Engine::Event<const IAPPurchasingInfo&> IAPPurchasingProcessedEvent;

    // The store's currency code.
    [[nodiscard]] virtual std::string CurrencyCode() const = 0;

protected:
    IIAPManager() = default;
};

}  // namespace OsprelGames
