/*
 * Samples the player's position, has the current level turn it into progress and passes the result
 * to the completion detector. A level load and the finish switch this flow on and off through one
 * flag. The tick relies on both references fetched in OnCreate.
 */
#include "game/characters/PlayerProgressUpdater.h"

#include <cassert>

#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/UIController.h"

void PlayerProgressUpdater::OnCreate() {
    _levelCompleteDetector = LevelCompleteDetector::Instance();
    _levelManager = LevelManager::Instance();
    assert(_levelCompleteDetector && _levelManager &&
           "the player's progress needs the level manager's object");
}

void PlayerProgressUpdater::OnFrameTick() {
    // Frame counts such as 8, 16 and 24 pass; the ones between return here.
    if (GetScene().GetTime().FrameCount() % ReportInterval != 0 || !_isLevelLoaded) return;
    LevelEnvironment* environment = _levelManager->CurrentLevelEnvironment();
    if (!environment) return;
    _levelCompleteDetector->OnProgressUpdated(environment->GetProgress(GetTransform().GetPosition()));
}

void PlayerProgressUpdater::OnLevelLoaded() {
    _isLevelLoaded = true;
    if (UIController* ui = UIController::Instance()) ui->ResetLevelProgress();
}

void PlayerProgressUpdater::OnEnterFinish(int place) {
    _isLevelLoaded = false;
}
