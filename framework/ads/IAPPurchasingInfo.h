#pragma once
// One purchase attempt, successful or not, as the purchase manager reports it.
#include <string>

namespace OsprelGames {

struct IAPPurchasingInfo {
    // The product id.
    std::string id;
    bool isPurchased = false;
    // Why it failed; empty on success.
    std::string failReason;
    // Where in the game the purchase was offered.
    std::string placement;
    // In currencyCode.
    float price = 0;
    std::string currencyCode;
};

}  // namespace OsprelGames
