#pragma once
// Point queries on an oriented box: the offset from the centre is projected on each of the box's own
// axes and compared with (or clamped to) half the edge length along it. Points on a face count as
// inside.
#include <glm/vec3.hpp>

#include "kit/physics/OrientedBoundingBox.h"

namespace OsprelGames::Tools::Extensions {

[[nodiscard]] bool Contains(const OrientedBoundingBox& obb, const glm::vec3& point);
// The point of the box nearest `point`: the point itself when inside.
[[nodiscard]] glm::vec3 ClosestPoint(const OrientedBoundingBox& obb, const glm::vec3& point);

}  // namespace OsprelGames::Tools::Extensions
