#pragma once
// The player's aiming. A press during the race maps the finger to a point on the track, looks
// along the line from the character to that point for a wall or a rival within throwing range,
// stores the target and starts the throw animation. The animation's release (ShootEvent) then
// hands the stored target to the RopeThrower: the press chooses the target, the animation the
// moment.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Geometry.h"
#include "game/Common.h"
#include "game/characters/IPlayerControl.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class Camera;
struct RaycastHit;
}  // namespace Engine
class GameManager;
class PlayableCharacter;
class PlayerAnimController;
class PlayerFeverController;
class RopeThrower;
class Wall;

class PlayerControl : public Component, public IPlayerComponent, public IPlayerControl {
public:
    // Radius of the aiming sphere casts, metres.
    static constexpr float AimRadius = 0.5f;
    // Reach of the cast from the camera through the finger, metres.
    static constexpr float ScreenCastDistance = 100;
    // Height of the aiming cast from the character, metres above the track.
    static constexpr float AimHeight = 1;

    // Editor fields, set by the scene wiring
    // Consulted for the fever throw bonus; may be unset.
    Ref<PlayerFeverController> _feverController;
    Ref<RopeThrower> _ropeThrower;
    Ref<PlayerAnimController> _playerAnimController;
    // Height added above a hit point to form the throw point, metres.
    float _throwMaxY = 1;
    // Normal throw range, metres.
    float _throwDistance = 20;
    // Range multiplier while in fever.
    float _feverDistanceMultiplier = 2;

    // The normal range, times the fever multiplier while in fever.
    [[nodiscard]] float ThrowDistance() const override;

    void OnLevelLoaded() override { SetEnabled(true); }
    void OnEnterFinish(int place) override { SetEnabled(false); }

    // A hook with the signature of SwipeDetector::SwipeGestureEvent; does nothing.
    void OnSwipe(glm::vec2 swipeStart, glm::vec2 swipeEnd) {}
    // The point on the track under a screen position (walls and rivals first, then the ground),
    // at the height of the rope's start point; empty when the camera ray finds neither.
    [[nodiscard]] std::optional<glm::vec3> GetControlWorldPosition(glm::vec2 mousePosition) const;
    // One frame of press handling: aims and starts the throw animation on a press.
    void HandleControl();
    // Whether a press aimed at `point` (on the track) would find a wall or a rival within range now.
    [[nodiscard]] bool HasTargetToward(const glm::vec3& point) const;

    // The aim of the last accepted press.
    [[nodiscard]] Wall* AimedWall() const { return _wall.Get(); }
    [[nodiscard]] PlayableCharacter* AimedBot() const { return _bot.Get(); }
    [[nodiscard]] glm::vec3 ThrowPoint() const { return _throwPoint; }
    [[nodiscard]] glm::vec3 Direction() const { return _direction; }

protected:
    // Takes the main camera, builds the ground plane and listens to the throw's release.
    void OnCreate() override;
    void OnFrameTick() override;

private:
    // The throw animation released the kunai: throw at the stored target.
    void OnShootStarted();
    // The aiming cast from the character along `direction` (flat) within the throw range.
    bool CastToward(const glm::vec3& direction, Engine::RaycastHit& hit) const;

    Ref<Engine::Camera> _camera;
    Ref<Wall> _wall;
    Ref<PlayableCharacter> _bot;
    glm::vec3 _throwPoint{0, 0, 0};
    glm::vec3 _direction{0, 0, 0};
    Engine::Plane _groundPlane;
    Ref<GameManager> _gameManager;
};
