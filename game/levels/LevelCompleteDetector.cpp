/*
 * Turns the player's finishing place into a win or loss event, and forwards progress values to
 * whoever listens.
 */
#include "game/levels/LevelCompleteDetector.h"

#include "game/levels/GameManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/presentation/SimpleCameraFollower.h"

void LevelCompleteDetector::Init(const LevelData* levelData, LevelEnvironment& currentLevelEnvironment) {
    // The subscription dies with the level instance, which owns the event.
    currentLevelEnvironment.OnPlayerReachFinishEvent.Subscribe(*this,
                                                               [this](int place) { OnLevelEnd(place); });
}

void LevelCompleteDetector::OnProgressUpdated(float progress) {
    LevelProgressUpdateEvent.Raise(progress);
}

void LevelCompleteDetector::OnLevelEnd(int playerPlace) {
    // Without a running race or a game manager, first place still sets off the confetti, but no
    // win or loss event goes out.
    const bool started = _gameManager && _gameManager->IsGameStarted();
    if (playerPlace == 1) {
        if (_cameraFollower) _cameraFollower->PlayConfetti();
        if (started) LevelCompletedEvent.Raise();
    } else if (started) {
        LevelFailedEvent.Raise();
    }
}
