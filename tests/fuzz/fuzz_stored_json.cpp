// The JSON kept inside stored state: a session's parameters and the placement history. A text that
// reads must be written back to a text that reads to the same record; one that does not says why.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/analytics/EventDistributionInfo.h"

using OsprelGames::Analytics::AnalyticsParameters;
using OsprelGames::Analytics::EventDistributionInfo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    const std::string_view text = FuzzSupport::Text(data, size);
    std::string error;

    AnalyticsParameters parameters;
    if (parameters.FromJson(text, &error)) {
        const std::string written = parameters.ToJson();
        AnalyticsParameters again;
        if (!again.FromJson(written, &error)) FuzzSupport::Broken("written parameters read back");
        if (again.ToJson() != written) FuzzSupport::Broken("parameters round trip");
    } else if (error.empty()) {
        FuzzSupport::Broken("refused parameters say why");
    }

    error.clear();
    EventDistributionInfo history;
    if (history.FromJson(text, &error)) {
        EventDistributionInfo again;
        if (!again.FromJson(history.ToJson(), &error) || again.Placements() != history.Placements()) {
            FuzzSupport::Broken("a placement history round trips");
        }
        (void)history.ConcatLastPlacements(3);
        (void)history.GetByLastIndex(0);
    } else if (error.empty()) {
        FuzzSupport::Broken("a refused history says why");
    }
    return 0;
}
