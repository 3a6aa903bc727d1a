/*
 * Runs a character's kunai throw as one tween sequence on physics ticks, from release to strike,
 * pull, crash and reset. ThrowRope and ThrowRopeBot compute the timings, start the sequence and
 * fill it with the kunai's flight, the body's pull and callbacks at fixed fractions of the pull
 * time. A throw at nothing arms the trigger listener instead, and a touch in flight replaces the
 * miss with a pull. The callbacks read their target from shared members, which are set only after
 * the previous sequence is killed. A pull switches off the character's own movement, collider and
 * stabilizer, and the AfterCrash routine turns them back on one frame after arrival.
 */
#include "game/characters/RopeThrower.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ParticleExtension.h"
#include "engine/fx/RopeCable.h"
#include "engine/fx/TransformConstraint.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/IPlayerControl.h"
#include "game/characters/KunaiTriggerListener.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/EnergyCollectible.h"
#include "game/obstacles/Wall.h"

using Engine::Ease;
using Engine::UpdateType;

namespace {

// Horizontal distance between two points; 0.01 m when they (almost) coincide, so every throw
// still has a tiny flight and pull.
float HorizontalDistance(const glm::vec3& from, const glm::vec3& to) {
    // Height is ignored, so a point straight above the character also counts as coinciding. The
    // threshold is on the squared distance: 1e-10 corresponds to 0.00001 m.
    const glm::vec2 delta(to.x - from.x, to.z - from.z);
    const float sqrDistance = glm::dot(delta, delta);
    return sqrDistance < 1e-10f ? 0.01f : std::sqrt(sqrDistance);
}

// The flat, head-first dive: forward straight down, up along the pull.
glm::quat DiveRotation(const glm::vec3& pullDirection) {
    return Engine::LookRotation(Engine::Down(), pullDirection);
}

// Unset or vanished references are skipped, so optional parts such as the ring view need no check
// at the call sites.
template <class T>
void SetComponentEnabled(const Ref<T>& component, bool enabled) {
    if (T* target = component.Get()) target->SetEnabled(enabled);
}

}  // namespace

// Caches the resting pose of rope end, cable and kunai, to which the end of a throw and a level
// load return. It has to run before the first throw, while the rig is still at rest.
void RopeThrower::OnCreate() {
    assert(_rope && _ropeEnd && _kunai && _kunaiTriggerListener && "RopeThrower needs its rope rig");
    // Remembered now because playing the effect detaches it; PlayEffectDetached needs this parent
    // to bring it back for the next use.
    _dustParent = _dustParticle ? _dustParticle->GetTransform().GetParent() : nullptr;
    _ropeEndParent = _ropeEnd->GetParent();
    _crashSubscriptions.reserve(ExpectedCrashSubscriptions);

    _initialRopeEndPosition = _ropeEnd->GetLocalPosition();
    _initialCableLength = _rope->GetCableLength();
    _initialKunaiRotation = _kunai->GetLocalEulerAngles();
    _initialKunaiPosition = _kunai->GetLocalPosition();

    // Both handlers matter only while the listener is armed, which ThrowRope does for a throw at
    // nothing.
    _kunaiTriggerListener->HitWallEvent.Subscribe(*this, [this](Wall* wall) { OnHitWallInTheAir(wall); });
    _kunaiTriggerListener->HitBotEvent.Subscribe(*this,
                                                 [this](PlayableCharacter* bot) { OnHitBotInTheAir(bot); });

    _playerControl = GetSceneObject().GetComponent<IPlayerControl>();
    assert(_playerControl && "RopeThrower needs a control (PlayerControl or BotControl) on its object");
}

Transform& RopeThrower::RopeTransform() const {
    assert(_rope && "RopeThrower needs its rope");
    return _rope->GetTransform();
}

// Short throws fly almost flat: the height grows linearly from 0 at 0.01 s to 0.5 m at 0.5 s and
// stays within those limits. A flight of 0.3 s gives 0.5 * 0.29 / 0.49, about 0.3 m.
float RopeThrower::ArcHeight(float kunaiThrowDuration) {
    return 0.5f * Engine::Clamp01((kunaiThrowDuration - 0.01f) / 0.49f);
}

