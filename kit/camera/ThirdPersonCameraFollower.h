#pragma once
// A third-person chase camera: it keeps an offset behind a target that turns with the target's
// heading (followed by a share each tick), damps sideways and vertical motion separately, keeps its
// height within a range about the target, and turns to look just above the target, first in yaw
// (fast) and then the rest of the way (slower).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/tools/FloatRange.h"

class ThirdPersonCameraFollower : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<Engine::Transform> _target;
    // The camera's place relative to the followed point, in the target's heading.
    glm::vec3 _offset{0, 0, 0};
    // The followed point relative to the target, along its own right, up and forward.
    glm::vec3 _shift{0, 0, 0};
    // The camera's height relative to the target stays within this range.
    FloatRange _minMaxY;
    // The camera looks this many metres above the followed point.
    float _lookAtOffset = 0;
    float _smoothDampXZ = 0.1f;
    float _smoothDampY = 0.2f;
    // Share of the target's turn followed each tick (0..1).
    float _rotationalFollow = 0.5f;
    float _rotationSpeedXZ = 55;
    float _rotationSpeedY = 10;

    // Takes the target's rotation, stops the damping and puts the camera back where it started.
    void Reset();
    // Follows another transform.
    void UpdateTarget(Engine::Transform& targetTransform) { _target = targetTransform; }

protected:
    void OnCreate() override;
    void OnLateFrameTick() override;

private:
    glm::quat _newTargetRotation{1, 0, 0, 0};
    glm::vec3 _velocity{0, 0, 0};
    glm::vec3 _initialPosition{0, 0, 0};
    glm::quat _initialRotation{1, 0, 0, 0};
};
