#pragma once
// Forwards level progression to the analytics service: on its first frame it initialises the service,
// then each level start, completion and failure goes out as a progression event with status start,
// complete or fail and the level id "Level_" + the 0-based index ("Level_0" for the first level).
#include <string>

#include "engine/core/Component.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace Engine {
class AnalyticsService;
}

namespace OsprelGames::Analytics {

class ProgressionAnalyticsListener : public Engine::Component, public ILevelAnalyticsListener {
public:
    // The service client (not owned; it must outlive the scene). Without one nothing is sent.
    void SetAnalyticsService(Engine::AnalyticsService* service) { _analyticsService = service; }

    void OnLevelStart(int levelIndex, const AnalyticsEventData& analyticsEventData) override;
    void OnLevelFailed(int levelIndex, const AnalyticsEventData& analyticsEventData) override;
    void OnLevelComplete(int levelIndex, const AnalyticsEventData& analyticsEventData) override;

    // "Level_" + level.
    [[nodiscard]] virtual std::string GetLevelId(int level) const { return "Level_" + std::to_string(level); }

protected:
    void OnFirstFrame() override;

private:
    Engine::AnalyticsService* _analyticsService = nullptr;
};

}  // namespace OsprelGames::Analytics
