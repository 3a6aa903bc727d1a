#pragma once
// Seconds the app has run in the foreground: all time (persisted) and in this app process. Each frame
// adds its real duration, at most 0.1 s; the total is saved at every session end.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {
class ApplicationSessionEventProvider;
}

namespace OsprelGames::Analytics {

class InGameTimeProvider : public Singleton<InGameTimeProvider>,
                           public Serialization::ISerializableComponent {
public:
    // The longest frame counted.
    static constexpr float MaxFrameTime = 0.1f;

    // Whole seconds, all time.
    [[nodiscard]] virtual int TotalInGameTime() const { return StoredTotals::WholeUnits(_totalInGameTime); }
    // Whole seconds since the app process started.
    [[nodiscard]] virtual int SessionInGameTime() const {
        return StoredTotals::WholeUnits(_sessionInGameTime);
    }

    // "_totalInGameTime".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnFrameTick() override;
    void OnDestroySpecific() override;
    virtual void OnSessionEndEvent() { Save(true); }

private:
    double _totalInGameTime = 0;
    double _sessionInGameTime = 0;
    Engine::Ref<ApplicationSessionEventProvider> _sessionEventProvider;
    Engine::EventToken _sessionEndToken = 0;
};

}  // namespace OsprelGames::Analytics
