#pragma once
// The race camera (a scene singleton on the main camera): chases a goal at an offset from the
// player's character with a critically damped spring, ignores small sideways moves inside a dead
// zone, and after a race switches to an end framing, centred on the character (no dead zone), in
// which it also turns to look at the character. Every level load snaps it back to its initial pose.
// It also runs the fever warp effect and the win confetti. The scene wiring connects it to the level
// flow (OnLevelLoaded, OnRaceEnded) and to the player's fever; a camera without them simply follows.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/fx/ParticleEffect.h"
#include "framework/tools/Singleton.h"
#include "game/Common.h"
#include "game/presentation/WinAnimPlayer.h"

class SimpleCameraFollower : public Singleton<SimpleCameraFollower> {
public:
    // Editor fields, set by the scene wiring
    // The win confetti.
    Ref<WinAnimPlayer> _confettiParticle;
    // The fever warp (speed lines) effect.
    Ref<Engine::ParticleEffect> _warpParticle;
    // The followed object (the player's character).
    Ref<Transform> _target;
    // Their local positions are the offsets used during and after a race.
    Ref<Transform> _startOffset;
    Ref<Transform> _endOffset;
    // Where collected energy flies to.
    Ref<Transform> _energyCollectTransform;
    // Current offset from the follow point; the start offset replaces it at the first level load.
    glm::vec3 _offset{0, 11, -10};
    // Smoothing times during and after a race, seconds (kept within 0.001..1).
    float _smoothTimeStart = 0.5f;
    float _smoothTimeEnd = 0.5f;
    // Added to the unit direction to the character in the end framing: the view aims this much
    // above it (negative: below, which shows the character higher on the screen).
    glm::vec3 _lookOffset{0, 0.2f, 0};
    // Speed limit of the smoothing, world units per second.
    float _maxSpeed = 100;
    // Recompute the goal every frame.
    bool _shouldFollow = true;
    // Which axes of the target are followed (an unfollowed axis reads as 0).
    bool _followX = true;
    bool _followY = true;
    bool _followZ = true;
    // Half-width of the sideways dead zone, world units.
    float _deadZoneX = 2;

    [[nodiscard]] bool ShouldFollow() const { return _shouldFollow; }
    [[nodiscard]] Transform* EnergyCollectTransform() const { return _energyCollectTransform.Get(); }

    // Recomputes the goal and puts the camera on it at once.
    void UpdatePositionImmediately();
    // Plays the win confetti; called when the player finishes first.
    void PlayConfetti();
    // Listens to the player's fever: the warp effect runs between the two events.
    // NOTE: the fever controller arrives with the throw and fever work; until then the wiring (or a
    // test) hands its two events in here.
    void SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent);
    // A level was loaded: back to the start offset and smoothing, the goal recomputed from the target,
    // and the camera at its initial pose, gliding from there.
    void OnLevelLoaded();
    // The race ended (won or lost): the end offset and smoothing, and the end framing.
    void OnRaceEnded();

    // The target's position with unfollowed axes zeroed (editor aid: the red cube).
    [[nodiscard]] glm::vec3 FollowPoint() const;
    // The goal the camera glides to (editor aid: the yellow cube).
    [[nodiscard]] glm::vec3 MoveToPosition() const { return _moveToPosition; }
    // True in the end framing, while the camera turns to look at the character.
    [[nodiscard]] bool InEndZone() const { return _inEndZone; }
    [[nodiscard]] float SmoothTime() const { return _smoothTime; }

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    void CalculateMoveToPosition();
    void OnFeverStart();
    void OnFeverEnd();

    glm::vec3 _smoothVelocity{0, 0, 0};
    glm::vec3 _moveToPosition{0, 0, 0};
    glm::vec3 _initialPosition{0, 0, 0};
    glm::quat _initialRotation{1, 0, 0, 0};
    float _smoothTime = 0.5f;
    bool _inEndZone = false;
};
