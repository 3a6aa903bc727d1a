/*
 * Projects the pointer onto a horizontal plane by solving the camera ray for the plane's height.
 */
#include "kit/input/InputHelper.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"

glm::vec3 InputHelper::GetPlaneYIntersection(const Engine::Camera& camera, const Engine::Transform& plane) {
    const Engine::Ray ray = camera.ScreenPointToRay(camera.GetScene().GetInput().PointerPosition());
    const float height = plane.GetPosition().y;
    if (std::abs(ray.direction.y) <= Engine::Epsilon) return {ray.origin.x, height, ray.origin.z};
    // From height 10 with direction.y -0.5 to height 0, this goes 20 along the direction.
    return ray.origin - (ray.origin.y - height) / ray.direction.y * ray.direction;
}
