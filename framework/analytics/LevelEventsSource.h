#pragma once
// The game's level flow as the framework hears it. The framework cannot see the game's controller or
// level manager (dependencies point downwards), so it listens to this component instead, and the scene
// wiring forwards the game's events into it with one call:
//
//   analytics.levelEvents->Connect(*gameManager, *levelManager);
//
// Connect needs nothing but the event members named below, so any controller with them will do.
#include "engine/core/Event.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {

class LevelEventsSource : public Singleton<LevelEventsSource> {
public:
    // The game controller's events; each carries the 0-based index of the current level.
    // A race started.
    Engine::Event<int> LevelStartEvent;
    // The race was lost.
    Engine::Event<int> LevelFailEvent;
    // The race was won.
    Engine::Event<int> LevelCompletedEvent;
    // The player chose to replay.
    Engine::Event<int> LevelRestartEvent;
    // The level manager's events.
    // A level was completed; carries the 0-based index of the next level.
    Engine::Event<int> LevelUpEvent;
    // The race was lost.
    Engine::Event<> LevelFailedEvent;

    // Forwards the game controller's LevelStartEvent, LevelFailEvent, LevelCompletedEvent and
    // LevelRestartEvent and the level manager's LevelUpEvent and LevelFailedEvent into this source's
    // events of the same names, for as long as this source lives.
    template <class GameController, class LevelController>
    void Connect(GameController& gameManager, LevelController& levelManager) {
        Forward(gameManager.LevelStartEvent, LevelStartEvent);
        Forward(gameManager.LevelFailEvent, LevelFailEvent);
        Forward(gameManager.LevelCompletedEvent, LevelCompletedEvent);
        Forward(gameManager.LevelRestartEvent, LevelRestartEvent);
        Forward(levelManager.LevelUpEvent, LevelUpEvent);
        Forward(levelManager.LevelFailedEvent, LevelFailedEvent);
    }

private:
    template <class... Args>
    void Forward(Engine::Event<Args...>& from, Engine::Event<Args...>& to) {
        from.Subscribe(*this, [&to](Args... args) { to.Raise(args...); });
    }
};

}  // namespace OsprelGames
