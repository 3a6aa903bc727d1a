/*
 * Turns a world position into track progress and passes tagged racers entering the trigger on to
 * the level environment, which ranks them.
 */
#include "game/levels/FinishLine.h"

#include <algorithm>
#include <cassert>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/PlayableCharacter.h"

void FinishLine::OnCreate() {
    if (!_levelEnvironment) _levelEnvironment = GetSceneObject().GetComponentInParent<LevelEnvironment>();
}

float FinishLine::GetProgress(const glm::vec3& playerPosition) const {
    assert(_startTransform && "a finish line needs its start marker");
    const float start = _startTransform->GetPosition().z;
    const float finish = GetTransform().GetPosition().z;
    assert(start != finish && "start and finish must lie at different z");
    // t is the share of the track still ahead, and its sign holds for either running direction:
    // with start 0 and finish 100, z 25 gives -75 / -100 = 0.75, so progress 0.25; z 110 gives
    // -0.1, past the line, so 1.
    const float t = (playerPosition.z - finish) / (start - finish);
    if (t < 0) return 1.0f;
    return 1.0f - std::min(t, 1.0f);
}

void FinishLine::OnTriggerEnter(Engine::Collider& other) {
    SceneObject& object = other.GetSceneObject();
    if (!object.CompareTag(Tags::Player) && !object.CompareTag(Tags::Bot)) return;
    // Only the collider's own object counts: a character whose collider sits on a child is not recorded.
    auto* character = object.GetComponent<PlayableCharacter>();
    if (!character || !_levelEnvironment) return;
    _levelEnvironment->OnEnteredFinish(*character);
}
