#pragma once
// Forwards each user data value of the user data provider to every user listener, with the same key and
// value (no event name, no record).
#include "engine/core/Ref.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames::Analytics {

class UserDataProvider;

class UserAnalyticsDispatcher : public AbstractAnalyticsDispatcher<IUserAnalyticsListener> {
public:
    // Editor field, set by the scene wiring; the scene's one when left empty.
    Engine::Ref<UserDataProvider> _userDataProvider;

protected:
    // Subscriptions are bound to this dispatcher's life: a destroyed dispatcher is never called.
    void OnCreate() override;
};

}  // namespace OsprelGames::Analytics
