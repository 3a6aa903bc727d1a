#include "engine/render/TextRenderer.h"

#include <algorithm>

namespace Engine {

namespace {

// Horizontal and vertical place of the alignment's anchor in the text: 0 left / bottom, 1 right / top.
glm::vec2 Anchor(TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f};
}

}  // namespace

Bounds TextRenderer::GetLocalBounds() const {
    int lines = _text.empty() ? 0 : 1, widest = 0, column = 0;
    for (const char c : _text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one per UTF-8 character
            widest = std::max(widest, ++column);
        }
    }
    const glm::vec2 size{static_cast<float>(widest) * AverageCharacterWidth, static_cast<float>(lines)};
    const glm::vec2 min = -Anchor(_alignment) * size;
    return Bounds::FromMinMax({min, 0}, {min + size, 0});
}

}  // namespace Engine