// Both times scale with the horizontal distance from the character. With a throw distance of 30 m
// and the default speeds, a point 15 m away gives a flight of 15 / 30 * 0.3 = 0.15 s and a pull
// base of 15 / 37.5 = 0.4 s. Nothing clamps the result, so a point beyond the throw distance
// simply takes longer.
RopeThrower::ThrowTiming RopeThrower::ComputeTiming(const glm::vec3& throwPoint) const {
    const float throwDistance = _playerControl->ThrowDistance();
    assert(throwDistance > 0 && _characterMoveSpeed > 0 && "throw range and pull speed must be positive");
    const float distance = HorizontalDistance(GetTransform().GetPosition(), throwPoint);
    return {distance / throwDistance * _kunaiThrowDuration, distance / _characterMoveSpeed};
}

// ---- Start of a throw ----

void RopeThrower::OnThrowStarts() {
    _isThrowing = true;
    if (_playerFeverController && _playerFeverController->InFeverMode()) SetFeverParticleEnabled(true);

    _rope->ResetPoints();
    _rope->SetCableEnabled(true);
    // The previous throw left the cable shortened, to about a centimetre by a pull or to zero by a
    // miss. BuildPull also reads this length as the start of its shortening.
    _rope->SetCableLength(_initialCableLength);

    _kunai->SetLocalPosition(_throwKunaiPosition);
    _kunai->SetLocalEulerAngles(_throwKunaiRotation);
    // Releases the cable end so the tweens can fly it; ResetThrow gives it back to the constraint.
    SetComponentEnabled(_cableEndConstraint, false);
    RopeOutEvent.Raise();
}

// Callers must set the pull target and insert tweens after this call, since it replaces
// _throwSequence and drops what the old one still had to do.
Engine::Sequence& RopeThrower::StartSequence() {
    if (_throwSequence.IsActive()) {
        // The throw it replaces ends here: its trigger and rival collisions must not stay behind.
        _throwSequence.Kill(false);
        // Also disarms the kunai when a touch in flight turns a miss into a pull, so the same
        // flight cannot start a second pull.
        _kunaiTriggerListener->Deactivate();
        RestoreRivalCollisions();
    }
    _throwSequence = GetScene().GetSystem<Engine::TweenSystem>().CreateSequence();
    _throwSequence.SetUpdate(UpdateType::Physics).SetLink(*this);
    return _throwSequence;
}

// The move and the turn to the throw direction start together, the turn taking only the first half
// of the flight. seq2 comes back empty: the caller fills it with the vertical motion and inserts
// it at time 0.
glm::quat RopeThrower::BuildFlight(const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                                   float kunaiThrowDuration, Engine::Sequence& seq2) {
    auto& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Sequence& sequence = StartSequence();
    const glm::quat midRotation = Engine::LookRotation(throwDirection);
    sequence.Append(tweens.Move(*_ropeEnd, throwPoint, kunaiThrowDuration).SetUpdate(UpdateType::Physics));
    sequence.Join(tweens.RotateQuaternion(*_ropeEnd, midRotation, kunaiThrowDuration * 0.5f)
                      .SetUpdate(UpdateType::Physics));
    seq2 = tweens.CreateSequence();
    // The kunai leaves pointing upwards and forwards.
    _ropeEnd->SetRotation(Engine::LookRotation(Engine::Normalized(throwDirection + 0.5f * Engine::Up())));
    return midRotation;
}

