/*
 * Builds the single error line for a component reference that could not be found and logs it; it
 * returns nothing, so the caller simply carries on with its field empty.
 */
#include "framework/analytics/AnalyticsSceneLookup.h"

#include <string>

#include "engine/platform/Log.h"

namespace OsprelGames::Analytics::Detail {

void ReportMissingReference(const Engine::Component& component, std::string_view type, std::string_view field,
                            std::string_view consequence) {
    std::string message(type);
    message += " on '";
    message += component.GetSceneObject().GetName();
    message += "': ";
    message += field;
    message += " is not set and none was found; ";
    message += consequence;
    Engine::Log::Error(message);
}

}  // namespace OsprelGames::Analytics::Detail
