/*
 * Finds the scene's main camera and converts points between world, viewport and screen space.
 * Viewport coordinates run from 0 to 1 across the view and screen coordinates are in pixels; in
 * both, z carries the distance along the camera's forward axis. Screen conversions go through
 * viewport space, and the ray builders reuse the viewport-to-world path. Position, rotation and
 * screen size are read afresh on each call, so only the main camera lookup is cached, in a slot of
 * the scene.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <typeindex>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

// Key of the scene slot that caches the last main camera found.
struct MainCameraSlot {};

// Also run on the cached camera, so one that was disabled, retagged or marked for destruction is
// dropped at the next lookup.
bool IsMainCamera(const Camera* camera) {
    return camera && camera->IsActiveAndEnabled() && !camera->IsDestroyRequested() &&
           camera->GetSceneObject().CompareTag("MainCamera");
}

}  // namespace

Camera* Camera::Main(Scene& scene) {
    // The cache makes the common case a check instead of a scene walk.
    Ref<Component>& cached = scene.SingletonSlot(std::type_index(typeid(MainCameraSlot)));
    if (auto* camera = static_cast<Camera*>(cached.Get()); IsMainCamera(camera)) return camera;
    Camera* found = nullptr;
    scene.ForEachObject(false, [&found](SceneObject& object) {
        if (!object.CompareTag("MainCamera")) return true;
        auto* camera = object.GetComponent<Camera>();
        if (IsMainCamera(camera)) found = camera;
        // The walk goes on while this is true, so the first match wins.
        return found == nullptr;
    });
    // A failed search stores null, so the next call walks the scene again.
    cached.Reset(found);
    return found;
}

Camera* Camera::Main() {
    Scene* scene = Scene::Active();
    return scene ? Main(*scene) : nullptr;
}

glm::vec2 Camera::PixelSize() const {
    const Screen& screen = GetScene().GetScreen();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

float Camera::GetAspect() const {
    const glm::vec2 size = PixelSize();
    // The fallback of 1 keeps a zero-sized screen from causing a division by zero in the
    // projections.
    return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

int Camera::GetPixelWidth() const {
    return GetScene().GetScreen().width;
}
int Camera::GetPixelHeight() const {
    return GetScene().GetScreen().height;
}

glm::mat4 Camera::GetViewMatrix() const {
    const Transform& transform = GetTransform();
    // For a unit quaternion the conjugate is the inverse. The translation applies first, then the
    // rotation; the transform's scale plays no part.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(transform.GetRotation()));
    return rotation * glm::translate(glm::mat4(1.0f), -transform.GetPosition());
}

glm::mat4 Camera::GetProjectionMatrix() const {
    const float aspect = GetAspect();
    if (_orthographic) {
        // The orthographic size is half the view's height: size 5 at aspect 2 shows 20 by 10
        // units.
        const float halfHeight = _orthographicSize, halfWidth = _orthographicSize * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, _near, _far);
    }
    return glm::perspectiveLH_NO(_fieldOfView * Deg2Rad, aspect, _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& transform = GetTransform();
    const glm::vec3 local = glm::conjugate(transform.GetRotation()) * (world - transform.GetPosition());
    const float aspect = GetAspect();
    glm::vec2 ndc;
    if (_orthographic) {
        ndc = {local.x / (_orthographicSize * aspect), local.y / _orthographicSize};
    } else {
        // A point in the camera's own plane has no projection; keep it finite instead of NaN.
        float depth = local.z;
        if (std::fabs(depth) < Epsilon) depth = depth < 0 ? -Epsilon : Epsilon;
        const float tanHalf = std::tan(_fieldOfView * 0.5f * Deg2Rad);
        ndc = {local.x / (depth * tanHalf * aspect), local.y / (depth * tanHalf)};
    }
    // With orthographic size 5 and aspect 2, local x 5 gives 0.5 and then viewport 0.75. The
    // returned z is the unclamped depth; in perspective a negative one means x and y are mirrored.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Inverts the projection in WorldToViewportPoint, taking z as the depth; in perspective, depth 0
// collapses every viewport point onto the camera's position.
glm::vec3 Camera::ViewportToCamera(const glm::vec3& viewport) const {
    const glm::vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    const float aspect = GetAspect();
    if (_orthographic) return {ndc.x * _orthographicSize * aspect, ndc.y * _orthographicSize, viewport.z};
    const float tanHalf = std::tan(_fieldOfView * 0.5f * Deg2Rad);
    return {ndc.x * viewport.z * tanHalf * aspect, ndc.y * viewport.z * tanHalf, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& transform = GetTransform();
    return transform.GetPosition() + transform.GetRotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec2 size = PixelSize();
    return {size.x > 0 ? screen.x / size.x : 0.0f, size.y > 0 ? screen.y / size.y : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec2 size = PixelSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    const Transform& transform = GetTransform();
    // Rays start on the near plane, not at the camera's position.
    const glm::vec3 origin = ViewportToWorldPoint({viewport, _near});
    if (_orthographic) return Ray(origin, transform.Forward());
    // The direction through the viewport point at depth 1.
    return Ray(origin, transform.GetRotation() * ViewportToCamera({viewport, 1.0f}));
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.0f})));
}

}  // namespace Engine