// A missing or already crashed wall leads to the miss path, any other wall to a pull. The
// direction should have unit length, because the shortening is multiplied by it: only then is it
// 2.5 m.
void RopeThrower::ThrowRope(Wall* wall, const glm::vec3& throwDirection, const glm::vec3& throwPoint) {
    OnThrowStarts();
    const bool atNothing = !wall || wall->HasBeenCrashed();
    const glm::vec3 point = atNothing ? throwPoint - MissShortening * throwDirection : throwPoint;
    const ThrowTiming timing = ComputeTiming(point);

    Engine::Sequence seq2;
    // Has to come before the branches below, which add to the sequence it creates.
    const glm::quat midRotation = BuildFlight(throwDirection, point, timing.kunaiThrowDuration, seq2);
    if (!atNothing) {
        // Subscriptions of walls gone since (a level's reload) are dropped; the rest stay until
        // their wall crashes. The list keeps its room, so a throw allocates nothing.
        std::erase_if(_crashSubscriptions, [](const CrashSubscription& entry) { return !entry.wall; });
        _crashSubscriptions.push_back({*wall, wall->WallCrashedEvent.Subscribe(
                                                  *this, [this](Wall& crashed) { OnWallCrashed(crashed); })});
        OnHitWall(*wall, throwDirection, point, timing.characterMoveDuration, timing.kunaiThrowDuration, seq2,
                  midRotation);
    } else {
        // Armed only after BuildFlight, because StartSequence disarms the listener when it
        // replaces a running throw.
        _kunaiTriggerListener->Activate();
        OnCollectRopeBack(throwDirection, point, timing.kunaiThrowDuration, seq2);
    }
    // Appended last, so it runs once all the parts inserted above have ended: after the crash of a
    // pull, or when the kunai is back after a miss.
    _throwSequence.AppendCallback([this] { ResetThrow(); });
}

// Lets the pulled character reach the rival without the two bodies pushing each other. The ignored
// pair is remembered in _ignoredRivalCollider so that it can be undone even if this sequence is
// killed early.
void RopeThrower::ThrowRopeBot(PlayableCharacter& bot, const glm::vec3& throwDirection,
                               const glm::vec3& throwPoint) {
    OnThrowStarts();
    // StartSequence (inside BuildFlight) restores any earlier rival first, so ignore after it.
    const ThrowTiming timing = ComputeTiming(throwPoint);
    Engine::Sequence seq2;
    const glm::quat midRotation = BuildFlight(throwDirection, throwPoint, timing.kunaiThrowDuration, seq2);

    Engine::Collider* rivalCollider = nullptr;
    // The collider registered with the rival's own thrower is preferred; the one on the rival's
    // root object is the fallback. With neither, no pair is ignored and the later restore has
    // nothing to do.
    if (auto* rivalThrower = bot.GetSceneObject().GetComponentInChildren<RopeThrower>(true)) {
        rivalCollider = rivalThrower->Collider();
    }
    if (!rivalCollider) rivalCollider = bot.GetSceneObject().GetComponent<Engine::Collider>();
    if (rivalCollider && _collider) {
        GetScene().GetSystem<Engine::PhysicsWorld>().IgnoreCollision(*_collider, *rivalCollider, true);
        _ignoredRivalCollider = rivalCollider;
    }

    OnHitBot(bot, throwDirection, throwPoint, timing.characterMoveDuration, timing.kunaiThrowDuration, seq2,
             midRotation);
    // The reset comes before the delay, so IsThrowing turns false while the sequence is still
    // active for another 0.5 s. A new throw in that time kills it, and StartSequence then restores
    // the collisions at once.
    _throwSequence.AppendCallback([this] { ResetThrow(); });
    _throwSequence.AppendInterval(RivalCollisionRestoreDelay);
    _throwSequence.AppendCallback([this] { RestoreRivalCollisions(); });
}

// The reference is cleared whether or not both colliders still exist, so a second call does
// nothing and the order of the sequence's callback and a kill does not matter.
void RopeThrower::RestoreRivalCollisions() {
    Engine::Collider* rival = _ignoredRivalCollider.Get();
    Engine::Collider* own = _collider.Get();
    _ignoredRivalCollider = nullptr;
    if (rival && own) GetScene().GetSystem<Engine::PhysicsWorld>().IgnoreCollision(*own, *rival, false);
}

// ---- Throw at nothing ----

