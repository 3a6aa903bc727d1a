/*
 * Applies a configurable force to the object's own body on the physics tick, plus a corrective
 * push outside the lane. Without a body both the tick and the clamp do nothing. The clamp is not
 * part of the tick: it acts when called and sets the position, not the velocity.
 */
#include "kit/physics/CustomGravity.h"

#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

void CustomGravity::OnCreate() {
    _body = GetSceneObject().GetComponent<Engine::Rigidbody>();
}

void CustomGravity::OnPhysicsTick() {
    Engine::Rigidbody* body = _body.Get();
    if (!body) return;
    body->AddForce(force, forceMode);
    const float x = body->GetPosition().x;
    if (x >= LaneMinX && x <= LaneMaxX) return;
    const float bound = x < LaneMinX ? LaneMinX : LaneMaxX;
    const float step = GetScene().GetTime().FixedDeltaTime();
    // At x = 5 with a 0.02 s step this is 0.05 * (3 - 5) / 0.02 = -5, enough to cover 0.1 of the 2
    // units in that step.
    body->AddForce({LaneReturnShare * (bound - x) / step, 0, 0}, Engine::ForceMode::VelocityChange);
}

void CustomGravity::KeepRigidbodyInLevelBounds() {
    Engine::Rigidbody* body = _body.Get();
    if (!body) return;
    glm::vec3 position = body->GetPosition();
    position.x = glm::clamp(position.x, LaneMinX, LaneMaxX);
    position.y = glm::clamp(position.y, LevelMinY, LevelMaxY);
    body->SetPosition(position);
}
