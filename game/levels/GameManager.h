#pragma once
// The game's controller: sets the application up, loads the first level, waits for the player's
// first touch to start each race, ends the race with the level-up or game-over pop-up, and answers
// the pop-ups' next-level and replay buttons. The HUD's level label follows every level load. Every level
// event carries the level manager's 0-based current index at the moment it is raised.
#include "framework/tools/Singleton.h"
#include "game/Common.h"

class LevelManager;
class UIController;

class GameManager : public Singleton<GameManager> {
public:
    // Frames the engine runs before a touch may start the first race.
    static constexpr int StartFrameThreshold = 30;

    // A race started (first touch).
    Event<int> LevelStartEvent;
    // The race was lost.
    Event<int> LevelFailEvent;
    // The player chose to replay; raised before the reload.
    Event<int> LevelRestartEvent;
    // The race was won; carries the index of the level just won.
    Event<int> LevelCompletedEvent;

    // True only while a race runs, from the first touch until the player's finish.
    [[nodiscard]] bool IsGameStarted() const { return _isGameStarted; }

protected:
    void OnFirstFrame() override;
    void OnFrameTick() override;

private:
    void OnLoadNextLevel();
    void OnReplay();
    void OnLevelProgressUpdate(float completeRatio);
    void OnLevelUp(int nextLevelIndex);
    void OnGameOver();
    void OnGameStart();

    Ref<UIController> _uiController;
    Ref<LevelManager> _levelManager;
    bool _isGameStarted = false;
};
