/*
 * Moves a slider directly or through one stored tween, which the first animated set creates and
 * later ones retarget; without a slider, sets do nothing and reads give 0.
 */
#include "game/presentation/LevelProgressController.h"

#include "engine/tween/TweenSystem.h"

void LevelProgressController::Reset() {
    // Killed before the slider is zeroed, or a running slide would overwrite the 0 on its next
    // step.
    _slideTween.Kill();
    _slideTween = {};
    if (_levelSlider) _levelSlider->SetValue(0);
}

float LevelProgressController::GetProgress() const {
    return _levelSlider ? _levelSlider->GetValue() : 0.0f;
}

void LevelProgressController::SetProgress(float progress, bool isWithAnimation) {
    Engine::Slider* slider = _levelSlider.Get();
    if (!slider) return;
    if (!isWithAnimation) {
        slider->SetValue(progress);
        return;
    }
    if (_slideTween.IsActive()) {
        _slideTween.ChangeValues(slider->GetValue(), progress, SlideDuration).Restart(false);
        return;
    }
    // Auto-kill is off so that a finished tween can be retargeted and restarted by the branch
    // above.
    _slideTween = GetScene()
                      .GetSystem<Engine::TweenSystem>()
                      .To<float>([slider] { return slider->GetValue(); },
                                 [slider](float value) { slider->SetValue(value); }, progress, SlideDuration)
                      .SetAutoKill(false)
                      .SetTarget(*slider);
}
