/*
 * Both queries work in the box's own frame: Axes turns the unit vectors by the orientation, and
 * dot products with them give the point's distance from the centre along each edge direction. This
 * needs a unit quaternion, or the distances would be scaled.
 */
#include "kit/extensions/OrientedBoundingBoxExtension.h"

#include <array>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace OsprelGames::Tools::Extensions {

namespace {

// The box's right, up and forward in world space.
std::array<glm::vec3, 3> Axes(const OrientedBoundingBox& obb) {
    return {obb.orientation * glm::vec3(1, 0, 0), obb.orientation * glm::vec3(0, 1, 0),
            obb.orientation * glm::vec3(0, 0, 1)};
}

}  // namespace

bool Contains(const OrientedBoundingBox& obb, const glm::vec3& point) {
    const glm::vec3 offset = point - obb.center;
    const std::array<glm::vec3, 3> axes = Axes(obb);
    for (int i = 0; i < 3; ++i) {
        const float half = obb.size[i] * 0.5f;
        const float along = glm::dot(offset, axes[static_cast<size_t>(i)]);
        // One axis beyond its half edge is enough to put the point outside.
        if (along > half || along < -half) return false;
    }
    return true;
}

glm::vec3 ClosestPoint(const OrientedBoundingBox& obb, const glm::vec3& point) {
    const glm::vec3 offset = point - obb.center;
    const std::array<glm::vec3, 3> axes = Axes(obb);
    glm::vec3 closest = obb.center;
    for (int i = 0; i < 3; ++i) {
        const float half = obb.size[i] * 0.5f;
        const glm::vec3& axis = axes[static_cast<size_t>(i)];
        // With an edge of 4, a point 5 along the axis is held at 2, on the face.
        closest += axis * glm::clamp(glm::dot(offset, axis), -half, half);
    }
    return closest;
}

}  // namespace OsprelGames::Tools::Extensions
