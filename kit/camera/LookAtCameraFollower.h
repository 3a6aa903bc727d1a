#pragma once
// A camera that keeps an offset from a target and glides there with a critically damped spring.
// The offset can be turned by fixed relative angles and, while looking at the target, by the
// target's heading; each followed axis can be switched off (it then reads 0). The camera either
// looks at the target (plus an offset) or takes the relative angles as its rotation.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class LookAtCameraFollower : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<Engine::Transform> _target;
    glm::vec3 _offset{0, 11, -10};
    // Seconds the spring takes to close most of the gap.
    float _smoothTime = 0.2f;
    // Metres per second at most.
    float _maxSpeed = 100;
    // Recompute the goal every frame; off, the camera keeps gliding to the last goal.
    bool _shouldFollow = true;
    bool _followX = true;
    bool _followY = true;
    bool _followZ = true;
    // Turn the offset (and, without looking at the target, the camera) by _relativeAngles: x degrees
    // about the camera's right axis, y degrees about world up.
    bool _hasRelativeRotation = false;
    glm::vec2 _relativeAngles{0, 0};
    bool _shouldLookAt = false;
    glm::vec3 _lookAtOffset{0, 0, 0};
    // While looking at the target, turn the offset with the target's heading.
    bool _followRotationY = false;

    [[nodiscard]] bool ShouldFollow() const { return _shouldFollow; }
    // The goal the camera glides to.
    [[nodiscard]] glm::vec3 MoveToPosition() const { return _moveToPosition; }

    // Recomputes the goal and puts the camera on it at once.
    void UpdatePositionImmediately();

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    void CalculateMoveToPosition();
    void UpdateRotation();
    [[nodiscard]] glm::quat RelativeRotation() const;

    glm::vec3 _movementSmoothVelocity{0, 0, 0};
    glm::vec3 _moveToPosition{0, 0, 0};
};
