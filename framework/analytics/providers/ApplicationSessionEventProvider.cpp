/*
 * Funnels first-frame, pause, focus and quit calls into OnSessionStart and OnSessionEnd, where
 * _isInSession drops repeated calls and _closeTime lets IsPaused tell a short break from a long
 * one.
 */
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"

#include "engine/core/Scene.h"

namespace OsprelGames {

bool ApplicationSessionEventProvider::IsPaused() const {
    if (_closeTime == 0) return false;
    // With a session closed at 100 s, a return at 279 s gives 179 and continues it; a return at
    // 280 s gives 180 and does not.
    return Now() - _closeTime < PauseLimitSeconds;
}

void ApplicationSessionEventProvider::OnApplicationPause(bool paused) {
    if (paused) {
        OnSessionEnd();
    } else {
        OnSessionStart(IsPaused());
    }
}

void ApplicationSessionEventProvider::OnApplicationFocus(bool focused) {
    if (focused) {
        OnSessionStart(IsPaused());
    } else {
        OnSessionEnd();
    }
}

void ApplicationSessionEventProvider::OnApplicationQuit() {
    Singleton::OnApplicationQuit();
    OnSessionEnd();
}

void ApplicationSessionEventProvider::OnSessionStart(bool wasPaused) {
    if (_isInSession) return;
    _isInSession = true;
    DispatchSessionStartEvent(wasPaused);
}

void ApplicationSessionEventProvider::OnSessionEnd() {
    if (!_isInSession) return;
    _closeTime = Now();
    _isInSession = false;
    SessionEndEvent.Raise();
}

double ApplicationSessionEventProvider::Now() const {
    return _realtimeClock ? _realtimeClock() : GetScene().GetTime().RealtimeSinceStartup();
}

}  // namespace OsprelGames
