#pragma once
// Material: how a surface is drawn. A shader kind the backend honours, a main colour and named
// float / colour properties. Materials are shared objects (std::shared_ptr): every renderer that
// holds the same material shows a change to it; Renderer::GetMaterial gives a renderer its own copy.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// The shader families the render backend knows.
enum class ShaderKind {
    Lit,       // diffuse lighting from the scene's sun and ambient colour
    Unlit,     // flat colour
    Outline,   // inverted-hull outline in the main colour ("_OutlineWidth")
    Sky,       // full-screen gradient ("_TopColor", "_BottomColor")
    Sprite,    // textured quad, alpha blended
    Particle,  // additive billboards
};

class Material {
public:
    // A property name and its value.
    template <class T>
    struct Property {
        int id;
        T value;
    };

    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit,
                      Color color = Color::White());
    [[nodiscard]] static std::shared_ptr<Material> Create(std::string name,
                                                          ShaderKind shader = ShaderKind::Lit,
                                                          Color color = Color::White());

    // The id of a property name, the same for the whole run. Look ids up once and keep them.
    [[nodiscard]] static int PropertyToId(std::string_view name);
    [[nodiscard]] static const std::string& PropertyName(int id);
    // Id of "_Color", the main colour (fixed, so it is safe in static initialisers).
    static constexpr int ColorId = 0;

    [[nodiscard]] const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] ShaderKind GetShader() const { return _shader; }
    void SetShader(ShaderKind shader) { _shader = shader; }

    // The main colour ("_Color").
    [[nodiscard]] Color GetColor() const { return GetColor(ColorId); }
    void SetColor(Color color) { SetColor(ColorId, color); }

    // Named properties; a property never set reads as the fallback. Setting an existing
    // property allocates nothing.
    [[nodiscard]] bool HasFloat(int id) const;
    [[nodiscard]] float GetFloat(int id, float fallback = 0.0f) const;
    void SetFloat(int id, float value);
    [[nodiscard]] bool HasColor(int id) const;
    [[nodiscard]] Color GetColor(int id, Color fallback = Color::Black()) const;
    void SetColor(int id, Color color);
    // By name (looks the id up each call).
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0.0f) const {
        return GetFloat(PropertyToId(name), fallback);
    }
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    [[nodiscard]] Color GetColor(std::string_view name, Color fallback = Color::Black()) const {
        return GetColor(PropertyToId(name), fallback);
    }
    void SetColor(std::string_view name, Color color) { SetColor(PropertyToId(name), color); }

    // Every property, for the backend's uniforms.
    [[nodiscard]] const std::vector<Property<float>>& Floats() const { return _floats; }
    [[nodiscard]] const std::vector<Property<Color>>& Colors() const { return _colors; }

    // An independent copy named "<name> (Instance)".
    [[nodiscard]] std::shared_ptr<Material> Clone() const;

private:
    std::string _name;
    ShaderKind _shader;
    std::vector<Property<float>> _floats;
    std::vector<Property<Color>> _colors;
};

}  // namespace Engine
