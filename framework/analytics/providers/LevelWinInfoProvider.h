#pragma once
// How many levels were started, won, lost and restarted, all time. Each count is saved as it changes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames {
class LevelEventsSource;
}

namespace OsprelGames::Analytics {

class LevelWinInfoProvider : public Engine::Component, public Serialization::ISerializableComponent {
public:
    // Editor field, set by the scene wiring; the scene's one is used when left empty.
    Engine::Ref<LevelEventsSource> _gameManager;

    [[nodiscard]] virtual int LevelStartCount() const { return _levelStartCount; }
    [[nodiscard]] virtual int LevelWinCount() const { return _levelWinCount; }
    [[nodiscard]] virtual int LevelLoseCount() const { return _levelLoseCount; }
    [[nodiscard]] virtual int LevelRestartCount() const { return _levelRestartCount; }

    // "_levelStartCount", "_levelWinCount", "_levelLoseCount", "_levelRestartCount".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnLevelStarted(int levelIndex) { Count(_levelStartCount); }
    virtual void OnLevelWon(int levelIndex) { Count(_levelWinCount); }
    virtual void OnLevelFailed(int levelIndex) { Count(_levelLoseCount); }
    virtual void OnLevelRestarted(int levelIndex) { Count(_levelRestartCount); }

private:
    void Count(int& counter) {
        StoredTotals::CountOne(counter);
        Save(true);
    }

    int _levelStartCount = 0;
    int _levelWinCount = 0;
    int _levelLoseCount = 0;
    int _levelRestartCount = 0;
    Engine::EventToken _tokens[4] = {};
};

}  // namespace OsprelGames::Analytics