void RopeThrower::OnCollectRopeBack(const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                                    float kunaiThrowDuration, Engine::Sequence& seq2) {
    // The kunai rises during the whole outward flight and turns back at F. With F = 0.2 s and the
    // default reel time of 0.6 s, the miss is reported at 0.8 s.
    auto& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    const float F = kunaiThrowDuration;
    seq2.Insert(0, tweens.LocalMoveY(*_ropeEnd, throwPoint.y + 2, F).SetEase(Ease::OutQuad));
    _throwSequence.Insert(0, seq2);

    // The target is a local position, so the kunai returns to a hand that keeps moving. This works
    // because the rope end leaves its parent only at a strike, which a miss never has.
    _throwSequence.Insert(F, tweens.LocalMove(*_ropeEnd, _initialRopeEndPosition, _kunaiGetBackDuration)
                                 .SetEase(Ease::InQuad)
                                 .SetUpdate(UpdateType::Physics));
    _throwSequence.Insert(F, CableLengthTween(_initialCableLength, 0, 0.05f));
    _throwSequence.InsertCallback(F, [this] { ReelInEvent.Raise(); });
    _throwSequence.Insert(F, tweens.RotateQuaternion(*_ropeEnd, Engine::Identity(), _kunaiGetBackDuration)
                                 .SetEase(Ease::InQuad)
                                 .SetUpdate(UpdateType::Physics));
    // The trigger stays armed on the way back too. A touch before this moment kills the sequence,
    // so the miss is then not reported.
    _throwSequence.InsertCallback(F + _kunaiGetBackDuration, [this] {
        _kunaiTriggerListener->Deactivate();
        MissShootEvent.Raise();
    });
}

// ---- Pulls ----

void RopeThrower::BuildDip(Engine::Sequence& seq2, const glm::vec3& throwDirection,
                           const glm::vec3& throwPoint, float kunaiThrowDuration,
                           const glm::quat& midRotation) {
    // Adds the vertical motion and the tilt on top of the straight flight of BuildFlight. With F =
    // 0.3 s the kunai climbs until 0.18 s, and its drop to the height of the throw point and its
    // nose-down turn are over at 0.24 s, before the strike.
    auto& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    const float F = kunaiThrowDuration;
    const glm::quat noseDown = Engine::LookRotation(Engine::Normalized(throwDirection - 0.5f * Engine::Up()));
    seq2.Insert(0, tweens.LocalMoveY(*_ropeEnd, throwPoint.y + ArcHeight(F), F * 0.6f)
                       .SetEase(Ease::OutQuad)
                       .SetUpdate(UpdateType::Physics));
    seq2.Insert(0, tweens.RotateQuaternion(*_ropeEnd, midRotation, F * 0.6f)
                       .SetEase(Ease::InQuad)
                       .SetUpdate(UpdateType::Physics));
    seq2.Insert(F * 0.6f, tweens.LocalMoveY(*_ropeEnd, throwPoint.y, F * 0.2f)
                              .SetEase(Ease::OutQuad)
                              .SetUpdate(UpdateType::Physics));
    seq2.Insert(F * 0.6f, tweens.RotateQuaternion(*_ropeEnd, noseDown, F * 0.2f)
                              .SetEase(Ease::OutQuad)
                              .SetUpdate(UpdateType::Physics));
    _throwSequence.Insert(0, seq2);
}

// The three motions overlap and end at different times: the turn at 0.4 M, the cable at 0.6 M, the
// move at 0.88 M. As the move covers the distance in less than M, a level pull at the default
// speed really runs at 37.5 / 0.88, about 42.6 m/s.
void RopeThrower::BuildPull(float at, const glm::vec3& target, const glm::quat& diveRotation,
                            float characterMoveDuration, float endCableLength) {
    auto& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Transform& body = _rigidbody->GetTransform();
    const float M = characterMoveDuration;
    _throwSequence.Insert(
        at, tweens.Move(body, target, M * 0.88f).SetEase(Ease::Linear).SetUpdate(UpdateType::Physics));
    _throwSequence.Insert(at, tweens.RotateQuaternion(body, diveRotation, M * 0.4f)
                                  .SetEase(Ease::Linear)
                                  .SetUpdate(UpdateType::Physics));
    // The length is read while the sequence is built: for a planned throw it is the full length
    // set in OnThrowStarts, for a touch in flight whatever the cable has at that moment.
    _throwSequence.Insert(at, CableLengthTween(CableLength(), endCableLength, M * 0.6f));
}

