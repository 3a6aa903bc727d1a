/*
 * Turns waiting time into rope throws in two stages. While the game is started and no rope is
 * being thrown, each frame adds to the waited time; once that exceeds the reaction time, a wall is
 * picked and the throw animation starts. The animation's ShootEvent then triggers the aiming, from
 * wherever the bot stands by then, and the RopeThrower gets the result. _wall carries the choice
 * from one stage to the other.
 */
#include "game/characters/BotControl.h"

#include <glm/geometric.hpp>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/BotWallSensor.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/obstacles/Wall.h"

void BotControl::OnCreate() {
    SceneObject& object = GetSceneObject();
    if (!_ropeThrower) _ropeThrower = object.GetComponent<RopeThrower>();
    if (!_playerAnimController) _playerAnimController = object.GetComponent<PlayerAnimController>();
    if (!_botWallSensor) _botWallSensor = object.GetComponentInChildren<BotWallSensor>(true);
    _gameManager = GameManager::Instance();
    if (PlayerAnimController* anim = _playerAnimController.Get()) {
        anim->ShootEvent.Subscribe(*this, [this] { OnShootStarted(); });
    }
}

bool BotControl::IsThrowing() const {
    const PlayerAnimController* anim = _playerAnimController.Get();
    return anim && anim->IsThrowing();
}

void BotControl::OnFrameTick() {
    const GameManager* game = _gameManager.Get();
    if (game && game->IsGameStarted()) HandleControl();
}

void BotControl::HandleControl() {
    const RopeThrower* thrower = _ropeThrower.Get();
    if (thrower && thrower->IsThrowing()) return;
    _elapsedTime += GetScene().GetTime().DeltaTime();
    if (_elapsedTime > _reactionTime) {
        // The wait restarts before the attempt, so a bot that finds no wall waits a whole new
        // reaction time before it looks again.
        _elapsedTime = 0;
        RecalculateReactionTime();
        ThrowRope();
    }
}

void BotControl::RecalculateReactionTime() {
    _reactionTime = GetScene().GetRandom().Range(MinReactionTime, MaxReactionTime);
}

void BotControl::ThrowRope() {
    BotWallSensor* sensor = _botWallSensor.Get();
    Wall* wall = sensor ? sensor->GetNearestWall() : nullptr;
    if (!wall || wall->HasBeenCrashed()) return;
    _wall = wall;
    PlayerAnimController* anim = _playerAnimController.Get();
    if (anim && !anim->IsThrowing()) anim->StartThrowing();
}

void BotControl::OnShootStarted() {
    const Wall* chosen = _wall.Get();
    RopeThrower* thrower = _ropeThrower.Get();
    if (!chosen || !thrower) return;

    const glm::vec3 up(0, 1, 0);
    const glm::vec3 position = GetTransform().GetPosition();
    glm::vec3 direction = chosen->GetTransform().GetPosition() - position;
    direction.y = 0;
    // A wall directly above or below leaves no direction along the ground; normalizing a zero
    // vector would divide by zero, so the direction stays zero and the raycast is skipped.
    direction = glm::length(direction) < 0.00001f ? glm::vec3(0) : glm::normalize(direction);

    // Along the ground at body height, walls only: a wall standing in the way becomes the target.
    const glm::vec3 origin = position + up * AimHeight;
    Engine::RaycastHit hit;
    const bool found =
        direction != glm::vec3(0) && GetScene().GetSystem<Engine::PhysicsWorld>().Raycast(
                                         origin, direction, hit, _throwDistance, Layers::WallMask);
    if (found) {
        // Half a metre short of the hit and raised by _throwMaxY: a hit at (0, 1, 10) along +z
        // gives (0, 2, 9.5).
        _throwPoint = hit.point - 0.5f * direction + _throwMaxY * up;
        _wall = hit.GetSceneObject().GetComponentInParent<Wall>();
    } else {
        _wall = nullptr;
        _throwPoint = origin + direction * _throwDistance;
    }
    _direction = direction;
    thrower->ThrowRope(_wall.Get(), _direction, _throwPoint);
}

void BotControl::OnLevelLoaded() {
    _wall = nullptr;
    _throwPoint = glm::vec3(0);
    _direction = glm::vec3(0);
    RecalculateReactionTime();
    SetEnabled(true);
}
