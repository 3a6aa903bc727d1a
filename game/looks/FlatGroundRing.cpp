/*
 * Overwrites the tilt inherited from the parent with a world pose; without a parent it keeps its
 * own x and z.
 */
#include "game/looks/FlatGroundRing.h"

#include "engine/math/Rotation.h"

void FlatGroundRing::Place() {
    Transform& transform = GetTransform();
    const Transform* racer = transform.GetParent();
    const glm::vec3 above = racer ? racer->GetPosition() : transform.GetPosition();
    transform.SetPositionAndRotation({above.x, groundHeight + clearance, above.z}, Engine::Identity());
}
