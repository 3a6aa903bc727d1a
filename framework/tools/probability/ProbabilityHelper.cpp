/*
 * Writes the error lines for ProbabilityHelper's misuse cases outside the template, so its header
 * needs no logging include; both functions only log, and the calling operation itself returns
 * early with its fallback result or nothing changed.
 */
#include "framework/tools/probability/ProbabilityHelper.h"

#include "engine/platform/Log.h"

namespace OsprelGames::Probability::Detail {

void ReportMissingValue(std::string_view operation, const std::string& value, std::string_view outcome) {
    Engine::Log::Error("ProbabilityHelper." + std::string(operation) + ": no pair holds " + value + "; " +
                       std::string(outcome));
}

void ReportShortHelper(std::string_view operation, std::size_t aCount, std::size_t bCount) {
    Engine::Log::Error("ProbabilityHelper." + std::string(operation) + ": b holds " + std::to_string(bCount) +
                       " pairs, fewer than a's " + std::to_string(aCount) + "; the result is empty");
}

}  // namespace OsprelGames::Probability::Detail
