/*
 * Draws random values from a range and converts between a value and its 0..1 position there.
 */
#include "framework/tools/FloatRange.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"

float FloatRange::RandomValueInRange() const {
    Engine::Scene* scene = Engine::Scene::Active();
    assert(scene && "FloatRange::RandomValueInRange needs a running scene");
    // Reached only where assertions are compiled out; the result is then fixed, not random.
    if (!scene) return _min;
    return RandomValueInRange(scene->GetRandom());
}

// Clamped because min + (max - min) * 1 can land one rounding step outside the range.
float FloatRange::RandomValueInRange(Engine::Random& random) const {
    return std::clamp(random.Range(_min, _max), _min, _max);
}

float FloatRange::Lerp(float t) const {
    return _min + std::clamp(t, 0.0f, 1.0f) * (_max - _min);
}

float FloatRange::InverseLerp(float value) const {
    // Equal ends would make the division below divide by zero.
    if (_min == _max) return 0;
    // In 10..20, the value 15 gives 0.5, and 25 gives 1.5, clamped to 1.
    return std::clamp((value - _min) / (_max - _min), 0.0f, 1.0f);
}
