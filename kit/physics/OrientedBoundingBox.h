#pragma once
// A box turned in space: its centre, its full edge lengths along its own axes, and the rotation of
// those axes. OrientedBoundingBoxExtension answers whether it holds a point and its point nearest one.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Rotation.h"

struct OrientedBoundingBox {
    glm::quat orientation = Engine::Identity();
    glm::vec3 center{0, 0, 0};
    // Full edge lengths along the box's right, up and forward.
    glm::vec3 size{0, 0, 0};
};
