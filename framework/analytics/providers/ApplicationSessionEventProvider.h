#pragma once
// Turns the app's lifecycle notifications (first frame, pause, focus, quit) into a clean sequence of
// session starts and ends. A start says whether it only continues a session interrupted for less than
// 180 seconds of real time in the same app process. Pause and focus notifications, which usually come
// in pairs, open or close a session once: the first of a pair decides.
#include <utility>

#include "engine/core/Event.h"
#include "framework/analytics/providers/ProviderClocks.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {

class ApplicationSessionEventProvider : public Singleton<ApplicationSessionEventProvider> {
public:
    // A break shorter than this continues the session.
    static constexpr double PauseLimitSeconds = 180.0;

    // A session began; true when it continues the interrupted one.
    Engine::Event<bool> SessionStartEvent;
    // The session ended (focus lost, paused or quitting).
    Engine::Event<> SessionEndEvent;

    // The real-time clock; the scene's real time since start-up unless set.
    void SetRealtimeClock(Analytics::RealtimeClock clock) { _realtimeClock = std::move(clock); }

    [[nodiscard]] bool IsInSession() const { return _isInSession; }
    // True when a session ended in this process less than PauseLimitSeconds ago.
    [[nodiscard]] virtual bool IsPaused() const;

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // Opens a session unless one is open.
    virtual void OnSessionStart(bool wasPaused);
    // Closes the open session, if any, noting the time.
    virtual void OnSessionEnd();

protected:
    void OnFirstFrame() override { OnSessionStart(false); }
    virtual void DispatchSessionStartEvent(bool wasPaused) { SessionStartEvent.Raise(wasPaused); }

private:
    [[nodiscard]] double Now() const;

    Analytics::RealtimeClock _realtimeClock;
    // Real time of the last session end; 0 until the first one.
    double _closeTime = 0;
    bool _isInSession = false;
};

}  // namespace OsprelGames
