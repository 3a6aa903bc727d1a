#pragma once
// SpriteRenderer: a flat image in the world, facing -z of its object, tinted by a colour.
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    // Tint multiplied with the sprite (tweens animate it).
    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Name of the sprite image in the assets; empty draws a plain rectangle.
    [[nodiscard]] const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    // Size in world units before the transform's scale.
    [[nodiscard]] glm::vec2 GetSize() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }
    [[nodiscard]] bool GetFlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    [[nodiscard]] bool GetFlipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

    // The quad of GetSize() centred on the object, flat in its x-y plane.
    [[nodiscard]] Bounds GetLocalBounds() const override { return Bounds({0, 0, 0}, {_size.x, _size.y, 0}); }

protected:
    [[nodiscard]] ShaderKind DefaultShader() const override { return ShaderKind::Sprite; }

private:
    Color _color = Color::White();
    std::string _sprite;
    glm::vec2 _size{1, 1};
    bool _flipX = false, _flipY = false;
};

}  // namespace Engine
