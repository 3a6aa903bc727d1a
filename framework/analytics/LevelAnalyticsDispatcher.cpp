/*
 * Turns level start, fail and completion into analytics events. OnCreate finds the event source
 * and subscribes the three handlers, which build a record, wrap it with the event's name and pass
 * it to the listeners together with the raw index. The two end-of-level handlers share
 * LevelEndParameters, so their records are built alike. OnDestroy gives back the tokens taken in
 * OnCreate.
 */
#include "framework/analytics/LevelAnalyticsDispatcher.h"

#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"

namespace OsprelGames::Analytics {

void LevelAnalyticsDispatcher::OnCreate() {
    AbstractAnalyticsDispatcher::OnCreate();
    // Done before the subscriptions below, so it has run by the time a handler calls
    // NextParameters.
    PrepareParameters();
    CommonAnalyticsParamHelper::Resolve(_commonAnalyticsParamHelper, *this, "LevelAnalyticsDispatcher");
    _inLevelTimeProvider = InLevelTimeProvider::Instance();
    // The search goes from near to far: a wired source is kept, then one under this hierarchy's
    // root is tried, then the scene-wide instance.
    if (!_gameManager) _gameManager = Detail::FindUnderRoot<LevelEventsSource>(*this);
    if (!_gameManager) _gameManager = LevelEventsSource::Instance();
    if (!_gameManager) {
        Detail::ReportMissingReference(*this, "LevelAnalyticsDispatcher", "_gameManager",
                                       "no level events are sent");
        return;
    }
    // The token slots are 0 start, 1 fail, 2 completed; OnDestroy relies on the same order.
    _tokens[0] = _gameManager->LevelStartEvent.Subscribe(*this, [this](int index) { OnLevelStart(index); });
    _tokens[1] = _gameManager->LevelFailEvent.Subscribe(*this, [this](int index) { OnLevelFailed(index); });
    _tokens[2] =
        _gameManager->LevelCompletedEvent.Subscribe(*this, [this](int index) { OnLevelComplete(index); });
}

void LevelAnalyticsDispatcher::OnDestroy() {
    if (!_gameManager) return;
    _gameManager->LevelStartEvent.Unsubscribe(_tokens[0]);
    _gameManager->LevelFailEvent.Unsubscribe(_tokens[1]);
    _gameManager->LevelCompletedEvent.Unsubscribe(_tokens[2]);
}

void LevelAnalyticsDispatcher::OnLevelStart(int levelIndex) {
    auto parameters = NextParameters();
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCommonParams(*parameters);
    AddCurrentLevel(*parameters, levelIndex);
    const AnalyticsEventData data(std::string(AnalyticsEventNames::LevelStartKey), std::move(parameters));
    ForEachListener([&](ILevelAnalyticsListener& listener) { listener.OnLevelStart(levelIndex, data); });
}

void LevelAnalyticsDispatcher::OnLevelComplete(int levelIndex) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::LevelCompleteKey),
                                  LevelEndParameters(levelIndex));
    ForEachListener([&](ILevelAnalyticsListener& listener) { listener.OnLevelComplete(levelIndex, data); });
}

void LevelAnalyticsDispatcher::OnLevelFailed(int levelIndex) {
    const AnalyticsEventData data(std::string(AnalyticsEventNames::LevelFailedKey),
                                  LevelEndParameters(levelIndex));
    ForEachListener([&](ILevelAnalyticsListener& listener) { listener.OnLevelFailed(levelIndex, data); });
}

void LevelAnalyticsDispatcher::AddCurrentLevel(AnalyticsParameters& parameters, int levelIndex) {
    // Index 0 is reported as level 1, while the listeners' levelIndex argument stays 0.
    parameters.SetInt(AnalyticsEventParamKeys::CurrentLevelKey, levelIndex + 1);
}

std::shared_ptr<AnalyticsParameters> LevelAnalyticsDispatcher::LevelEndParameters(int levelIndex) {
    auto parameters = NextParameters();
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCommonParams(*parameters);
    const InLevelTimeProvider* time = _inLevelTimeProvider.Get();
    // The time provider is optional and its absence is not reported in OnCreate; the "Duration"
    // key is still set then, with the value 0.
    parameters->SetInt(AnalyticsEventParamKeys::DurationKey, time ? time->CurrentLevelDuration() : 0);
    AddCurrentLevel(*parameters, levelIndex);
    return parameters;
}

}  // namespace OsprelGames::Analytics
