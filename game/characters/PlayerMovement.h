#pragma once
// Keeps a race character running: on every physics tick while enabled, the body's horizontal
// velocity is set to +z at the current run speed, which blends towards the target speed. The rope
// mechanics switch the component off during a pull and preset its speeds for the landing and for
// a knocked-back rival; fever, the get-up and the finish change the speeds through the handlers.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class Rigidbody;
}
class PlayerAnimController;
class PlayerFeverController;

class PlayerMovement : public Component, public IPlayerComponent {
public:
    // Fraction of the speed gap closed per physics tick while racing, and while braking after the finish.
    static constexpr float RunLerpFactor = 0.05f;
    static constexpr float FinishLerpFactor = 0.3f;
    // Current speed set by the get-up animation's end, m/s.
    static constexpr float GetUpRunSpeed = 20;

    // Editor fields, set by the scene wiring
    // The player's fever source; bots leave it unset.
    Ref<PlayerFeverController> _feverController;
    // Found on this object on creation when left empty.
    Ref<PlayerAnimController> _playerAnimController;
    Ref<Engine::Rigidbody> _rigidbody;
    // The target speed, m/s; its value on creation is kept as the normal run speed.
    float _runSpeed = 10;
    // Target and current speed during fever, m/s.
    float _feverRunSpeed = 8;

    // True between the level's start and the character's finish. Read by the rope mechanics.
    bool _isLevelStarted = false;

    // The speed applied on each physics tick (negative runs backwards), and the one it blends towards.
    [[nodiscard]] float CurrentRunSpeed() const { return _currentRunSpeed; }
    void SetCurrentRunSpeed(float speed) { _currentRunSpeed = speed; }
    [[nodiscard]] float TargetRunSpeed() const { return _runSpeed; }
    void SetTargetRunSpeed(float speed) { _runSpeed = speed; }
    // The normal run speed (the editor's _runSpeed); a level may give its bots their own before
    // the race starts.
    [[nodiscard]] float InitialRunSpeed() const { return _initialRunSpeed; }
    void SetInitialRunSpeed(float speed) { _initialRunSpeed = speed; }
    [[nodiscard]] float LerpFactor() const { return _lerpFactor; }
    // Where the character stands at a level's start (feet on the track).
    [[nodiscard]] const glm::vec3& StartPosition() const { return _initialPosition; }

    // Sets the current speed (a hook for animation events).
    void SetRunSpeed(float newRunSpeed) { _currentRunSpeed = newRunSpeed; }
    // During a race: the target speed becomes 0 (a hook for animation events).
    void OnGetHit();

    // Back to the start pose, standing still.
    void OnLevelLoaded() override;
    // Brakes to a stop.
    void OnEnterFinish(int place) override;
    // The race began: run at the normal speed.
    void OnLevelStarted(int levelIndex);
    void OnFeverStart();
    void OnFeverEnd();
    // The hit reaction ended: sprint off at 20 m/s towards the normal speed.
    void OnGetUp();

protected:
    // Keeps the normal speed and the start pose, and subscribes to the race start, fever and get-up.
    void OnCreate() override;
    void OnPhysicsTick() override;

private:
    float _currentRunSpeed = 0;
    glm::quat _initialRotation{1, 0, 0, 0};
    glm::vec3 _initialPosition{0, 0, 0};
    float _initialRunSpeed = 0;
    float _lerpFactor = 0;
};
