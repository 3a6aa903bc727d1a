#include "game/presentation/PauseController.h"

void PauseController::OnCreate() {
    if (SceneObject* overlay = _overlay.Get()) overlay->SetActive(false);
}

void PauseController::OnApplicationPause(bool paused) {
    // Coming back does not resume by itself: the player's press does.
    if (paused) Pause();
}

void PauseController::OnApplicationFocus(bool focused) {
    if (!focused) Pause();
}

void PauseController::Pause() {
    if (_paused) return;
    _paused = true;
    Engine::Time& time = GetScene().GetTime();
    _resumeTimeScale = time.TimeScale();
    time.SetTimeScale(0);
    // A finger already down is not the resuming press: it must lift first.
    GetScene().GetInput().CapturePointer();
    if (SceneObject* overlay = _overlay.Get()) overlay->SetActive(true);
}

void PauseController::Resume() {
    if (!_paused) return;
    _paused = false;
    GetScene().GetTime().SetTimeScale(_resumeTimeScale);
    if (SceneObject* overlay = _overlay.Get()) overlay->SetActive(false);
}

void PauseController::OnFrameTick() {
    if (!_paused) return;
    Engine::Input& input = GetScene().GetInput();
    if (!input.GetPointerDown()) return;
    input.CapturePointer();
    Resume();
}
