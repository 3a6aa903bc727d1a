#pragma once
// One ad impression, as the ad manager reports it.
#include <string>

namespace OsprelGames {

struct AdInfo {
    // The placement name of the ad.
    std::string placement;
    // The currency of the revenue.
    std::string currencyCode;
    float revenue = 0;
};

}  // namespace OsprelGames
