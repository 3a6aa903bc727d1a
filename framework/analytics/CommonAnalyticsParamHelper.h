#pragma once
// Writes the parameters that many analytics events share: "Cohort", "CurrentMoney" and
// "TotalInGameTime". Expected on the analytics object beside the dispatchers.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AnalyticsParameters.h"

namespace OsprelGames::Analytics {

class InGameTimeProvider;
class UserDataProvider;

class CommonAnalyticsParamHelper : public Engine::Component {
public:
    // "Cohort" = the user's cohort (0 without a user data provider).
    virtual void AddCohort(AnalyticsParameters& parameters);
    // AddCohort, then "CurrentMoney" and "TotalInGameTime" (whole seconds of app time, all time).
    virtual void AddCommonParams(AnalyticsParameters& parameters);

    // For a dispatcher's field: when empty, the helper on the dispatcher's own object; a missing one is
    // reported (the events then go out without the common parameters).
    static void Resolve(Engine::Ref<CommonAnalyticsParamHelper>& field, const Engine::Component& dispatcher,
                        std::string_view dispatcherType);

protected:
    void OnCreate() override;

private:
    Engine::Ref<UserDataProvider> _userDataProvider;
    Engine::Ref<InGameTimeProvider> _inGameTimeProvider;
};

}  // namespace OsprelGames::Analytics
