#pragma once
// Text: a label laid out inside its RectTransform.
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Text : public Graphic {
public:
    Text() : Graphic(Color(0.2f, 0.2f, 0.2f)) {}

    [[nodiscard]] const std::string& GetText() const { return _text; }
    // Reuses the string's storage, so steady updates (counters) do not allocate.
    void SetText(std::string_view text) { _text.assign(text); }
    // Height of a line in canvas units.
    [[nodiscard]] int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    [[nodiscard]] TextAlignment GetAlignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    [[nodiscard]] const std::string& GetFont() const { return _font; }
    void SetFont(std::string font) { _font = std::move(font); }

private:
    std::string _text;
    std::string _font = DefaultFontName;
    int _fontSize = 14;
    TextAlignment _alignment = TextAlignment::UpperLeft;
};

}  // namespace Engine
