#pragma once
// Drives a race character's animator from the game: the smoothed body speed, the throw (on the
// "Throw" layer), falls, hit reactions, the fever speed factor and the finish celebration. The
// throw clip's release (the "OnShoot" clip event) raises ShootEvent and the end of the hit reaction
// ("OnGetUp") raises GetUpEvent.
#include "engine/anim/Animator.h"
#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class Renderer;
class Rigidbody;
}  // namespace Engine

class PlayerAnimController : public Component, public IPlayerComponent {
public:
    // The kunai's release moment of a throw animation.
    Event<> ShootEvent;
    // The hit reaction ended.
    Event<> GetUpEvent;

    // Animator parameter ids, hashed once from their names.
    static constexpr int ThrowParameterId = Engine::Animator::StringToHash("Throw");
    static constexpr int SpeedParameterId = Engine::Animator::StringToHash("Speed");
    static constexpr int FallParameterId = Engine::Animator::StringToHash("Fall");
    static constexpr int GetHitParameterId = Engine::Animator::StringToHash("GetHit");
    static constexpr int HappyParameterId = Engine::Animator::StringToHash("Dance");
    static constexpr int Sad1ParameterId = Engine::Animator::StringToHash("Sad1");
    static constexpr int Sad2ParameterId = Engine::Animator::StringToHash("Sad2");
    static constexpr int FeverParameterId = Engine::Animator::StringToHash("Fever");
    // Values of "Fever" during and outside fever.
    static constexpr float FeverSpeedFactor = 1.5f;
    static constexpr float NormalSpeedFactor = 1;

    // Editor fields, set by the scene wiring (the animator is found on this object when left empty)
    // The body whose speed is shown; without one the speed is 0.
    Ref<Engine::Rigidbody> _body;
    Ref<Engine::Animator> _animator;
    // The kunai in the hand, hidden after the finish.
    Ref<Engine::Renderer> _kunai;

    // True from StartThrowing to StopThrowing, and from StartGetHit to the get-up.
    bool _isThrowing = false;
    bool _isGetHit = false;

    // A throw animation runs or the character is in its hit reaction: no new throw starts.
    [[nodiscard]] bool IsThrowing() const { return _isThrowing || _isGetHit; }
    // The last smoothed speed, m/s.
    [[nodiscard]] float Speed() const { return _speed; }

    void StartThrowing();
    void StopThrowing();
    // Fires "Fall" unless in the hit reaction.
    void StartFalling();
    void StartGetHit();
    void SetFever();
    void ResetFever();
    void PlayHappy();
    // "Sad1" or "Sad2", with equal chance.
    void PlaySad();
    // Animation events: the throw's release and the end of the hit reaction.
    void OnShoot();
    void OnGetUp();

    // The animator back to its default state, kunai shown.
    void OnLevelLoaded() override;
    // Dance for first place, a sad reaction otherwise.
    void OnEnterFinish(int place) override;

protected:
    // Takes the "Throw" layer and listens to the clip events.
    void OnCreate() override;
    void OnFrameTick() override;

private:
    [[nodiscard]] float SmoothedSpeed();
    void SetKunaiVisible(bool visible);

    float _speed = 0;
    float _previousSpeed = 0;
    int _throwLayer = -1;
};
