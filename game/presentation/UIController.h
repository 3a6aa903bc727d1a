#pragma once
// The HUD (a scene singleton): level label, the player's progress bar, the haptics and sound toggles,
// the tutorial panel and the two pop-ups, level-up and game-over, each shown a moment after the race
// ends. The game flow drives it and listens to its two button events.
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/ui/Toggle.h"
#include "framework/tools/Singleton.h"
#include "game/Common.h"
#include "game/presentation/LevelText.h"
#include "game/presentation/MainPlayerProgressHandler.h"

class UIController : public Singleton<UIController> {
public:
    // Preferences-store key of the sound setting (int: 1 on, 0 off; absent: on).
    static constexpr std::string_view IsSoundOnKey = "IsSoundOn";

    // Editor fields, set by the scene wiring
    Ref<MainPlayerProgressHandler> _levelProgressController;
    Ref<LevelText> _levelText;
    Ref<SceneObject> _levelUpPanel;
    Ref<SceneObject> _gameOverPanel;
    Ref<SceneObject> _tutorialPanel;
    Ref<Engine::Toggle> _hapticBtn;
    // Icons shown while haptics are on / off.
    Ref<SceneObject> _hapticOn;
    Ref<SceneObject> _hapticOff;
    // The sound toggle and its icons; optional.
    Ref<Engine::Toggle> _soundBtn;
    Ref<SceneObject> _soundOn;
    Ref<SceneObject> _soundOff;
    // Game-time waits before the pop-ups appear, seconds.
    float _gameOverPopupShowDelay = 1.5f;
    float _levelCompleteDelay = 1.5f;

    // The replay button was pressed (both pop-ups are already hidden).
    Event<> ReplayBtnClickedEvent;
    // The next-level button was pressed (both pop-ups are already hidden).
    Event<> NextLevelBtnClickedEvent;

    // Shows the game-over pop-up after _gameOverPopupShowDelay seconds of game time.
    void ShowGameOver();
    // After _levelCompleteDelay seconds of game time hides the game-over pop-up and shows the
    // level-up pop-up.
    void ShowLevelUp();
    // Button handlers: hide both pop-ups, then raise the button's event.
    void OnNextLevelBtnClick();
    void OnReplayBtnClick();
    void ShowTutorial();
    void HideTutorial();
    // Sets the player's bar at once (progress reports).
    void SetLevelProgress(float progress);
    // Animates the player's bar back to 0 (level loads).
    void ResetLevelProgress();
    // Shows `levelIndex` on the label; the caller passes the number to show (index + 1).
    void SetLevel(int levelIndex);
    // Does nothing.
    void Reset() {}

    [[nodiscard]] bool IsLevelUpShown() const { return _levelUpPanel && _levelUpPanel->IsActiveSelf(); }
    [[nodiscard]] bool IsGameOverShown() const { return _gameOverPanel && _gameOverPanel->IsActiveSelf(); }
    [[nodiscard]] bool IsTutorialShown() const { return _tutorialPanel && _tutorialPanel->IsActiveSelf(); }

protected:
    // Applies the stored haptics setting (absent: on) to the toggle, the icons and the haptics, and
    // the stored sound setting to the sound toggle, its icons and the audio's mute.
    void OnCreate() override;

private:
    // The toggle's value-changed handler: applies the new setting and plays a medium impact.
    void OnHapticBtnClicked(bool isOn);
    // Shows the matching icon and switches (and stores) the haptics setting.
    void ChangeHapticState(bool isOn);
    // The sound toggle's handler: applies the new setting and stores it.
    void OnSoundBtnClicked(bool isOn);
    // Shows the matching icon and mutes or unmutes the audio.
    void ChangeSoundState(bool isOn);
    Engine::Routine ShowGameOverAfterDelay();
    Engine::Routine ShowLevelUpAfterDelay();
    void HidePopups();
};
