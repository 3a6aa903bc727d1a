#pragma once
// The player's fever. Every completed pull adds _boostPercent to the fever bar, which drains over
// _coolDownDuration; a full bar starts a fever ("Fever Start", FeverStartEvent) that lasts while
// the full bar drains over _feverCoolDownDuration and ends with "Fever Ended" and FeverEndEvent.
// A miss outside fever empties the bar. The bar's value is the meter itself.
#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class ParticleEffect;
}
namespace OsprelGames {
class InGameLinearAbstractProgressBar;
}
class RopeThrower;

class PlayerFeverController : public Component, public IPlayerComponent {
public:
    Event<> FeverStartEvent;
    Event<> FeverEndEvent;

    // Editor fields, set by the scene wiring
    // The fever bar (0 to 1); without one the meter reads 0.
    Ref<OsprelGames::InGameLinearAbstractProgressBar> _feverProgressBarVertical;
    // Shown during fever.
    Ref<Engine::ParticleEffect> _glowParticle;
    Ref<Engine::ParticleEffect> _smokeParticle;
    // The player's thrower, whose completed pulls and misses feed the meter.
    Ref<RopeThrower> _ropeThrower;
    // Seconds for a full bar to drain outside fever, and during fever (the length of a fever).
    float _coolDownDuration = 3;
    float _feverCoolDownDuration = 3;
    // Added to the bar by each completed pull.
    float _boostPercent = 0.6f;

    // Written only by this controller (and by tests that need a fever without the pulls).
    bool _inFeverMode = false;
    [[nodiscard]] bool InFeverMode() const { return _inFeverMode; }

    // A pull completed: fill the bar, maybe start fever. Nothing during fever.
    void OnHitStart();
    // A throw missed: empty the bar. Nothing during fever.
    void OnMissShoot();
    // Ends a running fever, then stops draining until the next completed pull.
    void EndFever();

    void OnLevelLoaded() override;
    // A running fever ends as when its bar runs out; the bar is reset for the next level.
    void OnEnterFinish(int place) override;

protected:
    // Listens to the thrower; idle (disabled) until the first completed pull.
    void OnCreate() override;
    void OnFrameTick() override;

private:
    void OnFeverStart();
    void OnFeverEnd();
    void HandleNormalCoolDown(float coolDownDuration);
    [[nodiscard]] float BarValue() const;
    void SetBarValue(float value);
};
