#pragma once
// Conversions from SDL's input to Engine::Input: pointer coordinates to screen pixels (origin
// bottom-left; on a high-DPI display the drawable, in pixels, is larger than the window, in
// points), physical keys to Engine::Key, controller stick readings to -1..1 and controller buttons to
// Engine::ControllerButton.
#include <algorithm>
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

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

// The key at a physical place on the keyboard. SDL's scancodes are the USB HID usage ids, so the
// table is written in those numbers (the backend's test checks them against SDL's names).
[[nodiscard]] inline std::optional<Key> KeyFromScancode(int scancode) {
    if (scancode >= 4 && scancode <= 29) return static_cast<Key>(static_cast<int>(Key::A) + scancode - 4);
    // 1..9 come first, then 0.
    if (scancode >= 30 && scancode <= 38)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + scancode - 30);
    if (scancode == 39) return Key::Digit0;
    if (scancode >= 58 && scancode <= 69) return static_cast<Key>(static_cast<int>(Key::F1) + scancode - 58);
    switch (scancode) {
        case 40:
            return Key::Enter;
        case 41:
            return Key::Escape;
        case 42:
            return Key::Backspace;
        case 43:
            return Key::Tab;
        case 44:
            return Key::Space;
        case 79:
            return Key::Right;
        case 80:
            return Key::Left;
        case 81:
            return Key::Down;
        case 82:
            return Key::Up;
        case 88:
            return Key::Enter;  // the keypad's
        case 224:
            return Key::LeftControl;
        case 225:
            return Key::LeftShift;
        case 226:
            return Key::LeftAlt;
        case 228:
            return Key::RightControl;
        case 229:
            return Key::RightShift;
        case 230:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

// A controller axis reading (-32768..32767, y pointing down) to -1..1 with y up.
[[nodiscard]] inline glm::vec2 StickFromControllerAxes(std::int16_t x, std::int16_t y) {
    const auto unit = [](std::int16_t value) {
        return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    };
    return {unit(x), -unit(y)};
}

// A controller button (SDL_GameControllerButton, whose numbers are fixed by SDL's ABI) to the
// engine's; nullopt for the ones the game has no use for (guide, stick clicks, paddles, touchpad).
[[nodiscard]] inline std::optional<ControllerButton> ControllerButtonFromSdl(int button) {
    switch (button) {
        case 0:
            return ControllerButton::A;
        case 1:
            return ControllerButton::B;
        case 2:
            return ControllerButton::X;
        case 3:
            return ControllerButton::Y;
        case 4:
            return ControllerButton::Back;
        case 6:
            return ControllerButton::Start;
        case 9:
            return ControllerButton::LeftShoulder;
        case 10:
            return ControllerButton::RightShoulder;
        case 11:
            return ControllerButton::DPadUp;
        case 12:
            return ControllerButton::DPadDown;
        case 13:
            return ControllerButton::DPadLeft;
        case 14:
            return ControllerButton::DPadRight;
        default:
            return std::nullopt;
    }
}

}  // namespace Engine
