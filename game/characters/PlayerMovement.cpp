/*
 * Each physics tick eases the current speed towards the target speed and corrects the body's
 * horizontal velocity to match. The other methods steer that tick by writing the two speeds and
 * the blend factor. OnLevelStarted and OnEnterFinish switch a race flag on and off, and the fever,
 * get-up and hit handlers do nothing while it is off. OnCreate has to come first, because it
 * stores the normal speed and the start pose that the later handlers restore.
 */
#include "game/characters/PlayerMovement.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerFeverController.h"
#include "game/levels/GameManager.h"

void PlayerMovement::OnCreate() {
    SceneObject& object = GetSceneObject();
    if (!_rigidbody) _rigidbody = object.GetComponent<Engine::Rigidbody>();
    if (!_playerAnimController) _playerAnimController = object.GetComponent<PlayerAnimController>();

    // Taken before a level load can set _runSpeed to 0; read later, the normal speed could come
    // out as 0.
    _initialRunSpeed = _runSpeed;
    _initialPosition = GetTransform().GetPosition();
    _initialRotation = GetTransform().GetRotation();

    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->LevelStartEvent.Subscribe(*this, [this](int levelIndex) { OnLevelStarted(levelIndex); });
    }
    if (PlayerFeverController* fever = _feverController.Get()) {
        fever->FeverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
        fever->FeverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
    }
    if (PlayerAnimController* anim = _playerAnimController.Get()) {
        anim->GetUpEvent.Subscribe(*this, [this] { OnGetUp(); });
    }
}

void PlayerMovement::OnPhysicsTick() {
    // With a factor of 0.05 and a target of 10, a speed of 0 becomes 0.5, then 0.975. The clamp
    // stops a factor above 1 from overshooting the target.
    _currentRunSpeed += (_runSpeed - _currentRunSpeed) * std::clamp(_lerpFactor, 0.0f, 1.0f);
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    // Scaled by the step so the speed reads in m/s at the default 0.02 s step; gravity keeps the vertical.
    const float step = GetScene().GetTime().DeltaTime();
    const glm::vec3 velocity = body->GetVelocity();
    const glm::vec3 run = glm::vec3(0, 0, 1) * (_currentRunSpeed * step * 50);
    // VelocityChange ignores mass, so adding the difference between wanted and actual velocity
    // reaches the wanted one in a single step. Wanting z = 10 with a velocity of (1, -2, 7) adds
    // (-1, 0, 3): sideways drift goes, falling stays.
    body->AddForce(run - glm::vec3(velocity.x, 0, velocity.z), Engine::ForceMode::VelocityChange);
}

void PlayerMovement::OnLevelLoaded() {
    _runSpeed = 0;
    _currentRunSpeed = 0;
    if (Engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetPosition(_initialPosition);
        body->SetRotation(_initialRotation);
        // A fresh start: nothing carried over from a race cut short (a pull, a fall).
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
    } else {
        GetTransform().SetPositionAndRotation(_initialPosition, _initialRotation);
    }
}

void PlayerMovement::OnLevelStarted(int levelIndex) {
    _isLevelStarted = true;
    SetEnabled(true);
    _lerpFactor = RunLerpFactor;
    _runSpeed = _initialRunSpeed;
    // Equal to the target, so the race starts at full speed without a ramp.
    _currentRunSpeed = _initialRunSpeed;
}

void PlayerMovement::OnEnterFinish(int place) {
    _isLevelStarted = false;
    _runSpeed = 0;
    // The current speed is kept and decays with this factor: 10 gives 7, 4.9, 3.43 on the
    // following ticks.
    _lerpFactor = FinishLerpFactor;
    if (Engine::Rigidbody* body = _rigidbody.Get()) {
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
    }
}

void PlayerMovement::OnFeverStart() {
    if (!_isLevelStarted) return;
    if (PlayerAnimController* anim = _playerAnimController.Get()) anim->SetFever();
    _runSpeed = _feverRunSpeed;
    _currentRunSpeed = _feverRunSpeed;
}

void PlayerMovement::OnFeverEnd() {
    if (!_isLevelStarted) return;
    if (PlayerAnimController* anim = _playerAnimController.Get()) anim->ResetFever();
    _runSpeed = _initialRunSpeed;
    _currentRunSpeed = _initialRunSpeed;
}

void PlayerMovement::OnGetUp() {
    if (!_isLevelStarted) return;
    // Only the current speed jumps; with a target of 10, the next tick at factor 0.05 gives 19.5.
    _currentRunSpeed = GetUpRunSpeed;
    _runSpeed = _initialRunSpeed;
}

void PlayerMovement::OnGetHit() {
    if (_isLevelStarted) _runSpeed = 0;
}
