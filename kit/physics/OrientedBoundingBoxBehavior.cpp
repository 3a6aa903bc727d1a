/*
 * Rebuilds the stored box, choosing the source of orientation, centre and size independently.
 */
#include "kit/physics/OrientedBoundingBoxBehavior.h"

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

void OrientedBoundingBoxBehavior::UpdateOBB() {
    const Engine::Transform& transform = GetTransform();
    _orientedBoundingBox.orientation =
        _orientationFromGO ? transform.GetRotation() : Engine::Euler(_eulerOrientation);
    _orientedBoundingBox.center = _centerFromGO ? transform.GetPosition() : _center;
    // The scale is taken as full edge lengths, so (2, 1, 1) gives a box 2 long along its right
    // axis; a parent's scale is not counted.
    _orientedBoundingBox.size = _sizeFromGO ? transform.GetLocalScale() : _size;
}
