#pragma once
// TextRenderer: a line of text in the world (floating labels), one world unit tall per line
// before the transform's scale, facing -z of its object.
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextStyle.h"

namespace Engine {

class TextRenderer : public Renderer {
public:
    [[nodiscard]] const std::string& GetText() const { return _text; }
    // Reuses the string's storage, so steady updates do not allocate.
    void SetText(std::string_view text) { _text.assign(text); }
    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Raster size in points (sharpness); the world size comes from the transform.
    [[nodiscard]] int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    [[nodiscard]] TextAlignment GetAlignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

    // An estimate without the font (the renderer measures the real text): one unit per line, an
    // average character AverageCharacterWidth wide, placed by the alignment.
    [[nodiscard]] Bounds GetLocalBounds() const override;
    static constexpr float AverageCharacterWidth = 0.55f;

protected:
    [[nodiscard]] ShaderKind DefaultShader() const override { return ShaderKind::Sprite; }

private:
    std::string _text;
    Color _color = Color::White();
    int _fontSize = 48;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
};

}  // namespace Engine
