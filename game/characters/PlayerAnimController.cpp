/*
 * Turns game calls into animator parameters and clip events back into game events. Each frame the
 * smoothed body speed goes to the animator, while throws, hits and falls arrive as calls that set
 * a flag, a trigger or a layer weight. The two flags together block new throws: one lasts until
 * StopThrowing, the other until the get-up event, and loading a level clears both. The animator,
 * body and kunai may each be absent, and the calls then skip that part.
 */
#include "game/characters/PlayerAnimController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/characters/CharacterAnimator.h"

void PlayerAnimController::OnCreate() {
    if (!_animator) _animator = GetSceneObject().GetComponent<Engine::Animator>();
    Engine::Animator* animator = _animator.Get();
    if (!animator) return;
    // The index is kept for StartThrowing and StopThrowing; it stays -1 when there is no animator,
    // and they then leave the weight alone.
    _throwLayer = animator->GetLayerIndex(CharacterAnimation::ThrowLayer);
    animator->AddEventListener(CharacterAnimation::ShootEvent, *this, [this] { OnShoot(); });
    animator->AddEventListener(CharacterAnimation::GetUpEvent, *this, [this] { OnGetUp(); });
}

void PlayerAnimController::OnFrameTick() {
    _speed = SmoothedSpeed();
    if (Engine::Animator* animator = _animator.Get()) animator->SetFloat(SpeedParameterId, _speed);
}

float PlayerAnimController::SmoothedSpeed() {
    const Engine::Rigidbody* body = _body.Get();
    if (!body) return 0;
    // Each frame closes 10 × delta time of the gap to the real speed. At 0.02 s that is a fifth:
    // from 0 towards 10 m/s the speed reads 2, then 3.6. The clamp makes frames longer than 0.1 s
    // land on the target instead of overshooting it.
    const float blend = std::clamp(GetScene().GetTime().DeltaTime() * 10, 0.0f, 1.0f);
    _previousSpeed += (glm::length(body->GetVelocity()) - _previousSpeed) * blend;
    return _previousSpeed;
}

void PlayerAnimController::StartThrowing() {
    _isThrowing = true;
    if (Engine::Animator* animator = _animator.Get()) {
        if (_throwLayer >= 0) animator->SetLayerWeight(_throwLayer, 1);
        animator->SetBool(ThrowParameterId, true);
    }
}

void PlayerAnimController::StopThrowing() {
    _isThrowing = false;
    if (Engine::Animator* animator = _animator.Get()) {
        if (_throwLayer >= 0) animator->SetLayerWeight(_throwLayer, 0);
        animator->SetBool(ThrowParameterId, false);
    }
}

void PlayerAnimController::StartFalling() {
    // The "GetHit" state has no transition on "Fall", so the reaction runs on to its get-up.
    if (_isGetHit) return;
    if (Engine::Animator* animator = _animator.Get()) animator->SetTrigger(FallParameterId);
}

void PlayerAnimController::StartGetHit() {
    _isGetHit = true;
    if (Engine::Animator* animator = _animator.Get()) animator->SetTrigger(GetHitParameterId);
}

void PlayerAnimController::SetFever() {
    if (Engine::Animator* animator = _animator.Get()) animator->SetFloat(FeverParameterId, FeverSpeedFactor);
}

void PlayerAnimController::ResetFever() {
    if (Engine::Animator* animator = _animator.Get()) animator->SetFloat(FeverParameterId, NormalSpeedFactor);
}

void PlayerAnimController::PlayHappy() {
    if (Engine::Animator* animator = _animator.Get()) animator->SetTrigger(HappyParameterId);
}

void PlayerAnimController::PlaySad() {
    const bool first = GetScene().GetRandom().Value() < 0.5f;
    if (Engine::Animator* animator = _animator.Get())
        animator->SetTrigger(first ? Sad1ParameterId : Sad2ParameterId);
}

void PlayerAnimController::OnShoot() {
    ShootEvent.Raise();
}

void PlayerAnimController::OnGetUp() {
    // Cleared before the event is raised, so a listener that asks IsThrowing() no longer finds the
    // hit reaction blocking it.
    _isGetHit = false;
    GetUpEvent.Raise();
}

void PlayerAnimController::OnLevelLoaded() {
    // The rebind cuts off a running hit reaction, whose get-up event would have cleared _isGetHit,
    // so both flags are cleared by hand below.
    if (Engine::Animator* animator = _animator.Get()) animator->Rebind();
    _isThrowing = false;
    _isGetHit = false;
    SetKunaiVisible(true);
    ResetFever();
}

void PlayerAnimController::OnEnterFinish(int place) {
    ResetFever();
    SetKunaiVisible(false);
    // Any place other than 1 gets a sad reaction.
    if (place == 1) {
        PlayHappy();
    } else {
        PlaySad();
    }
}

void PlayerAnimController::SetKunaiVisible(bool visible) {
    if (Engine::Renderer* kunai = _kunai.Get()) kunai->SetEnabled(visible);
}
