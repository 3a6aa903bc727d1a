#pragma once
// Seconds spent inside levels: all time (persisted), in this app process, and in the current level (or
// the last one, after it ended). A level is entered by its start and left by its completion or failure;
// each frame inside adds its real duration, at most 0.1 s. The total is saved at every level end.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {
class LevelEventsSource;
}

namespace OsprelGames::Analytics {

class InLevelTimeProvider : public Singleton<InLevelTimeProvider>,
                            public Serialization::ISerializableComponent {
public:
    // The longest frame counted.
    static constexpr float MaxFrameTime = 0.1f;

    // Whole seconds inside levels, all time.
    [[nodiscard]] virtual int TotalInLevelTime() const { return StoredTotals::WholeUnits(_totalInLevelTime); }
    // Whole seconds inside levels since the app process started.
    [[nodiscard]] virtual int SessionPlaytime() const { return StoredTotals::WholeUnits(_sessionPlaytime); }
    // Whole seconds of the current level, or of the last one once it ended.
    [[nodiscard]] virtual int CurrentLevelDuration() const {
        return StoredTotals::WholeUnits(_currentLevelDuration);
    }
    [[nodiscard]] bool IsLevelStarted() const { return _isLevelStarted; }

    // "_totalInLevelTime".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnFrameTick() override;
    void OnDestroySpecific() override;
    virtual void OnLevelFinish(int levelIndex);
    virtual void OnLevelStarted(int levelIndex);

private:
    // NOTE: doubles, not floats: a float total stops growing by a 1/60 s frame after some hundred hours.
    // The stored text is the same fixed-point number either way.
    double _totalInLevelTime = 0;
    double _sessionPlaytime = 0;
    double _currentLevelDuration = 0;
    Engine::Ref<LevelEventsSource> _gameManager;
    bool _isLevelStarted = false;
    Engine::EventToken _startToken = 0;
    Engine::EventToken _failToken = 0;
    Engine::EventToken _completedToken = 0;
};

}  // namespace OsprelGames::Analytics
