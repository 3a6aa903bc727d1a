/*
 * Turns a screen position and a depth into a point local to the projector camera, going through
 * world space, so an object parented to that camera can be moved there directly.
 */
#include "game/obstacles/CameraProjector.h"

#include <cassert>

Transform& CameraProjector::CameraTransform() const {
    assert(camera && "the camera projector needs its camera");
    return camera->GetTransform();
}

glm::vec3 CameraProjector::ConvertMousePositionToCameraSpace(glm::vec2 mousePositionInScreenSpace,
                                                             float distance) const {
    assert(camera && "the camera projector needs its camera");
    const glm::vec3 world =
        camera->ScreenToWorldPoint({mousePositionInScreenSpace.x, mousePositionInScreenSpace.y, distance});
    return CameraTransform().InverseTransformPoint(world);
}
