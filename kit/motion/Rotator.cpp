/*
 * Appends a step scaled by frame time to the local rotation, multiplying on the right so the axis
 * follows the object, not its parent.
 */
#include "kit/motion/Rotator.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

void Rotator::OnFrameTick() {
    const float degrees = -(_rotationAnglePerSecond * speedFactor * GetScene().GetTime().DeltaTime());
    Engine::Transform& transform = GetTransform();
    transform.SetLocalRotation(transform.GetLocalRotation() * Engine::AngleAxis(degrees, _axis));
}
