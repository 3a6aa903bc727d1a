#pragma once
// RenderSettings: the scene-wide look: the sky, the ambient light, the sun and the fog. Reach it
// through the scene: scene.GetSystem<Engine::RenderSettings>(). It has no frame work of its own;
// the render backend reads it every frame.
#include <memory>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/math/Color.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Material.h"

namespace Engine {

class RenderSettings final : public SceneSystem {
public:
    explicit RenderSettings(Scene& scene) : SceneSystem(scene) {}

    // Drawn behind everything by cameras that clear to the sky; nullptr: the camera's background colour.
    [[nodiscard]] const std::shared_ptr<Material>& GetSkyMaterial() const { return _sky; }
    void SetSkyMaterial(std::shared_ptr<Material> material) { _sky = std::move(material); }

    [[nodiscard]] Color GetAmbientColor() const { return _ambient; }
    void SetAmbientColor(Color color) { _ambient = color; }

    // The one directional light: the direction its light travels (unit length).
    [[nodiscard]] glm::vec3 GetSunDirection() const { return _sunDirection; }
    void SetSunDirection(const glm::vec3& direction) { _sunDirection = Normalized(direction); }
    [[nodiscard]] Color GetSunColor() const { return _sunColor; }
    void SetSunColor(Color color) { _sunColor = color; }

    // Linear fog between start and end distance from the camera.
    [[nodiscard]] bool IsFogEnabled() const { return _fog; }
    void SetFogEnabled(bool enabled) { _fog = enabled; }
    [[nodiscard]] Color GetFogColor() const { return _fogColor; }
    void SetFogColor(Color color) { _fogColor = color; }
    [[nodiscard]] float GetFogStart() const { return _fogStart; }
    [[nodiscard]] float GetFogEnd() const { return _fogEnd; }
    void SetFogRange(float start, float end) {
        _fogStart = start;
        _fogEnd = end;
    }

private:
    std::shared_ptr<Material> _sky;
    Color _ambient{0.45f, 0.45f, 0.5f};
    glm::vec3 _sunDirection = Normalized(glm::vec3{0.3f, -1.0f, 0.5f});
    Color _sunColor = Color::White();
    bool _fog = false;
    Color _fogColor{0.7f, 0.75f, 0.8f};
    float _fogStart = 50.0f;
    float _fogEnd = 300.0f;
};

}  // namespace Engine
