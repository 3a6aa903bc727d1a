#pragma once
// Owns the current level index, loads and unloads level instances through the catalogue and the
// loader, arms the completion detector, stores the index when a level is won and re-raises the
// detector's events as level events.
#include <string_view>

#include "framework/tools/Singleton.h"
#include "game/Common.h"
#include "game/levels/LevelData.h"

class LevelCompleteDetector;
class LevelDataProvider;
class LevelEnvironment;
class LevelLoader;

class LevelManager : public Singleton<LevelManager> {
public:
    // The highest level index: a stored index past it plays this one, and a win here stays here, so
    // the index and the numbers made from it (shown level, next index) never overflow.
    static constexpr int MaxLevelIndex = 999'999'999;

    // Editor fields, set by the scene wiring (looked up on this object on creation when left empty)
    Ref<LevelLoader> _levelLoader;
    Ref<LevelDataProvider> _levelDataProvider;
    Ref<LevelCompleteDetector> _levelCompleteDetector;

    // Level completed; carries the index of the next level.
    Event<int> LevelUpEvent;
    // The player's progress ratio along the track, 0 to 1.
    Event<float> LevelProgressUpdateEvent;
    // The race was lost.
    Event<> LevelFailedEvent;
    // A new level instance is ready.
    Event<LevelEnvironment&> LevelLoadedEvent;

    [[nodiscard]] int CurrentLevelIndex() const { return _currentLevelIndex; }
    [[nodiscard]] LevelEnvironment* CurrentLevelEnvironment() const { return _currentLevelEnvironment.Get(); }
    // The catalogue entry of the level last loaded.
    [[nodiscard]] const LevelData& LevelDataPrefab() const { return _levelDataPrefab; }

    // Loads the level for that index; the current index does not change.
    void LoadLevel(int levelIndex);
    void LoadCurrentLevel() { LoadLevel(_currentLevelIndex); }
    // Moves on to the next index and loads it.
    void LoadNextLevel();
    // The number shown to the player: index + 1.
    [[nodiscard]] int GetCurrentLevel() const { return _currentLevelIndex + 1; }

protected:
    void OnCreate() override;

private:
    static constexpr std::string_view CurrentLevelKey = "CurrentLevel";

    // The index after this one, saturated at the top.
    [[nodiscard]] int NextLevelIndex() const;
    void DeleteOldLevelAssets();
    void OnLevelCompleted();
    void OnLevelProgressUpdate(float progress);
    void OnLevelFailed();

    LevelData _levelDataPrefab;
    Ref<LevelEnvironment> _currentLevelEnvironment;
    int _currentLevelIndex = 0;
};
