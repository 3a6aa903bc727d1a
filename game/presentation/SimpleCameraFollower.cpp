/*
 * Moves the camera in two stages: CalculateMoveToPosition turns the target's position and the
 * current offset into a goal, and the frame tick damps the camera towards it. Level load and race
 * end steer this by swapping the offset, the smoothing time and the end-zone flag that both stages
 * read. OnCreate has to run before the first level load, because it records the pose that each
 * load restores.
 */
#include "game/presentation/SimpleCameraFollower.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/math/Rotation.h"
#include "engine/math/SmoothDamp.h"

namespace {

// Turning rate of the end framing: the slerp factor per 1/60 s frame.
constexpr float LookTurnPerFrame = 0.2f;
// Multiplied with the rate above this gives 12 per second: a 1/60 s frame covers 0.2 of the
// remaining turn, a 1/30 s frame 0.4.
constexpr float LookTurnFramesPerSecond = 60;

float EditorSmoothTime(float seconds) {
    return std::clamp(seconds, 0.001f, 1.0f);
}

}  // namespace

void SimpleCameraFollower::OnCreate() {
    Singleton<SimpleCameraFollower>::OnCreate();
    CalculateMoveToPosition();
    _initialPosition = GetTransform().GetPosition();
    _initialRotation = GetTransform().GetRotation();
    _smoothTime = EditorSmoothTime(_smoothTimeStart);
}

void SimpleCameraFollower::SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent) {
    feverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
    feverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
}

glm::vec3 SimpleCameraFollower::FollowPoint() const {
    if (!_target) return {0, 0, 0};
    const glm::vec3 position = _target->GetPosition();
    return {_followX ? position.x : 0.0f, _followY ? position.y : 0.0f, _followZ ? position.z : 0.0f};
}

void SimpleCameraFollower::CalculateMoveToPosition() {
    // Without a target the last goal stands, and the camera settles there.
    if (!_target) return;
    const glm::vec3 follow = FollowPoint();
    // Sideways the goal trails the character only once it leaves the dead zone band; the end framing
    // centres on it, so the view looks straight back along the track.
    const float x = follow.x + _offset.x;
    // Outside the end framing the goal moves just far enough to bring `x` back to the edge of the
    // band. With goal 0 and half-width 2, an `x` of 5 moves the goal to 3; going back to 2 leaves
    // it there, since 2 lies within 1 to 5.
    if (_inEndZone) {
        _moveToPosition.x = x;
    } else if (x > _moveToPosition.x + _deadZoneX) {
        _moveToPosition.x = x - _deadZoneX;
    } else if (x < _moveToPosition.x - _deadZoneX) {
        _moveToPosition.x = x + _deadZoneX;
    }
    _moveToPosition.y = follow.y + _offset.y;
    _moveToPosition.z = follow.z + _offset.z;
}

void SimpleCameraFollower::UpdatePositionImmediately() {
    CalculateMoveToPosition();
    GetTransform().SetPosition(_moveToPosition);
}

void SimpleCameraFollower::OnFrameTick() {
    if (_shouldFollow) CalculateMoveToPosition();

    Transform& transform = GetTransform();
    const float deltaTime = GetScene().GetTime().DeltaTime();
    // The velocity member carries the spring's speed from frame to frame; a local variable would
    // lose the momentum.
    transform.SetPosition(Engine::SmoothDamp(transform.GetPosition(), _moveToPosition, _smoothVelocity,
                                             _smoothTime, _maxSpeed, deltaTime));

    if (_inEndZone && _target) {
        // Measured after the move, so the turn fits this frame's camera position.
        const glm::vec3 toTarget = _target->GetPosition() - transform.GetPosition();
        const float distance = glm::length(toTarget);
        // On top of the target there is no direction to normalise; zero leaves the look offset
        // alone to set the view.
        const glm::vec3 direction = distance > 0.00001f ? toTarget / distance : glm::vec3(0, 0, 0);
        // The offset is added to a unit vector, so its effect is an angle that does not depend on
        // distance: (0, 0, 1) plus 0.2 upwards tilts the view up by about 11 degrees.
        const glm::quat look = Engine::LookRotation(direction + _lookOffset, Engine::Up());
        transform.SetRotation(Engine::Slerp(transform.GetRotation(), look,
                                            deltaTime * LookTurnPerFrame * LookTurnFramesPerSecond));
    }
}

void SimpleCameraFollower::OnLevelLoaded() {
    _inEndZone = false;
    if (_startOffset) _offset = _startOffset->GetLocalPosition();
    _smoothTime = EditorSmoothTime(_smoothTimeStart);
    // The offset and the end-zone flag must be set before this, as the goal is computed from both.
    // Just the goal outlasts the call, because the position is set again below.
    UpdatePositionImmediately();
    // The camera starts each level at its initial pose and glides to the new goal from there.
    GetTransform().SetPositionAndRotation(_initialPosition, _initialRotation);
}

// Nothing moves here: with following on, the next tick computes the new goal, and the glide
// continues at the current velocity.
void SimpleCameraFollower::OnRaceEnded() {
    _smoothTime = EditorSmoothTime(_smoothTimeEnd);
    _inEndZone = true;
    if (_endOffset) _offset = _endOffset->GetLocalPosition();
}

void SimpleCameraFollower::PlayConfetti() {
    if (_confettiParticle) _confettiParticle->Play();
}

void SimpleCameraFollower::OnFeverStart() {
    if (!_warpParticle) return;
    // Activated before it plays; OnFeverEnd undoes the two steps in reverse order.
    _warpParticle->GetSceneObject().SetActive(true);
    _warpParticle->Play();
}

void SimpleCameraFollower::OnFeverEnd() {
    if (!_warpParticle) return;
    _warpParticle->Stop();
    _warpParticle->GetSceneObject().SetActive(false);
}
