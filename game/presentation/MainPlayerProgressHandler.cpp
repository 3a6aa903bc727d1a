/*
 * Forwards progress-bar calls to one bar chosen at creation; the choice is not repeated, so
 * switching layouts later has no effect here.
 */
#include "game/presentation/MainPlayerProgressHandler.h"

#include <cassert>

void MainPlayerProgressHandler::OnCreate() {
    // Reads the object's own flag, so an inactive parent does not rule out the single bar.
    const bool useDefault =
        _defaultProgressController && _defaultProgressController->GetSceneObject().IsActiveSelf();
    _currentProgressController = useDefault ? _defaultProgressController : _multiplayerProgressController;
    // Where asserts are compiled out, a missing bar leaves sets without effect and progress at 0.
    assert(_currentProgressController && "the player's progress handler needs a bar");
}

void MainPlayerProgressHandler::Reset() {
    if (_currentProgressController) _currentProgressController->Reset();
}

float MainPlayerProgressHandler::GetProgress() const {
    return _currentProgressController ? _currentProgressController->GetProgress() : 0.0f;
}

void MainPlayerProgressHandler::SetProgress(float progress, bool isWithAnimation) {
    if (_currentProgressController) _currentProgressController->SetProgress(progress, isWithAnimation);
}
