/*
 * Splits a throw into two moments that share the stored aim. On a press during the race,
 * HandleControl maps the finger to a track point, casts from the character towards it, stores wall
 * or rival, throw point and direction, and starts the animation. When the animation raises
 * ShootEvent, OnShootStarted passes that aim to the rope thrower. HasTargetToward runs the same
 * cast without touching the stored aim.
 */
#include "game/characters/PlayerControl.h"

#include <cassert>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/characters/BotControl.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"

namespace {

// Walls and rivals: what a press can aim at.
constexpr std::uint32_t AimMask = Layers::WallMask | Layers::BotMask;

}  // namespace

// Fever is read on every call, so the range changes as soon as fever starts or ends: 20 m becomes
// 40 m with the default multiplier of 2. Without a fever controller the normal range holds.
float PlayerControl::ThrowDistance() const {
    const PlayerFeverController* fever = _feverController.Get();
    return fever && fever->InFeverMode() ? _throwDistance * _feverDistanceMultiplier : _throwDistance;
}

void PlayerControl::OnCreate() {
    _camera = Engine::Camera::Main(GetScene());
    _groundPlane = Engine::Plane(Engine::Up(), glm::vec3(0.0f));
    assert(_ropeThrower && _playerAnimController &&
           "PlayerControl needs its rope thrower and animation driver");
    _playerAnimController->ShootEvent.Subscribe(*this, [this] { OnShootStarted(); });
}

void PlayerControl::OnFrameTick() {
    // Looked up until an instance is found, then kept; presses are ignored until the game has
    // started.
    if (!_gameManager) _gameManager = GameManager::Instance(GetScene());
    if (_gameManager && _gameManager->IsGameStarted()) HandleControl();
}

std::optional<glm::vec3> PlayerControl::GetControlWorldPosition(glm::vec2 mousePosition) const {
    // The camera may be replaced or created after this component: fall back to the current main one.
    const Engine::Camera* camera = _camera ? _camera.Get() : Engine::Camera::Main(GetScene());
    if (!camera) return std::nullopt;

    const Engine::Ray ray = camera->ScreenPointToRay(mousePosition);
    // Whatever the ray meets, its height is replaced by that of the rope's start, so callers
    // should rely on x and z alone.
    const float height = _ropeThrower->RopeTransform().GetPosition().y;
    Engine::RaycastHit hit;
    auto& physics = GetScene().GetSystem<Engine::PhysicsWorld>();
    // The thick cast runs before the ground test, so a finger slightly beside a wall or rival
    // still picks it rather than the ground behind.
    if (physics.SphereCast(ray.origin, AimRadius, ray.direction, hit, ScreenCastDistance, AimMask)) {
        return glm::vec3(hit.point.x, height, hit.point.z);
    }
    float enter = 0;
    if (_groundPlane.Raycast(ray, enter)) {
        const glm::vec3 point = ray.GetPoint(enter);
        return glm::vec3(point.x, height, point.z);
    }
    return std::nullopt;
}

void PlayerControl::HandleControl() {
    const Engine::Input& input = GetScene().GetInput();
    if (_ropeThrower->IsThrowing() || !input.GetPointerDown()) return;

    const std::optional<glm::vec3> point = GetControlWorldPosition(input.PointerPosition());
    const glm::vec3 position = GetTransform().GetPosition();
    // Points behind the character, at a smaller z, are refused. This comes before the old target
    // is cleared, so a refused press leaves the stored aim as it was.
    if (!point || point->z < position.z) return;

    // At most one of the two is set below, and neither when the cast finds nothing, so a target
    // from an earlier press cannot leak into this throw.
    _wall = nullptr;
    _bot = nullptr;

    glm::vec3 direction = *point - position;
    direction.y = 0;
    direction = Engine::Normalized(direction);

    const float throwDistance = ThrowDistance();
    Engine::RaycastHit hit;
    glm::vec3 throwPoint;
    if (CastToward(direction, hit)) {
        SceneObject& hitObject = hit.collider->GetSceneObject();
        if (auto* rival = hitObject.GetComponent<PlayableCharacter>()) {
            _bot = rival;
            // The point is pulled half a metre back towards the thrower. For a hit at (0, 1, 10)
            // along +z with _throwMaxY at 1, a rival gives (0, 1, 9.5), and a wall, one metre
            // higher, gives (0, 2, 9.5).
            throwPoint = hit.point - 0.5f * direction + (_throwMaxY - 1) * Engine::Up();
        } else {
            _wall = hitObject.GetComponentInParent<Wall>();
            throwPoint = hit.point - 0.5f * direction + _throwMaxY * Engine::Up();
        }
    } else {
        // Nothing in range: the kunai is aimed at the full distance, one metre above the track.
        // From z = 5 with range 20 that is z = 25.
        throwPoint = glm::vec3(position.x, 0, position.z) + Engine::Up() + direction * throwDistance;
    }
    _throwPoint = throwPoint;
    _direction = direction;

    // The aim is already stored at this point, even if no new animation starts; a release still to
    // come uses the newest aim.
    if (!_playerAnimController->IsThrowing()) _playerAnimController->StartThrowing();
}

bool PlayerControl::CastToward(const glm::vec3& direction, Engine::RaycastHit& hit) const {
    const glm::vec3 position = GetTransform().GetPosition();
    const glm::vec3 origin(position.x, AimHeight, position.z);
    auto& physics = GetScene().GetSystem<Engine::PhysicsWorld>();
    return physics.SphereCast(origin, AimRadius, direction, hit, ThrowDistance(), AimMask);
}

bool PlayerControl::HasTargetToward(const glm::vec3& point) const {
    const glm::vec3 position = GetTransform().GetPosition();
    glm::vec3 direction = point - position;
    direction.y = 0;
    // Limits the squared length, so points within about a millimetre horizontally are refused:
    // they give no usable direction to normalise.
    if (point.z < position.z || glm::dot(direction, direction) < 1e-6f) return false;
    Engine::RaycastHit hit;
    return CastToward(Engine::Normalized(direction), hit);
}

void PlayerControl::OnShootStarted() {
    if (PlayableCharacter* rival = _bot.Get()) {
        SceneObject& rivalObject = rival->GetSceneObject();
        const auto* rivalControl = rivalObject.GetComponentInChildren<BotControl>(true);
        const auto* rivalThrower = rivalObject.GetComponentInChildren<RopeThrower>(true);
        const bool busy =
            (rivalControl && rivalControl->IsThrowing()) || (rivalThrower && rivalThrower->IsThrowing());
        // A rival that is throwing is not roped. The throw then falls through to ThrowRope with a
        // null wall, since a press that stored a rival stored no wall, and keeps the same
        // direction and point.
        if (!busy) {
            _ropeThrower->ThrowRopeBot(*rival, _direction, _throwPoint);
            return;
        }
    }
    _ropeThrower->ThrowRope(_wall.Get(), _direction, _throwPoint);
}
