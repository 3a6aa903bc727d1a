#pragma once
// A bot's decisions. While the race runs and the bot is not throwing, it waits a reaction time of
// 2 to 4.5 s, then picks one of the walls its sensor holds and starts the throw animation; at the
// animation's release it aims along the ground at that wall (a wall in the way becomes the target)
// and throws. With no wall sensed it never throws. A bot never aims at characters.
#include <glm/vec3.hpp>

#include "game/Common.h"
#include "game/characters/IPlayerControl.h"
#include "game/levels/IPlayerComponent.h"

class BotWallSensor;
class GameManager;
class PlayerAnimController;
class RopeThrower;
class Wall;

class BotControl : public Component, public IPlayerComponent, public IPlayerControl {
public:
    // Range of the waiting time between throw decisions, seconds.
    static constexpr float MinReactionTime = 2;
    static constexpr float MaxReactionTime = 4.5f;
    // Height of the aiming ray above the bot's position, metres.
    static constexpr float AimHeight = 1;

    // Editor fields, set by the scene wiring (the thrower and animation driver are found on this
    // object on creation when left empty)
    Ref<BotWallSensor> _botWallSensor;
    Ref<RopeThrower> _ropeThrower;
    Ref<PlayerAnimController> _playerAnimController;
    // Throw range, metres (no fever bonus for bots).
    float _throwDistance = 20;
    // Height added above the hit point to form the throw point, metres.
    float _throwMaxY = 1;

    [[nodiscard]] float ThrowDistance() const override { return _throwDistance; }
    // The throw animation runs or the bot is in its hit reaction.
    [[nodiscard]] bool IsThrowing() const;

    // Clears the aim, draws a new reaction time and enables the control (the waited time is kept).
    void OnLevelLoaded() override;
    void OnEnterFinish(int place) override { SetEnabled(false); }
    // Draws a new waiting time from [2, 4.5] s.
    void RecalculateReactionTime();
    // One frame of waiting; calls ThrowRope when the reaction time has passed.
    void HandleControl();
    // Picks a sensed wall and starts the throw animation (or only changes the wall during one).
    void ThrowRope();

    // The current aim, for tests and tools.
    [[nodiscard]] Wall* ChosenWall() const { return _wall.Get(); }
    [[nodiscard]] glm::vec3 ThrowPoint() const { return _throwPoint; }
    [[nodiscard]] glm::vec3 Direction() const { return _direction; }
    [[nodiscard]] float ReactionTime() const { return _reactionTime; }
    [[nodiscard]] float ElapsedTime() const { return _elapsedTime; }

protected:
    // Listens to the throw animation's release.
    void OnCreate() override;
    void OnFrameTick() override;

private:
    // The throw animation released the kunai: aim at the chosen wall and throw.
    void OnShootStarted();

    Ref<Wall> _wall;
    glm::vec3 _throwPoint{0, 0, 0};
    glm::vec3 _direction{0, 0, 0};
    float _elapsedTime = 0;
    float _reactionTime = MinReactionTime;
    Ref<GameManager> _gameManager;
};
