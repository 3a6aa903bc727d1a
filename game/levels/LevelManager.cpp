/*
 * Restores the saved level index at creation, turns an index into a running level on request and
 * passes the detector's results on to the game. LoadLevel clears the old level, copies the
 * catalogue entry, has the loader build the instance, then arms the detector before announcing the
 * level. A win writes the next index to the preferences but leaves the index in memory alone; that
 * one moves when LoadNextLevel is called.
 */
#include "game/levels/LevelManager.h"

#include <cassert>
#include <string>

#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelDataProvider.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelLoader.h"

void LevelManager::OnCreate() {
    Singleton<LevelManager>::OnCreate();
    SceneObject& self = GetSceneObject();
    if (!_levelLoader) _levelLoader = self.GetComponent<LevelLoader>();
    if (!_levelDataProvider) _levelDataProvider = self.GetComponent<LevelDataProvider>();
    if (!_levelCompleteDetector) _levelCompleteDetector = self.GetComponent<LevelCompleteDetector>();
    assert(_levelLoader && _levelDataProvider && _levelCompleteDetector &&
           "the level manager's object carries the loader, the catalogue and the detector");

    const Engine::PrefsStore& prefs = GetScene().GetPrefs();
    // This check only reports a wrong type; the index comes from GetInt below, with 0 as the
    // fallback. When TypeOf yields nothing, no warning is logged.
    if (const auto type = prefs.TypeOf(CurrentLevelKey);
        type && *type != Engine::PrefsStore::ValueType::Int) {
        // A hand-edited or damaged store; the next win replaces the entry.
        Engine::Log::Warning(std::string("Preferences entry \"CurrentLevel\" holds ") +
                             (*type == Engine::PrefsStore::ValueType::Float ? "a float" : "a text") +
                             ", not a level index; starting at level 1");
    }
    _currentLevelIndex = prefs.GetInt(CurrentLevelKey, 0);
    // Only the copy in memory is corrected, not the stored entry: a stored -3 plays index 0 and
    // 1,500,000,000 plays 999,999,999, with the same warning at each start until a win overwrites
    // the entry.
    if (_currentLevelIndex < 0) {
        // A negative index has no level.
        Engine::Log::Warning("Preferences entry \"CurrentLevel\" holds " +
                             std::to_string(_currentLevelIndex) + "; starting at level 1");
        _currentLevelIndex = 0;
    } else if (_currentLevelIndex > MaxLevelIndex) {
        Engine::Log::Warning("Preferences entry \"CurrentLevel\" holds " +
                             std::to_string(_currentLevelIndex) + ", past the highest level index " +
                             std::to_string(MaxLevelIndex) + "; playing that one");
        _currentLevelIndex = MaxLevelIndex;
    }

    _levelCompleteDetector->LevelCompletedEvent.Subscribe(*this, [this] { OnLevelCompleted(); });
    _levelCompleteDetector->LevelProgressUpdateEvent.Subscribe(*this,
                                                               [this](float p) { OnLevelProgressUpdate(p); });
    _levelCompleteDetector->LevelFailedEvent.Subscribe(*this, [this] { OnLevelFailed(); });
}

void LevelManager::LoadLevel(int levelIndex) {
    // The scope lasts until the function returns, so unloading, building, Init and the
    // LevelLoadedEvent handlers all run inside it, and the early returns close it too.
    const LevelLoader::LoadScope load(*_levelLoader);
    DeleteOldLevelAssets();
    // Cleared before anything can fail, so after a failed load CurrentLevelEnvironment gives null
    // and not the level just unloaded.
    _currentLevelEnvironment.Reset();

    const LevelData* entry = _levelDataProvider->GetLevelData(levelIndex);
    if (!entry) {
        Engine::Log::Error("The level catalogue is empty: no level to load for level " +
                           std::to_string(levelIndex + 1));
        _levelDataPrefab = {};
        return;
    }
    _levelDataPrefab = *entry;

    LevelEnvironment* instance = _levelLoader->LoadLevel(entry->levelPrefab);
    if (!instance) {
        Engine::Log::Error("Level catalogue entry \"" + entry->name + "\" gave no level instance");
        return;
    }
    _currentLevelEnvironment = instance;
    // The detector gets the address of the member copy, which stays valid between loads, and is
    // armed before the event so that handlers find it ready.
    _levelCompleteDetector->Init(&_levelDataPrefab, *instance);
    LevelLoadedEvent.Raise(*instance);
}

int LevelManager::NextLevelIndex() const {
    // Comparing before adding keeps the sum in range: 4 gives 5, while 999,999,999 gives itself.
    return _currentLevelIndex < MaxLevelIndex ? _currentLevelIndex + 1 : MaxLevelIndex;
}

void LevelManager::LoadNextLevel() {
    _currentLevelIndex = NextLevelIndex();
    LoadLevel(_currentLevelIndex);
}

void LevelManager::DeleteOldLevelAssets() {
    _levelLoader->UnloadCurrentLevel();
}

void LevelManager::OnLevelCompleted() {
    Engine::PrefsStore& prefs = GetScene().GetPrefs();
    // Winning at index 4 stores 5 and raises 5 while _currentLevelIndex stays 4; LoadNextLevel
    // then arrives at the same 5. Advancing the index here as well would skip a level.
    prefs.SetInt(CurrentLevelKey, NextLevelIndex());
    // Flushed at once: a win must survive the game being killed before it quits cleanly.
    prefs.Save();
    LevelUpEvent.Raise(NextLevelIndex());
}

void LevelManager::OnLevelProgressUpdate(float progress) {
    LevelProgressUpdateEvent.Raise(progress);
}

void LevelManager::OnLevelFailed() {
    LevelFailedEvent.Raise();
}
