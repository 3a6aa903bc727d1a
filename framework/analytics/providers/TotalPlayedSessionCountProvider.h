#pragma once
// How many times the app was started (one per app process, whatever its pauses), and whether this run is
// the very first on the device. Counted and saved on the first frame; the stored count must be loaded
// before then.
#include "engine/core/Event.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames::Analytics {

class TotalPlayedSessionCountProvider : public Singleton<TotalPlayedSessionCountProvider>,
                                        public Serialization::ISerializableComponent {
public:
    // Raised once, on the first frame of the very first run.
    Engine::Event<> FirstRunEvent;

    // App runs started, all time, this one included once its first frame has run.
    [[nodiscard]] virtual int SessionsPlayed() const { return _playedSessionsCount; }
    [[nodiscard]] virtual bool IsFirstRun() const { return _isFirstRun; }

    // "_playedSessionsCount".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnFirstFrame() override;
    virtual void DispatchFirstRunEvent() { FirstRunEvent.Raise(); }

private:
    int _playedSessionsCount = 0;
    bool _isFirstRun = false;
};

}  // namespace OsprelGames::Analytics
