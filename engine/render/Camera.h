#pragma once
// Camera: looks along its object's +z (forward) with +y up and +x to the right of the screen,
// and converts between world, viewport and screen coordinates.
//   world     metres
//   viewport  x, y in 0..1 from the bottom-left corner of the screen; z = distance along the
//             view direction (camera-space depth, negative behind the camera)
//   screen    x, y in pixels from the bottom-left corner (as Engine::Input reports the pointer); z as
//   viewport
// The aspect and pixel size come from the scene's Engine::Screen. The transform's scale is ignored.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace Engine {

class Scene;

class Camera : public Component {
public:
    // What the camera clears the screen to before drawing.
    enum class ClearMode { Sky, SolidColor };

    // The enabled camera whose object is active and tagged "MainCamera", or nullptr.
    [[nodiscard]] static Camera* Main(Scene& scene);
    // Main camera of Scene::Active() (nullptr without an active scene).
    [[nodiscard]] static Camera* Main();

    // Vertical field of view in degrees (perspective only).
    [[nodiscard]] float GetFieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    [[nodiscard]] float GetNearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    [[nodiscard]] float GetFarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    [[nodiscard]] bool IsOrthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Half the view's height in metres (orthographic only).
    [[nodiscard]] float GetOrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    [[nodiscard]] Color GetBackgroundColor() const { return _background; }
    void SetBackgroundColor(Color color) { _background = color; }
    [[nodiscard]] ClearMode GetClearMode() const { return _clearMode; }
    void SetClearMode(ClearMode mode) { _clearMode = mode; }

    // Screen width over height (1 for an empty screen).
    [[nodiscard]] float GetAspect() const;
    [[nodiscard]] int GetPixelWidth() const;
    [[nodiscard]] int GetPixelHeight() const;

    // World to camera space (left-handed: +z is the view direction), for the backend.
    [[nodiscard]] glm::mat4 GetViewMatrix() const;
    // Camera space to OpenGL clip space (depth -1..1 from near to far).
    [[nodiscard]] glm::mat4 GetProjectionMatrix() const;

    // NOTE: points behind a perspective camera come out mirrored through the centre, as the
    // projection divides by their negative depth; check z when that matters.
    [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point under a viewport point at depth z in front of the camera.
    [[nodiscard]] glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // The world point under a screen point at depth z in front of the camera.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    [[nodiscard]] glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    [[nodiscard]] glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through the point, away from the camera.
    [[nodiscard]] Ray ViewportPointToRay(glm::vec2 viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screen) const;

private:
    // Camera-space point at depth z under a viewport point.
    [[nodiscard]] glm::vec3 ViewportToCamera(const glm::vec3& viewport) const;
    [[nodiscard]] glm::vec2 PixelSize() const;

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    Color _background{0.19f, 0.30f, 0.47f};
    ClearMode _clearMode = ClearMode::Sky;
};

}  // namespace Engine
