#pragma once
// The kunai-and-rope mechanism every race character carries. One call starts a throw: the kunai
// (the rope's end) flies along an arc to a throw point, then either pulls its owner through the
// air to a wall or a rival, or, with nothing to hit, flies a little short, is reeled back and
// reports a miss (MissShootEvent). The whole throw is one tween sequence, updated on physics
// ticks, that this component owns; a new throw or a level load kills the running one.
//
// With F the kunai's flight time and M the pull duration base (horizontal distance to the throw
// point / _characterMoveSpeed), a pull strikes at F, leaves the dive at F + 0.66 M, arrives (the
// wall crashes, HitStartEvent, the throw resets) at F + 0.88 M and is set upright a frame later.
#include <cstddef>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineSystem.h"
#include "engine/tween/Tween.h"
#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class Collider;
class ParticleEffect;
class Renderer;
class Rigidbody;
class RopeCable;
class TransformConstraint;
}  // namespace Engine
class IPlayerControl;
class KunaiTriggerListener;
class PlayableCharacter;
class PlayerAnimController;
class PlayerFeverController;
class PlayerMovement;
class RigidbodyRotationStabilizer;
class Wall;

class RopeThrower : public Component, public IPlayerComponent {
public:
    // Raised at the crash moment of every completed pull.
    Event<> HitStartEvent;
    // Raised when a throw at nothing has been reeled back without touching a wall or a rival.
    Event<> MissShootEvent;
    // The moments the race's sounds follow: the rope leaves at the start of every throw; the kunai
    // strikes a wall (false) or a rival (true) and the pull begins; the kunai turns back after a throw
    // at nothing; the wall shatters at the end of a pull (not when another racer broke it first).
    Event<> RopeOutEvent;
    Event<bool> KunaiStrikeEvent;
    Event<> ReelInEvent;
    Event<> WallSmashEvent;

    // Editor fields, set by the scene wiring (BuildRopeRig sets the rig's own parts)
    // The player's fever component; bots leave it unset.
    Ref<PlayerFeverController> _playerFeverController;
    // The cable from the hand to the rope's end; its own transform is the rope's start point.
    Ref<Engine::RopeCable> _rope;
    // The flying end of the rope that carries the kunai.
    Ref<Transform> _ropeEnd;
    // The character's body and its own collider.
    Ref<Engine::Rigidbody> _rigidbody;
    Ref<Engine::Collider> _collider;
    Ref<KunaiTriggerListener> _kunaiTriggerListener;
    // Holds the cable end while no throw runs.
    Ref<Engine::TransformConstraint> _cableEndConstraint;
    Ref<RigidbodyRotationStabilizer> _rotationStabilizer;
    Ref<PlayerAnimController> _animController;
    // The kunai model, carried or thrown.
    Ref<Transform> _kunai;
    Ref<PlayerMovement> _playerMovement;
    // Optional; hidden from the kunai's strike until the character is restored.
    Ref<Engine::Renderer> _ringView;
    // Dust at the landing, a burst at the strike, the fever effect shown during throws in fever.
    Ref<Engine::ParticleEffect> _dustParticle;
    Ref<Engine::ParticleEffect> _kunaiHitParticle;
    Ref<Engine::ParticleEffect> _feverParticle;
    // Optional energy orb template, spawned and collected at every strike.
    Engine::Template _energyCollectiblePrefab;
    // The kunai's pose while thrown: local position and local Euler angles, degrees.
    glm::vec3 _throwKunaiPosition{0, 0, 0};
    glm::vec3 _throwKunaiRotation{0, 0, 0};
    // Flight time of the kunai over a full throw distance, seconds.
    float _kunaiThrowDuration = 0.3f;
    // Time to reel the kunai back after a miss, seconds.
    float _kunaiGetBackDuration = 0.6f;
    // Speed of the pull, m/s.
    float _characterMoveSpeed = 37.5f;

    // How far a throw at nothing falls short of its throw point, metres.
    static constexpr float MissShortening = 2.5f;
    // Cable length at the end of a pull (at a rival hit in flight: RivalInTheAirCableLength).
    static constexpr float PulledCableLength = 0.011f;
    static constexpr float RivalInTheAirCableLength = 0.01f;
    // Current run speed preset as the thrower leaves the dive, and a struck rival's, m/s.
    static constexpr float LandingRunSpeed = 18;
    static constexpr float KnockedBackRunSpeed = -10;
    // Seconds after a throw at a rival ends before the two characters collide again.
    static constexpr float RivalCollisionRestoreDelay = 0.5f;

    [[nodiscard]] Engine::Collider* Collider() const { return _collider.Get(); }
    // The rope's start point.
    [[nodiscard]] Transform& RopeTransform() const;
    // From the start of a throw until its reset.
    [[nodiscard]] bool IsThrowing() const { return _isThrowing; }
    // From the kunai's strike until the body is set back on its feet: the rope, not the legs, moves
    // the body (and turns it into the dive).
    [[nodiscard]] bool IsPulling() const { return _isPulling; }

