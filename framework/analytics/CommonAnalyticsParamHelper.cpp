/*
 * Writes the shared event parameters from two providers that are looked up once, at creation, and
 * kept as references. A dispatcher gets hold of the helper through Resolve, which fills its field,
 * and then passes in the parameter set to extend. An absent provider turns into the value 0, so
 * the keys are written either way.
 */
#include "framework/analytics/CommonAnalyticsParamHelper.h"

#include "engine/core/SceneObject.h"
#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/UserDataProvider.h"

namespace OsprelGames::Analytics {

// Both providers must be reachable through Instance() by now, since the lookup is not repeated:
// for one that comes later the values stay 0.
void CommonAnalyticsParamHelper::OnCreate() {
    _userDataProvider = UserDataProvider::Instance();
    _inGameTimeProvider = InGameTimeProvider::Instance();
    if (!_userDataProvider) {
        Detail::ReportMissingReference(*this, "CommonAnalyticsParamHelper", "_userDataProvider",
                                       "cohort and money are sent as 0");
    }
    if (!_inGameTimeProvider) {
        Detail::ReportMissingReference(*this, "CommonAnalyticsParamHelper", "_inGameTimeProvider",
                                       "the app time is sent as 0");
    }
}

void CommonAnalyticsParamHelper::Resolve(Engine::Ref<CommonAnalyticsParamHelper>& field,
                                         const Engine::Component& dispatcher,
                                         std::string_view dispatcherType) {
    // A field that is already set wins; the dispatcher's own object is searched only for an empty
    // one.
    if (field) return;
    field = dispatcher.GetSceneObject().GetComponent<CommonAnalyticsParamHelper>();
    if (!field) {
        Detail::ReportMissingReference(dispatcher, dispatcherType, "_commonAnalyticsParamHelper",
                                       "its events go out without the common parameters");
    }
}

void CommonAnalyticsParamHelper::AddCohort(AnalyticsParameters& parameters) {
    const UserDataProvider* user = _userDataProvider.Get();
    parameters.SetInt(AnalyticsEventParamKeys::CohortKey, user ? user->Cohorts() : 0);
}

void CommonAnalyticsParamHelper::AddCommonParams(AnalyticsParameters& parameters) {
    AddCohort(parameters);
    const UserDataProvider* user = _userDataProvider.Get();
    parameters.SetInt(AnalyticsEventParamKeys::CurrentMoneyKey, user ? user->CurrentMoney() : 0);
    const InGameTimeProvider* time = _inGameTimeProvider.Get();
    parameters.SetInt(AnalyticsEventParamKeys::TotalInGameTimeKey, time ? time->TotalInGameTime() : 0);
}

}  // namespace OsprelGames::Analytics
