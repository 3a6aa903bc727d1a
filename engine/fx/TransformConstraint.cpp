/*
 * Records the own pose relative to a source transform and later rebuilds it from wherever the
 * source has moved; without a source, both methods change nothing.
 */
#include "engine/fx/TransformConstraint.h"

#include "engine/core/Transform.h"

namespace Engine {

void TransformConstraint::CaptureOffsets() {
    const Transform* source = _source.Get();
    if (!source) return;
    const Transform& own = GetTransform();
    _positionOffset = source->InverseTransformPoint(own.GetPosition());
    // Apply multiplies by the source rotation on the left, which cancels this inverse; normalizing
    // keeps rounding error out of the stored quaternion.
    _rotationOffset = glm::normalize(glm::inverse(source->GetRotation()) * own.GetRotation());
}

void TransformConstraint::Apply() {
    const Transform* source = _source.Get();
    if (!source) return;
    Transform& own = GetTransform();
    if (_constrainPosition && _constrainRotation) {
        own.SetPositionAndRotation(source->TransformPoint(_positionOffset),
                                   source->GetRotation() * _rotationOffset);
    } else if (_constrainPosition) {
        own.SetPosition(source->TransformPoint(_positionOffset));
    } else if (_constrainRotation) {
        own.SetRotation(source->GetRotation() * _rotationOffset);
    }
}

}  // namespace Engine
