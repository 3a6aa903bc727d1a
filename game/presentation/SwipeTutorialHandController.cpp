#include "game/presentation/SwipeTutorialHandController.h"

#include "engine/tween/TweenSystem.h"

void SwipeTutorialHandController::OnFirstFrame() {
    _rect = &Engine::RectTransform::Ensure(GetSceneObject());
    // NOTE: the moves are anchored positions, so their base is the anchored position too; the
    // world position of a UI element is in screen pixels and would throw the hand off its spot.
    _initialPos = _rect->GetAnchoredPosition();

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    _moveSequence = tweens.CreateSequence()
                        .Append(MoveAxis(0, _initialPos.x - _offset))
                        .Append(MoveAxis(0, _initialPos.x + _offset))
                        .Append(MoveAxis(1, _initialPos.y - _offset))
                        .Append(MoveAxis(1, _initialPos.y + _offset))
                        .SetLink(*_rect);
}

Engine::Tween SwipeTutorialHandController::MoveAxis(int axis, float to) {
    Engine::RectTransform* rect = _rect.Get();
    return GetScene()
        .GetSystem<Engine::TweenSystem>()
        .To<float>([rect, axis] { return rect->GetAnchoredPosition()[axis]; },
                   [rect, axis](float value) {
                       glm::vec2 position = rect->GetAnchoredPosition();
                       position[axis] = value;
                       rect->SetAnchoredPosition(position);
                   },
                   to, MoveDuration)
        .SetEase(_easeType)
        .SetLoops(2, Engine::LoopType::Yoyo)
        .SetLink(*rect);
}
