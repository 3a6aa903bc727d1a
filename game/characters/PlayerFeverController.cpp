/*
 * Runs the fever meter, whose value lives in the progress bar rather than here. Each reported hit
 * adds a boost and enables the component, whose frame tick then drains the bar; reaching 1 starts
 * fever, and reaching 0 ends it and disables the component again. During fever, hits and misses
 * change nothing, so it lasts until the bar runs dry or the finish ends it.
 */
#include "game/characters/PlayerFeverController.h"

#include <algorithm>

#include "engine/fx/ParticleEffect.h"
#include "engine/platform/Log.h"
#include "game/characters/RopeThrower.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"

namespace {

void StartEffect(Engine::ParticleEffect* effect) {
    if (!effect) return;
    // The object is switched off by StopEffect, so it has to be active again before the effect
    // plays.
    effect->GetSceneObject().SetActive(true);
    effect->Play();
}

void StopEffect(Engine::ParticleEffect* effect) {
    if (!effect) return;
    effect->Stop();
    effect->GetSceneObject().SetActive(false);
}

}  // namespace

void PlayerFeverController::OnCreate() {
    if (RopeThrower* thrower = _ropeThrower.Get()) {
        thrower->HitStartEvent.Subscribe(*this, [this] { OnHitStart(); });
        thrower->MissShootEvent.Subscribe(*this, [this] { OnMissShoot(); });
    }
    // Idle: nothing drains until the first completed pull.
    SetEnabled(false);
}

void PlayerFeverController::OnFrameTick() {
    HandleNormalCoolDown(_inFeverMode ? _feverCoolDownDuration : _coolDownDuration);
}

void PlayerFeverController::OnHitStart() {
    if (_inFeverMode) return;
    if (auto* bar = _feverProgressBarVertical.Get()) bar->Show();
    // A boost of 0.25 on a bar at 0.8 gives 1.05, which starts fever and is stored as 1.
    float value = BarValue() + _boostPercent;
    if (value < 0) {
        value = 0;
    } else if (value >= 1) {
        OnFeverStart();
        value = 1;
    }
    SetBarValue(value);
    SetEnabled(true);
}

void PlayerFeverController::OnMissShoot() {
    if (_inFeverMode) return;
    SetBarValue(0);
    EndFever();
}

void PlayerFeverController::HandleNormalCoolDown(float coolDownDuration) {
    // A full bar drains in coolDownDuration seconds: at 4 s, a 0.02 s frame takes 0.005. The clamp
    // makes the last step land exactly on 0, which the test below relies on.
    const float value =
        std::clamp(BarValue() - GetScene().GetTime().DeltaTime() / coolDownDuration, 0.0f, 1.0f);
    SetBarValue(value);
    if (value == 0) EndFever();
}

void PlayerFeverController::EndFever() {
    // The check lets EndFever be called outside fever, as a miss does, without raising
    // FeverEndEvent.
    if (_inFeverMode) OnFeverEnd();
    SetEnabled(false);
}

void PlayerFeverController::OnFeverStart() {
    _inFeverMode = true;
    if (auto* bar = _feverProgressBarVertical.Get()) bar->SetFever();
    StartEffect(_glowParticle.Get());
    StartEffect(_smokeParticle.Get());
    Engine::Log::Info("Fever Start");
    FeverStartEvent.Raise();
}

void PlayerFeverController::OnFeverEnd() {
    if (auto* bar = _feverProgressBarVertical.Get()) bar->ResetFever();
    // Cleared before the event, so listeners already see the normal mode.
    _inFeverMode = false;
    Engine::Log::Info("Fever Ended");
    StopEffect(_glowParticle.Get());
    StopEffect(_smokeParticle.Get());
    FeverEndEvent.Raise();
}

void PlayerFeverController::OnLevelLoaded() {
    if (auto* bar = _feverProgressBarVertical.Get()) bar->Reset();
}

void PlayerFeverController::OnEnterFinish(int place) {
    EndFever();
    // The empty bar would stand over the racers in the end framing; the next pull shows it again.
    if (auto* bar = _feverProgressBarVertical.Get()) {
        bar->Reset();
        bar->Hide(false);
    }
}

float PlayerFeverController::BarValue() const {
    const auto* bar = _feverProgressBarVertical.Get();
    return bar ? bar->GetValue() : 0.0f;
}

void PlayerFeverController::SetBarValue(float value) {
    if (auto* bar = _feverProgressBarVertical.Get()) bar->SetValue(value);
}
