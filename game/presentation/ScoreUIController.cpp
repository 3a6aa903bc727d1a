/*
 * Updates a counter and replays one scale tween on its text. SetText reveals the icon and text,
 * writes the string, then calls Animate, which builds the tween on first use and restarts it
 * later.
 */
#include "game/presentation/ScoreUIController.h"

#include "engine/tween/TweenSystem.h"

void ScoreUIController::OnCreate() {
    if (_hiddenUntilSet) Show(false);
}

void ScoreUIController::Show(bool shown) {
    if (Transform* icon = _imageTransform.Get()) icon->GetSceneObject().SetActive(shown);
    if (Engine::Text* text = _scoreText.Get()) text->GetSceneObject().SetActive(shown);
}

bool ScoreUIController::IsShown() const {
    const Engine::Text* text = _scoreText.Get();
    // Judged by the text object's own flag, so an inactive parent does not change the answer.
    return text && text->GetSceneObject().IsActiveSelf();
}

void ScoreUIController::SetText(std::string_view scoreText) {
    // Animate dereferences the text, so nothing may run without it.
    if (!_scoreText) return;
    Show(true);
    _scoreText->SetText(scoreText);
    Animate();
}

void ScoreUIController::Animate() {
    if (_scaleTween.IsActive()) {
        // Resetting both ends makes a pop that interrupts another start from scale 1, not from the
        // scale reached so far.
        _scaleTween.ChangeValues(InitialScale, TargetScale, PopDuration).Restart();
        return;
    }
    // Two yoyo loops make one pop: 0.2 s up and 0.2 s back. With auto-kill off, the finished tween
    // stays available for the restart above.
    _scaleTween = GetScene()
                      .GetSystem<Engine::TweenSystem>()
                      .Scale(_scoreText->GetTransform(), TargetScale, PopDuration)
                      .SetEase(Engine::Ease::OutQuad)
                      .SetLoops(2, Engine::LoopType::Yoyo)
                      .SetAutoKill(false);
}
