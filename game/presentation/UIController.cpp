/*
 * Applies the stored haptics and sound settings to the HUD on creation, then reacts to its toggles
 * and to the game flow. A toggle flip runs its handler, which calls the matching Change function
 * to switch the icons and the haptics or audio state. Pop-ups appear from routines that wait
 * first, and the button handlers hide them before raising their events.
 */
#include "game/presentation/UIController.h"

#include "engine/audio/Audio.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/routine/RoutineSystem.h"
#include "game/presentation/VibrationManager.h"

namespace {

void ShowObject(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void UIController::OnCreate() {
    Singleton<UIController>::OnCreate();
    // A missing key reads as 1, so haptics start on; a stored value other than 1 means off.
    const bool stored = GetScene().GetPrefs().GetInt(VibrationManager::IsVibrationOn, 1) == 1;
    bool isOn = stored;
    if (Engine::Toggle* toggle = _hapticBtn.Get()) {
        // Restoring the setting is not a flip: nothing may hear it.
        toggle->SetIsOnWithoutNotify(stored);
        toggle->OnValueChanged.Subscribe(*this, [this](bool on) { OnHapticBtnClicked(on); });
        // Read back so the icons and haptics follow what the toggle holds; with no toggle the
        // stored value applies.
        isOn = toggle->IsOn();
    }
    // This also writes the setting back to the preferences, unlike ChangeSoundState below, which
    // leaves storing to the toggle's handler.
    ChangeHapticState(isOn);

    bool soundOn = GetScene().GetPrefs().GetInt(IsSoundOnKey, 1) != 0;
    if (Engine::Toggle* toggle = _soundBtn.Get()) {
        toggle->SetIsOnWithoutNotify(soundOn);
        toggle->OnValueChanged.Subscribe(*this, [this](bool on) { OnSoundBtnClicked(on); });
    }
    ChangeSoundState(soundOn);
}

void UIController::OnSoundBtnClicked(bool isOn) {
    ChangeSoundState(isOn);
    Engine::PrefsStore& prefs = GetScene().GetPrefs();
    prefs.SetInt(IsSoundOnKey, isOn ? 1 : 0);
    // Kept at once, like the haptics setting: a crash must not bring the sound back.
    prefs.Save();
}

void UIController::ChangeSoundState(bool isOn) {
    ShowObject(_soundOn, isOn);
    ShowObject(_soundOff, !isOn);
    GetScene().GetSystem<Engine::Audio>().SetMuted(!isOn);
}

void UIController::OnHapticBtnClicked(bool isOn) {
    // Switched first so the impact obeys the new setting: turning haptics on is felt, turning them
    // off plays nothing.
    ChangeHapticState(isOn);
    VibrationManager::Haptic(Engine::HapticPattern::MediumImpact);
}

void UIController::ChangeHapticState(bool isOn) {
    ShowObject(_hapticOn, isOn);
    ShowObject(_hapticOff, !isOn);
    VibrationManager::OnHapticStateChanged(isOn);
}

void UIController::ShowGameOver() {
    Engine::StartRoutine(*this, ShowGameOverAfterDelay());
}

void UIController::ShowLevelUp() {
    Engine::StartRoutine(*this, ShowLevelUpAfterDelay());
}

Engine::Routine UIController::ShowGameOverAfterDelay() {
    co_await Engine::WaitForSeconds{_gameOverPopupShowDelay};
    ShowObject(_gameOverPanel, true);
}

Engine::Routine UIController::ShowLevelUpAfterDelay() {
    co_await Engine::WaitForSeconds{_levelCompleteDelay};
    // The two pop-ups should not overlap: a game-over panel already showing gives way to level-up.
    ShowObject(_gameOverPanel, false);
    ShowObject(_levelUpPanel, true);
}

void UIController::HidePopups() {
    ShowObject(_levelUpPanel, false);
    ShowObject(_gameOverPanel, false);
}

void UIController::OnNextLevelBtnClick() {
    // Hidden before the event, so a panel shown by a listener is not hidden again afterwards.
    HidePopups();
    NextLevelBtnClickedEvent.Raise();
}

void UIController::OnReplayBtnClick() {
    HidePopups();
    ReplayBtnClickedEvent.Raise();
}

void UIController::ShowTutorial() {
    ShowObject(_tutorialPanel, true);
}

void UIController::HideTutorial() {
    ShowObject(_tutorialPanel, false);
}

void UIController::SetLevelProgress(float progress) {
    if (_levelProgressController) _levelProgressController->SetProgress(progress, false);
}

void UIController::ResetLevelProgress() {
    if (_levelProgressController) _levelProgressController->SetProgress(0, true);
}

void UIController::SetLevel(int levelIndex) {
    if (_levelText) _levelText->SetLevelIndex(levelIndex);
}
