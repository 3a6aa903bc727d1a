#pragma once
// Sends the level events to the level listeners: "Level_Start" (common parameters, "CurrentLevel"),
// "Level_Compete" and "Level_Fail" (common parameters, "Duration" in whole seconds, "CurrentLevel").
// "CurrentLevel" is the 1-based level number; listeners also get the 0-based index.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames {
class LevelEventsSource;
}

namespace OsprelGames::Analytics {

class CommonAnalyticsParamHelper;
class InLevelTimeProvider;

class LevelAnalyticsDispatcher : public AbstractAnalyticsDispatcher<ILevelAnalyticsListener> {
public:
    // Editor fields, set by the scene wiring. When left empty: the helper on this object, the level events
    // under the root of this hierarchy (or the scene's one).
    Engine::Ref<CommonAnalyticsParamHelper> _commonAnalyticsParamHelper;
    Engine::Ref<LevelEventsSource> _gameManager;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnLevelStart(int levelIndex);
    virtual void OnLevelComplete(int levelIndex);
    virtual void OnLevelFailed(int levelIndex);
    // "CurrentLevel" = levelIndex + 1.
    virtual void AddCurrentLevel(AnalyticsParameters& parameters, int levelIndex);

private:
    // Common parameters, then "Duration" and "CurrentLevel".
    std::shared_ptr<AnalyticsParameters> LevelEndParameters(int levelIndex);

    Engine::Ref<InLevelTimeProvider> _inLevelTimeProvider;
    Engine::EventToken _tokens[3] = {};
};

}  // namespace OsprelGames::Analytics
