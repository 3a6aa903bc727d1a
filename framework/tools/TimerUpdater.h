#pragma once
// TimerUpdater: the scene's one timer driver. Ticks every registered OsprelTimer once per frame, with
// the real frame time for time-scale independent timers and the game frame time for the others.
//
// Registering appends (a timer registered during a tick first advances in the next one); unregistering
// is a request applied at the start of the next tick, so a timer unregistered during a tick that sits
// later in the list still advances once in it. A tick allocates nothing.
#include <memory>
#include <vector>

#include "framework/tools/OsprelTimer.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {

class TimerUpdater : public Singleton<TimerUpdater> {
public:
    TimerUpdater();

    // Adds the timer unless it is there, and drops a pending removal request for it.
    void RegisterTimer(const std::shared_ptr<OsprelTimer>& timer);
    // Asks for the timer's removal at the start of the next tick, unless that is asked already.
    void UnregisterTimer(const std::shared_ptr<OsprelTimer>& timer);

protected:
    void OnFrameTick() override;
    void OnDestroySpecific() override;

private:
    void HandleRemoveRequests();
    void UpdateTimers();

    std::vector<std::shared_ptr<OsprelTimer>> _timers;
    std::vector<std::shared_ptr<OsprelTimer>> _removeTimerRequests;
};

}  // namespace OsprelGames