// Schedules the wall pull. With F = 0.15 s and M = 0.4 s the kunai strikes at 0.15 s, the dive
// ends at 0.414 s and the wall crashes at 0.502 s. The callbacks at 0.66 and 0.88 must match the
// move time in BuildPull, or the crash would no longer fall on the arrival.
void RopeThrower::OnHitWall(Wall& wall, const glm::vec3& throwDirection, const glm::vec3& throwPoint,
                            float characterMoveDuration, float kunaiThrowDuration, Engine::Sequence& seq2,
                            const glm::quat& midRotation) {
    const float F = kunaiThrowDuration, M = characterMoveDuration;
    SetPullTarget(&wall, nullptr, throwPoint);
    BuildDip(seq2, throwDirection, throwPoint, F, midRotation);
    _throwSequence.InsertCallback(F, [this] { OnKunaiHitWall(Ref<Wall>(_pullWall)); });
    BuildPull(F, throwPoint, DiveRotation(throwDirection), M, PulledCableLength);
    // In the sequence rather than a free delayed call, so a killed throw never leaves the dive late.
    _throwSequence.InsertCallback(F + M * 0.66f, [this] { OnBeforeWallCrash(Ref<Wall>(_pullWall)); });
    _throwSequence.InsertCallback(F + M * 0.88f, [this] {
        // Copied because OnCrash takes the point by reference and still uses it after raising
        // events, and a throw started by a handler would overwrite _pullPoint.
        const glm::vec3 point = _pullPoint;
        OnCrash(Ref<Wall>(_pullWall), point);
    });
}

void RopeThrower::OnHitBot(PlayableCharacter& bot, const glm::vec3& throwDirection,
                           const glm::vec3& throwPoint, float characterMoveDuration, float kunaiThrowDuration,
                           Engine::Sequence& seq2, const glm::quat& midRotation) {
    const float F = kunaiThrowDuration, M = characterMoveDuration;
    // The body is pulled to a point above the throw point. AfterCrash later takes 1 m off the
    // height again.
    const glm::vec3 target = throwPoint + Engine::Up();
    SetPullTarget(nullptr, &bot, target);
    BuildDip(seq2, throwDirection, throwPoint, F, midRotation);
    _throwSequence.InsertCallback(F, [this] { OnKunaiHitBot(Ref<PlayableCharacter>(_pullRival)); });
    BuildPull(F, target, DiveRotation(throwDirection), M, PulledCableLength);
    _throwSequence.InsertCallback(F + M * 0.66f,
                                  [this] { OnBeforeBotCrash(Ref<PlayableCharacter>(_pullRival)); });
    _throwSequence.InsertCallback(F + M * 0.88f, [this] {
        const glm::vec3 point = _pullPoint;
        // Without a wall nothing is smashed, but the hit is still reported and the character
        // restored.
        OnCrash(nullptr, point);
    });
}

// Turns a running miss into a pull. A missing or crashed wall is ignored and the miss goes on.
void RopeThrower::OnHitWallInTheAir(Wall* wall) {
    if (!wall || wall->HasBeenCrashed()) return;
    const glm::vec3 target = _ropeEnd->GetPosition();
    const glm::vec3 pullDirection = _ropeEnd->Forward();
    // There is no flight left, so only the pull is timed: a kunai caught 7.5 m away gives M = 0.2
    // s, the dive ends after 0.132 s and the wall crashes after 0.176 s.
    const float M = HorizontalDistance(GetTransform().GetPosition(), target) / _characterMoveSpeed;

    // Kills the miss sequence, and with it the reel-in and miss callbacks still to come.
    StartSequence();
    SetPullTarget(wall, nullptr, target);
    _throwSequence.InsertCallback(0, [this] { OnKunaiHitWall(Ref<Wall>(_pullWall)); });
    BuildPull(0, target, DiveRotation(pullDirection), M, PulledCableLength);
    _throwSequence.InsertCallback(M * 0.66f, [this] { OnBeforeWallCrash(Ref<Wall>(_pullWall)); });
    _throwSequence.InsertCallback(M * 0.88f, [this] {
        const glm::vec3 point = _pullPoint;
        OnCrash(Ref<Wall>(_pullWall), point);
    });
    _throwSequence.AppendCallback([this] { ResetThrow(); });
}

