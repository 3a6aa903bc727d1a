#pragma once
// Conversions from SDL's pointer coordinates to Engine::Input's screen pixels (origin bottom-left).
// On a high-DPI display the drawable (pixels) is larger than the window (points).
#include <glm/vec2.hpp>

namespace Engine {

// A mouse position in window points (origin top-left) to screen pixels.
[[nodiscard]] inline glm::vec2 WindowPointToScreen(glm::vec2 point, glm::ivec2 windowSize,
                                                   glm::ivec2 drawableSize) {
    const glm::vec2 scale{
        windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.0f,
        windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.0f};
    return {point.x * scale.x, static_cast<float>(drawableSize.y) - point.y * scale.y};
}

// A touch position as fractions of the window (origin top-left) to screen pixels.
[[nodiscard]] inline glm::vec2 TouchPointToScreen(glm::vec2 normalized, glm::ivec2 drawableSize) {
    return {normalized.x * static_cast<float>(drawableSize.x),
            (1.0f - normalized.y) * static_cast<float>(drawableSize.y)};
}

}  // namespace Engine
