/*
 * Builds a single relative tween whose two ends are the starting local position and that position
 * plus the scaled direction.
 */
#include "kit/motion/FloatingAnimation.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

void FloatingAnimation::OnFirstFrame() {
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .LocalMove(GetTransform(), _direction * _moveAmount, _stepDuration)
        .SetRelative()
        .SetEase(_easeType)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}