// Works like the touch of a wall, but aims above the kunai. The rope end's position and direction
// are read first, because the strike callback hangs it under the rival.
void RopeThrower::OnHitBotInTheAir(PlayableCharacter* bot) {
    const glm::vec3 target = _ropeEnd->GetPosition() + Engine::Up();
    const glm::vec3 pullDirection = _ropeEnd->Forward();
    const float M = HorizontalDistance(GetTransform().GetPosition(), target) / _characterMoveSpeed;

    StartSequence();
    SetPullTarget(nullptr, bot, target);
    _throwSequence.InsertCallback(0, [this] { OnKunaiHitBot(Ref<PlayableCharacter>(_pullRival)); });
    BuildPull(0, target, DiveRotation(pullDirection), M, RivalInTheAirCableLength);
    _throwSequence.InsertCallback(M * 0.66f,
                                  [this] { OnBeforeBotCrash(Ref<PlayableCharacter>(_pullRival)); });
    _throwSequence.InsertCallback(M * 0.88f, [this] {
        const glm::vec3 point = _pullPoint;
        OnCrash(nullptr, point);
    });
    _throwSequence.AppendCallback([this] { ResetThrow(); });
}

// ---- The moments of a pull ----

void RopeThrower::OnKunaiHitWall(const Ref<Wall>& wall) {
    if (Wall* target = wall.Get()) SpawnEnergy(target->GetTransform().GetPosition() + 2.0f * Engine::Up());
    PlayEffectDetached(_kunaiHitParticle.Get());
    // From here the tweens alone drive the body. The collider, stabilizer and movement would work
    // against them, so they stay off until AfterCrash.
    SetComponentEnabled(_collider, false);
    SetComponentEnabled(_rotationStabilizer, false);
    // The kunai stays stuck where it is.
    _ropeEnd->SetParent(nullptr, true);
    SetComponentEnabled(_playerMovement, false);
    SetComponentEnabled(_ringView, false);
    // Set before the event, so its handlers already see IsPulling as true.
    _isPulling = true;
    KunaiStrikeEvent.Raise(false);
}

void RopeThrower::OnKunaiHitBot(const Ref<PlayableCharacter>& bot) {
    // The rival may be gone by the time the kunai arrives. Its reactions and the re-parenting are
    // then skipped, while the pull goes on to the fixed point.
    PlayableCharacter* rival = bot.Get();
    if (rival) {
        SceneObject& rivalObject = rival->GetSceneObject();
        SpawnEnergy(rival->GetTransform().GetPosition() + 2.0f * Engine::Up());
        if (auto* rivalAnim = rivalObject.GetComponentInChildren<PlayerAnimController>(true))
            rivalAnim->StartGetHit();
        if (auto* rivalMovement = rivalObject.GetComponentInChildren<PlayerMovement>(true)) {
            // The negative speed throws the rival backwards at 10 m/s.
            rivalMovement->SetCurrentRunSpeed(KnockedBackRunSpeed);
            // It stays down until its get-up.
            if (rivalMovement->_isLevelStarted) rivalMovement->SetTargetRunSpeed(0);
        }
    }
    PlayEffectDetached(_kunaiHitParticle.Get());
    SetComponentEnabled(_collider, false);
    SetComponentEnabled(_rotationStabilizer, false);
    // The rope follows the rival; the pull's target stays where it was fixed.
    if (rival) _ropeEnd->SetParent(&rival->GetTransform(), true);
    SetComponentEnabled(_playerMovement, false);
    SetComponentEnabled(_ringView, false);
    _isPulling = true;
    KunaiStrikeEvent.Raise(true);
}

