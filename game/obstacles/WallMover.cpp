#include "game/obstacles/WallMover.h"

#include <cmath>

#include "engine/tween/TweenSystem.h"

void WallMover::OnFirstFrame() {
    Transform& transform = GetTransform();
    const float x = transform.GetPosition().x;
    // A wall on the centre line has nowhere to go; an endless loop of zero length would spin.
    if (std::abs(x) < 1e-4f) return;
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .MoveX(transform, -x, Speed)
        .SetSpeedBased()
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void WallMover::OnDestroy() {
    // The scene may already have let its tweens go while tearing down.
    if (auto* tweens = GetScene().FindSystem<Engine::TweenSystem>()) tweens->Kill(GetTransform());
}
