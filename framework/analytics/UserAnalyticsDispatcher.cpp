/*
 * Relays user data changes from the user data provider to the user listeners. OnCreate finds the
 * provider and subscribes one lambda per value type (int, float, bool, string), which calls the
 * matching listener method. Unlike the other dispatchers, it builds no parameter record or event
 * name: key and value go through as raised.
 */
#include "framework/analytics/UserAnalyticsDispatcher.h"

#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/providers/UserDataProvider.h"

namespace OsprelGames::Analytics {

void UserAnalyticsDispatcher::OnCreate() {
    AbstractAnalyticsDispatcher::OnCreate();
    // A reference that is already set is kept; the shared instance is just the fallback.
    if (!_userDataProvider) _userDataProvider = UserDataProvider::Instance();
    UserDataProvider* user = _userDataProvider.Get();
    if (!user) {
        Detail::ReportMissingReference(*this, "UserAnalyticsDispatcher", "_userDataProvider",
                                       "no user data is sent");
        return;
    }
    // The returned tokens are not stored, so these four subscriptions are tied to the dispatcher
    // just through the owner argument.
    user->UserDataIntUpdatedEvent.Subscribe(*this, [this](const std::string& key, int value) {
        ForEachListener([&](IUserAnalyticsListener& listener) { listener.OnUserDataIntUpdated(key, value); });
    });
    user->UserDataFloatUpdatedEvent.Subscribe(*this, [this](const std::string& key, float value) {
        ForEachListener(
            [&](IUserAnalyticsListener& listener) { listener.OnUserDataFloatUpdated(key, value); });
    });
    user->UserDataBoolUpdatedEvent.Subscribe(*this, [this](const std::string& key, bool value) {
        ForEachListener(
            [&](IUserAnalyticsListener& listener) { listener.OnUserDataBoolUpdated(key, value); });
    });
    user->UserDataStringUpdatedEvent.Subscribe(
        *this, [this](const std::string& key, const std::string& value) {
            ForEachListener(
                [&](IUserAnalyticsListener& listener) { listener.OnUserDataStringUpdated(key, value); });
        });
}

}  // namespace OsprelGames::Analytics
