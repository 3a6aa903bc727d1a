/*
 * Passes level start, fail and completion on to the analytics service as progression events. The
 * service has to be set before the first frame, when it is initialised; the handlers use just the
 * level index.
 */
#include "framework/analytics/ProgressionAnalyticsListener.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Log.h"

namespace OsprelGames::Analytics {

void ProgressionAnalyticsListener::OnFirstFrame() {
    // The warning comes once, here; the handlers below skip a null service silently.
    if (!_analyticsService) {
        Engine::Log::Warning("ProgressionAnalyticsListener on '" + GetSceneObject().GetName() +
                             "': no analytics service is set; level progression is not sent");
        return;
    }
    // A service set after this frame is not initialised by this class.
    _analyticsService->Initialize();
}

void ProgressionAnalyticsListener::OnLevelStart(int levelIndex,
                                                const AnalyticsEventData& analyticsEventData) {
    // GetLevelId takes the 0-based index: index 4 gives "Level_4", while "CurrentLevel" in the
    // unused event data is 5.
    if (_analyticsService)
        _analyticsService->ProgressionEvent(Engine::ProgressionStatus::Start, GetLevelId(levelIndex));
}

void ProgressionAnalyticsListener::OnLevelFailed(int levelIndex,
                                                 const AnalyticsEventData& analyticsEventData) {
    if (_analyticsService)
        _analyticsService->ProgressionEvent(Engine::ProgressionStatus::Fail, GetLevelId(levelIndex));
}

void ProgressionAnalyticsListener::OnLevelComplete(int levelIndex,
                                                   const AnalyticsEventData& analyticsEventData) {
    if (_analyticsService) {
        _analyticsService->ProgressionEvent(Engine::ProgressionStatus::Complete, GetLevelId(levelIndex));
    }
}

}  // namespace OsprelGames::Analytics