// Prepares the landing while the body still has the last 0.22 M of the move ahead, for example
// 0.088 s with M = 0.4 s.
void RopeThrower::OnBeforeWallCrash(const Ref<Wall>& wall) {
    PlayEffectDetached(_dustParticle.Get());
    // The movement component is still disabled here; the speed is preset so that the character
    // runs on at 18 m/s once AfterCrash enables it.
    if (PlayerMovement* movement = _playerMovement.Get()) movement->SetCurrentRunSpeed(LandingRunSpeed);
    if (PlayerAnimController* anim = _animController.Get()) {
        anim->StopThrowing();
        anim->StartFalling();
    }
    // The body passes through the wall's solid colliders.
    if (Wall* target = wall.Get()) target->SetCollidersEnabled(false);
}

void RopeThrower::OnBeforeBotCrash(const Ref<PlayableCharacter>& bot) {
    if (PlayerMovement* movement = _playerMovement.Get()) movement->SetCurrentRunSpeed(LandingRunSpeed);
    if (PlayerAnimController* anim = _animController.Get()) {
        anim->StopThrowing();
        anim->StartFalling();
    }
}

void RopeThrower::OnCrash(const Ref<Wall>& wall, const glm::vec3& throwPoint) {
    if (Wall* target = wall.Get()) {
        // Read before Crash, which may change the answer, so the smash is reported only when this
        // pull breaks the wall.
        const bool smashes = !target->HasBeenCrashed();
        target->Crash();
        if (smashes) WallSmashEvent.Raise();
    }
    // The handle is kept so that a level load can stop the routine before it moves the body.
    _afterCrash = Engine::StartRoutine(*this, AfterCrash(throwPoint));
    HitStartEvent.Raise();
}

void RopeThrower::OnWallCrashed(Wall& wall) {
    // A wall thrown at twice holds two subscriptions, each called once: one goes per call.
    auto entry = std::find_if(
        _crashSubscriptions.begin(), _crashSubscriptions.end(),
        [&wall](const CrashSubscription& subscription) { return subscription.wall.Get() == &wall; });
    if (entry == _crashSubscriptions.end()) return;
    // The token has to be used before the erase, which invalidates the entry.
    wall.WallCrashedEvent.Unsubscribe(entry->token);
    _crashSubscriptions.erase(entry);
}

void RopeThrower::SetPullTarget(Wall* wall, PlayableCharacter* rival, const glm::vec3& point) {
    _pullWall = wall;
    _pullRival = rival;
    _pullPoint = point;
}

// The point is taken by value because the routine resumes a frame later, when the caller's local
// copy no longer exists.
Engine::Routine RopeThrower::AfterCrash(glm::vec3 throwPoint) {
    co_await Engine::WaitForNextFrame{};

    if (Engine::Rigidbody* body = _rigidbody.Get()) {
        const glm::vec3 position = body->GetPosition();
        // Never inside the track: a kunai caught close to it in flight would set the body below its
        // surface, and the body would fall through.
        float height = throwPoint.y - 1;
        if (const PlayerMovement* movement = _playerMovement.Get())
            height = std::max(height, movement->StartPosition().y);
        // Keeps the place reached along the track and corrects only the height. A throw point at
        // 2.5 m puts the body at 1.5 m; one at 0.4 m would give -0.6 m, so with a start height of
        // 0 the body is set at 0.
        body->SetPosition({position.x, height, position.z});
        body->SetRotation(Engine::Identity());
        body->SetAngularVelocity(glm::vec3(0.0f));
        // The horizontal speed is kept so the run continues; only the vertical part is removed.
        glm::vec3 velocity = body->GetVelocity();
        velocity.y = 0;
        body->SetVelocity(velocity);
    }
    // The parent comes first, since the resting position is local to it.
    _ropeEnd->SetParent(_ropeEndParent.Get(), true);
    _ropeEnd->SetLocalPosition(_initialRopeEndPosition);
    _ropeEnd->SetRotation(Engine::Identity());

    // Enabled only after the body is upright and at its final height, so collider and movement
    // start from the corrected pose.
    SetComponentEnabled(_rotationStabilizer, true);
    SetComponentEnabled(_collider, true);
    SetComponentEnabled(_playerMovement, true);
    SetComponentEnabled(_ringView, true);
    SetFeverParticleEnabled(false);
    _isPulling = false;
}

