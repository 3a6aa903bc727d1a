#pragma once
// Where the pointer points on a horizontal plane.
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

class InputHelper {
public:
    InputHelper() = delete;

    // The point where the camera's ray through the pointer meets the horizontal plane at `plane`'s
    // height: origin - (origin.y - plane.y) / direction.y * direction. A ray running parallel to the
    // plane never meets it: then the point on the plane straight below (or above) the ray's origin.
    [[nodiscard]] static glm::vec3 GetPlaneYIntersection(const Engine::Camera& camera,
                                                         const Engine::Transform& plane);
};
