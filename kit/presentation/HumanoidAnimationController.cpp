/*
 * Feeds the animator one speed value each frame tick. OnCreate takes the animator and the starting
 * position. OnFrameTick then reads the speed from the body, or works it out from the distance
 * since the last tick, and passes it on. Without an animator the speed is still computed but goes
 * nowhere.
 */
#include "kit/presentation/HumanoidAnimationController.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void HumanoidAnimationController::OnCreate() {
    _animator = GetSceneObject().GetComponent<Engine::Animator>();
    // Seeds the first distance; otherwise the first tick would measure from the origin.
    _previousPosition = GetTransform().GetPosition();
}

void HumanoidAnimationController::PlayAnimation(int animationId) {
    if (Engine::Animator* animator = _animator.Get()) animator->SetTrigger(animationId);
}

void HumanoidAnimationController::OnFrameTick() {
    const glm::vec3 position = GetTransform().GetPosition();
    if (const Engine::Rigidbody* body = _body.Get()) {
        _speed = glm::length(body->GetVelocity());
    } else {
        // For example, 0.1 m moved in a 0.02 s frame gives 5 m/s.
        const float deltaTime = GetScene().GetTime().DeltaTime();
        // A paused frame moves nothing: keep the last speed rather than divide by zero.
        if (deltaTime > 0) _speed = glm::distance(position, _previousPosition) / deltaTime;
    }
    // Recorded even when a body supplies the speed, so that if the body goes away the next
    // distance covers one frame only.
    _previousPosition = position;
    if (Engine::Animator* animator = _animator.Get()) animator->SetFloat(SpeedParameterId, _speed);
}
