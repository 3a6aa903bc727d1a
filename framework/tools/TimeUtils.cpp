/*
 * Caps the running scene's unscaled frame time: a 0.5 s frame yields 0.1 with the default maximum.
 */
#include "framework/tools/TimeUtils.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"

namespace OsprelGames::Tools {

float TimeUtils::ClampedUnscaledDeltaTime(float maxValue) {
    Engine::Scene* scene = Engine::Scene::Active();
    assert(scene && "TimeUtils needs a running scene");
    // Where asserts are compiled out, a call without a scene yields a zero step.
    if (!scene) return 0;
    return std::min(scene->GetTime().UnscaledDeltaTime(), maxValue);
}

}  // namespace OsprelGames::Tools