// ---- End of a throw and level reset ----

void RopeThrower::ResetThrow() {
    // Leaves the rope end's parent and position alone: after a pull AfterCrash brings it home a
    // frame later, and on a level load OnLevelLoaded has already done so.
    _rope->SetCableEnabled(false);
    _rope->ResetPoints();
    SetComponentEnabled(_cableEndConstraint, true);
    _kunai->SetLocalPosition(_initialKunaiPosition);
    _kunai->SetLocalEulerAngles(_initialKunaiRotation);
    if (PlayerAnimController* anim = _animController.Get()) anim->StopThrowing();
    _isThrowing = false;
    SetFeverParticleEnabled(false);
}

void RopeThrower::SetFeverParticleEnabled(bool enabled) {
    // Without a fever controller, as on bots, the calls from every throw and reset have no effect.
    if (!_playerFeverController) return;
    Engine::ParticleEffect* fever = _feverParticle.Get();
    if (!fever) return;
    if (enabled) {
        fever->Play();
        fever->GetSceneObject().SetActive(true);
    } else {
        fever->Stop();
        fever->GetSceneObject().SetActive(false);
    }
}

// May run at any stage of a throw, so it repeats the clean-up that the sequence and AfterCrash
// would otherwise have done.
void RopeThrower::OnLevelLoaded() {
    _ropeEnd->SetParent(_ropeEndParent.Get(), true);
    _ropeEnd->SetLocalPosition(_initialRopeEndPosition);
    _rope->SetCableLength(_initialCableLength);

    // An inactive sequence needs no restore here, as its last callback has already brought the
    // collisions back.
    if (_throwSequence.IsActive()) {
        _throwSequence.Kill(false);
        RestoreRivalCollisions();
    }
    // A throw killed here must not come back: no armed kunai, no late restore of the old pull.
    _kunaiTriggerListener->Deactivate();
    Engine::StopRoutine(_afterCrash);
    ResetThrow();

    SetComponentEnabled(_rotationStabilizer, true);
    SetComponentEnabled(_collider, true);
    SetComponentEnabled(_ringView, true);
    _isPulling = false;
}

// ---- Helpers ----

void RopeThrower::SpawnEnergy(const glm::vec3& targetPosition) {
    // The orb is optional. When set, it is collected as soon as it appears, so nobody has to touch
    // it.
    if (!_energyCollectiblePrefab) return;
    SceneObject& orb = GetScene().Instantiate(_energyCollectiblePrefab, nullptr);
    orb.GetTransform().SetPositionAndRotation(targetPosition, Engine::Identity());
    if (auto* energy = orb.GetComponentInChildren<EnergyCollectible>(true)) energy->Collect();
}

// An effect played before has left its parent, so it is stopped, hung back under the dust's
// original parent and centred there before each new release. The strike effect uses the same
// parent as the dust.
void RopeThrower::PlayEffectDetached(Engine::ParticleEffect* effect) {
    if (!effect) return;
    effect->Stop();
    effect->GetTransform().SetParent(_dustParent.Get(), false);
    effect->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    Engine::ParticleExtension::PlayDetached(*effect, -1);
}

float RopeThrower::CableLength() const {
    return _rope->GetCableLength();
}

void RopeThrower::SetCableLength(float length) {
    // The cable tween calls this on its updates, so a rope that no longer exists is tolerated.
    if (Engine::RopeCable* rope = _rope.Get()) rope->SetCableLength(length);
}

// The tween runs a plain factor from 0 to 1 and the setter turns it into a length: from 3 to
// 0.011, the halfway factor 0.5 gives about 1.5.
Engine::Tween RopeThrower::CableLengthTween(float from, float to, float duration) {
    // From the length fixed when the sequence is built, not the one found when the tween starts.
    return GetScene()
        .GetSystem<Engine::TweenSystem>()
        .To<float>([] { return 0.0f; },
                   [this, from, to](float t) { SetCableLength(Engine::LerpUnclamped(from, to, t)); }, 1.0f,
                   duration)
        .SetLink(*this);
}
