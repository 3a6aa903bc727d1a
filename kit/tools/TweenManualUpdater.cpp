/*
 * Tests the gathered time before adding this frame's, so a step covers earlier frames and the
 * current one waits for the next tick.
 */
#include "kit/tools/TweenManualUpdater.h"

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"

void TweenManualUpdater::OnFrameTick() {
    const Engine::Time& time = GetScene().GetTime();
    if (_deltaTime > _interval) {
        GetScene().GetSystem<Engine::TweenSystem>().ManualUpdate(_deltaTime, time.UnscaledDeltaTime());
        _deltaTime = 0;
    }
    _deltaTime += time.DeltaTime();
}
