#include "game/presentation/ScoreUIController.h"

#include "engine/tween/TweenSystem.h"

void ScoreUIController::SetText(std::string_view scoreText) {
    if (!_scoreText) return;
    _scoreText->SetText(scoreText);
    Animate();
}

void ScoreUIController::Animate() {
    if (_scaleTween.IsActive()) {
        _scaleTween.ChangeValues(InitialScale, TargetScale, PopDuration).Restart();
        return;
    }
    _scaleTween = GetScene()
                      .GetSystem<Engine::TweenSystem>()
                      .Scale(_scoreText->GetTransform(), TargetScale, PopDuration)
                      .SetEase(Engine::Ease::OutQuad)
                      .SetLoops(2, Engine::LoopType::Yoyo)
                      .SetAutoKill(false);
}
