/*
 * Runs the race cycle by switching between ticking and reacting to events. While enabled, the
 * component looks each frame for a held pointer; the first accepted one disables it and starts the
 * race, which the level manager's events later end. The HUD's next-level and replay buttons load a
 * level and enable the component again, so the wait starts over. Other components read the started
 * flag to tell whether a race runs.
 */
#include "game/levels/GameManager.h"

#include <cassert>

#include "game/levels/LevelManager.h"
#include "game/presentation/UIController.h"

void GameManager::OnFirstFrame() {
    Scene& scene = GetScene();
    scene.GetTime().SetTargetFrameRate(60);
    scene.GetInput().SetMultiTouchEnabled(false);

    _uiController = UIController::Instance();
    _levelManager = LevelManager::Instance();
    assert(_uiController && _levelManager && "the game scene holds one HUD and one level manager");

    _uiController->NextLevelBtnClickedEvent.Subscribe(*this, [this] { OnLoadNextLevel(); });
    _uiController->ReplayBtnClickedEvent.Subscribe(*this, [this] { OnReplay(); });
    _levelManager->LevelProgressUpdateEvent.Subscribe(*this,
                                                      [this](float ratio) { OnLevelProgressUpdate(ratio); });
    _levelManager->LevelUpEvent.Subscribe(*this, [this](int next) { OnLevelUp(next); });
    _levelManager->LevelFailedEvent.Subscribe(*this, [this] { OnGameOver(); });
    // The label names the level loaded, however it was loaded (the pop-ups' buttons, the
    // development menu), not only once its race starts.
    _levelManager->LevelLoadedEvent.Subscribe(*this, [this](LevelEnvironment&) {
        _uiController->SetLevel(_levelManager->CurrentLevelIndex() + 1);
    });

    // Comes after the subscriptions, so events raised by this first load already find their
    // handlers.
    _levelManager->LoadLevel(_levelManager->CurrentLevelIndex());
    _uiController->ShowTutorial();
    _uiController->SetLevel(_levelManager->CurrentLevelIndex() + 1);
}

void GameManager::OnFrameTick() {
    // A finger already held on the first eligible frame starts the race: the test is on holding.
    const bool eligible = GetScene().GetTime().FrameCount() > StartFrameThreshold;
    // With the threshold at 30, a pointer held on frame 30 is ignored and on frame 31 accepted.
    if (!eligible || !GetScene().GetInput().GetPointer()) return;
    // Stops further ticks, so a finger that stays down cannot start the race a second time.
    SetEnabled(false);
    _uiController->HideTutorial();
    OnGameStart();
}

void GameManager::OnGameStart() {
    _isGameStarted = true;
    _uiController->SetLevel(_levelManager->CurrentLevelIndex() + 1);
    LevelStartEvent.Raise(_levelManager->CurrentLevelIndex());
}

void GameManager::OnLoadNextLevel() {
    _levelManager->LoadNextLevel();
    _uiController->ShowTutorial();
    SetEnabled(true);
}

void GameManager::OnReplay() {
    LevelRestartEvent.Raise(_levelManager->CurrentLevelIndex());
    _levelManager->LoadLevel(_levelManager->CurrentLevelIndex());
    _uiController->ShowTutorial();
    SetEnabled(true);
}

void GameManager::OnLevelProgressUpdate(float completeRatio) {
    _uiController->SetLevelProgress(completeRatio);
}

void GameManager::OnLevelUp(int nextLevelIndex) {
    // Cleared before the pop-up and the event, so a listener that asks IsGameStarted already gets
    // false.
    _isGameStarted = false;
    _uiController->ShowLevelUp();
    LevelCompletedEvent.Raise(_levelManager->CurrentLevelIndex());
}

void GameManager::OnGameOver() {
    _isGameStarted = false;
    _uiController->ShowGameOver();
    LevelFailEvent.Raise(_levelManager->CurrentLevelIndex());
}
