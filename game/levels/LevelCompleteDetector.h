#pragma once
// Decides from the player's place whether the level is won or lost, and relays the player's
// progress. Sits beside the level manager and is re-armed for each new level.
#include "framework/tools/Singleton.h"
#include "game/Common.h"

class GameManager;
class LevelEnvironment;
class SimpleCameraFollower;
struct LevelData;

class LevelCompleteDetector : public Singleton<LevelCompleteDetector> {
public:
    // Editor fields, set by the scene wiring
    Ref<GameManager> _gameManager;
    Ref<SimpleCameraFollower> _cameraFollower;

    // The player's progress, 0 to 1.
    Event<float> LevelProgressUpdateEvent;
    // The level is won.
    Event<> LevelCompletedEvent;
    // The level is lost.
    Event<> LevelFailedEvent;

    // Arms the detector for a new level instance: listens to its player-finish event.
    void Init(const LevelData* levelData, LevelEnvironment& currentLevelEnvironment);
    // Raises LevelProgressUpdateEvent; called by the player's progress updater.
    void OnProgressUpdated(float progress);
    // Does nothing.
    void Reset() {}

    // Editor test buttons; they do not look at GameManager::IsGameStarted.
    void TestFailEvent() { LevelFailedEvent.Raise(); }
    void TestCompleteEvent() { LevelCompletedEvent.Raise(); }
    void TestProgressEvent() { LevelProgressUpdateEvent.Raise(0.5f); }

private:
    void OnLevelEnd(int playerPlace);
};