    // Starts a throw at a wall, or at nothing when `wall` is none or already crashed (then the
    // throw point is moved 2.5 m back towards the character).
    void ThrowRope(Wall* wall, const glm::vec3& throwDirection, const glm::vec3& throwPoint);
    // Starts a throw at a rival; the two characters do not collide until 0.5 s after it ends.
    void ThrowRopeBot(PlayableCharacter& bot, const glm::vec3& throwDirection, const glm::vec3& throwPoint);
    // Ends a throw: rope hidden, cable end held, kunai back in hand, throw animation stopped.
    void ResetThrow();
    // Shows or hides the fever effect; only on the player's character.
    void SetFeverParticleEnabled(bool enabled);

    // Kills the running throw and puts rope and kunai back in hand.
    void OnLevelLoaded() override;

    // Timing of a throw at a point: the kunai's flight F and the pull base M, seconds.
    struct ThrowTiming {
        float kunaiThrowDuration = 0;
        float characterMoveDuration = 0;
    };
    [[nodiscard]] ThrowTiming ComputeTiming(const glm::vec3& throwPoint) const;
    // Arc height of the kunai's dip for a flight of `kunaiThrowDuration` seconds, metres.
    [[nodiscard]] static float ArcHeight(float kunaiThrowDuration);

protected:
    void OnCreate() override;

private:
    // Common start of both throws.
    void OnThrowStarts();
    // A new, empty throw sequence on physics ticks; kills the running one first.
    Engine::Sequence& StartSequence();
    // The flight of ThrowRope / ThrowRopeBot: sets up _throwSequence and seq2, returns midRotation.
    glm::quat BuildFlight(const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                          float kunaiThrowDuration, Engine::Sequence& seq2);
    // The miss path of a throw at nothing.
    void OnCollectRopeBack(const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                           float kunaiThrowDuration, Engine::Sequence& seq2);
    // The kunai's dip onto a target (seq2) and the pull, appended to _throwSequence.
    void OnHitWall(Wall& wall, const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                   float characterMoveDuration, float kunaiThrowDuration, Engine::Sequence& seq2,
                   const glm::quat& midRotation);
    void OnHitBot(PlayableCharacter& bot, const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                  float characterMoveDuration, float kunaiThrowDuration, Engine::Sequence& seq2,
                  const glm::quat& midRotation);
    void BuildDip(Engine::Sequence& seq2, const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                  float kunaiThrowDuration, const glm::quat& midRotation);
    // The body's move, dive rotation and cable shortening from `at`, over the pull base.
    void BuildPull(float at, const glm::vec3& target, const glm::quat& diveRotation,
                   float characterMoveDuration, float endCableLength);
    // The kunai touched a wall or a rival during a throw at nothing: pull instead.
    void OnHitWallInTheAir(Wall* wall);
    void OnHitBotInTheAir(PlayableCharacter* bot);
    void OnKunaiHitWall(const Ref<Wall>& wall);
    void OnKunaiHitBot(const Ref<PlayableCharacter>& bot);
    void OnBeforeWallCrash(const Ref<Wall>& wall);
    void OnBeforeBotCrash(const Ref<PlayableCharacter>& bot);
    void OnCrash(const Ref<Wall>& wall, const glm::vec3& throwPoint);
    void OnWallCrashed(Wall& wall);
    // What the running throw's moments act on: its callbacks read these rather than carry them,
    // so building a throw allocates nothing. A new throw replaces them after killing the old one.
    void SetPullTarget(Wall* wall, PlayableCharacter* rival, const glm::vec3& point);
    // Restores the character one frame after the crash.
    Engine::Routine AfterCrash(glm::vec3 throwPoint);

    void SpawnEnergy(const glm::vec3& targetPosition);
    // Parks an effect under _dustParent and releases it into the world, playing.
    void PlayEffectDetached(Engine::ParticleEffect* effect);
    void SetCableLength(float length);
    [[nodiscard]] float CableLength() const;
    // A float tween of the cable length from `from` to `to`.
    [[nodiscard]] Engine::Tween CableLengthTween(float from, float to, float duration);
    // Collisions with the last rival pulled come back (also when its sequence was killed first).
    void RestoreRivalCollisions();

    Ref<IPlayerControl> _playerControl;
    Engine::Sequence _throwSequence;
    Ref<Transform> _ropeEndParent;
    Ref<Transform> _dustParent;
    glm::vec3 _initialKunaiPosition{0, 0, 0};
    glm::vec3 _initialKunaiRotation{0, 0, 0};
    glm::vec3 _initialRopeEndPosition{0, 0, 0};
    float _initialCableLength = 0;
    bool _isThrowing = false;
    bool _isPulling = false;
    // The rival collider ignored by the last throw at a rival, until its restore.
    Ref<Engine::Collider> _ignoredRivalCollider;
    Engine::RoutineHandle _afterCrash;
    Ref<Wall> _pullWall;
    Ref<PlayableCharacter> _pullRival;
    glm::vec3 _pullPoint{0, 0, 0};
    // This thrower's subscriptions to the crash of walls it threw at, until each crashes.
    struct CrashSubscription {
        Ref<Wall> wall;
        Engine::EventToken token = 0;
    };
    static constexpr std::size_t ExpectedCrashSubscriptions = 4;
    std::vector<CrashSubscription> _crashSubscriptions;
};
