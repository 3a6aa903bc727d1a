#pragma once
// TransformConstraint: binds its own transform to a source transform while it is enabled. The
// bound pose is the source's pose with the offsets applied in the source's space:
//   position = source.TransformPoint(positionOffset), rotation = source.rotation * rotationOffset.
// Applied in the late frame tick (after physics, tweens and frame ticks have moved the source,
// before the rope cables and rendering read the result: ExecutionOrder 1000), and by Apply().
// Disabled, it leaves the transform wherever it is. A destroyed source stops the binding.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Transform;

class TransformConstraint final : public Component {
public:
    [[nodiscard]] const Ref<Transform>& GetSource() const { return _source; }
    void SetSource(Ref<Transform> source) { _source = source; }

    // Offsets in the source's space.
    [[nodiscard]] glm::vec3 GetPositionOffset() const { return _positionOffset; }
    void SetPositionOffset(const glm::vec3& offset) { _positionOffset = offset; }
    [[nodiscard]] glm::quat GetRotationOffset() const { return _rotationOffset; }
    void SetRotationOffset(const glm::quat& offset) { _rotationOffset = offset; }
    // Takes the offsets from where both transforms are now, so binding keeps the current pose.
    void CaptureOffsets();

    // Which parts of the pose are bound (both by default).
    [[nodiscard]] bool GetConstrainPosition() const { return _constrainPosition; }
    void SetConstrainPosition(bool constrain) { _constrainPosition = constrain; }
    [[nodiscard]] bool GetConstrainRotation() const { return _constrainRotation; }
    void SetConstrainRotation(bool constrain) { _constrainRotation = constrain; }

    // Moves the transform to the bound pose now (also when disabled).
    void Apply();

    [[nodiscard]] int ExecutionOrder() const override { return 1000; }

protected:
    void OnLateFrameTick() override { Apply(); }

private:
    Ref<Transform> _source;
    glm::vec3 _positionOffset{0, 0, 0};
    glm::quat _rotationOffset{1, 0, 0, 0};
    bool _constrainPosition = true;
    bool _constrainRotation = true;
};

}  // namespace Engine
