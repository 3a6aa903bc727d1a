/*
 * Gathers pointer, key, controller and stick events as they arrive and turns them into one steady
 * state per frame. The Feed methods update raw state and mark the presses and releases seen since
 * the last frame; BeginFrame copies both into the down, held and up state and clears the marks.
 * FrameLoop calls it after the physics ticks, so a frame's new input first shows in its frame
 * ticks. Key and button names are looked up in tables indexed by enum value.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

// clang-format off
constexpr std::array<std::string_view, KeyCount> KeyNames{
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right",
    "Space", "Enter", "Tab", "Escape", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Indexed by enum value, like the key names, so entries must keep the enum's order.
constexpr std::array<std::string_view, ControllerButtonCount> ButtonNames{
    "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
};
// clang-format on

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < KeyNames.size() ? KeyNames[index] : std::string_view{};
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        // Case is ignored, so "space" finds "Space"; the whole name must match.
        if (SameIgnoringCase(KeyNames[i], name)) return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view ControllerButtonName(ControllerButton button) {
    const auto index = static_cast<std::size_t>(button);
    return index < ButtonNames.size() ? ButtonNames[index] : std::string_view{};
}

std::optional<ControllerButton> ControllerButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < ButtonNames.size(); ++i) {
        if (SameIgnoringCase(ButtonNames[i], name)) return static_cast<ControllerButton>(i);
    }
    return std::nullopt;
}

void Input::FeedPress(glm::vec2 position) {
    _rawPosition = position;
    // Only a change from up to down counts; a repeated press while held just moves the position.
    if (!_rawHeld) _pressedSinceFrame = true;
    _rawHeld = true;
}

void Input::FeedRelease(glm::vec2 position) {
    _rawPosition = position;
    if (_rawHeld) _releasedSinceFrame = true;
    _rawHeld = false;
}

void Input::FeedKeyDown(Key key) {
    const std::size_t i = Index(key);
    if (i >= static_cast<std::size_t>(KeyCount)) return;
    // Repeated downs of a held key mark no new press.
    if (!_keyRawHeld.test(i)) _keyPressedSinceFrame.set(i);
    _keyRawHeld.set(i);
}

void Input::FeedKeyUp(Key key) {
    const std::size_t i = Index(key);
    if (i >= static_cast<std::size_t>(KeyCount)) return;
    if (_keyRawHeld.test(i)) _keyReleasedSinceFrame.set(i);
    _keyRawHeld.reset(i);
}

void Input::ReleaseAllKeys() {
    // Merged rather than assigned, so releases already marked since the last frame are kept.
    _keyReleasedSinceFrame |= _keyRawHeld;
    _keyRawHeld.reset();
}

void Input::FeedButtonDown(ControllerButton button) {
    const std::size_t i = Index(button);
    if (i >= static_cast<std::size_t>(ControllerButtonCount)) return;
    if (!_buttonRawHeld.test(i)) _buttonPressedSinceFrame.set(i);
    _buttonRawHeld.set(i);
}

void Input::FeedButtonUp(ControllerButton button) {
    const std::size_t i = Index(button);
    if (i >= static_cast<std::size_t>(ControllerButtonCount)) return;
    if (_buttonRawHeld.test(i)) _buttonReleasedSinceFrame.set(i);
    _buttonRawHeld.reset(i);
}

void Input::ReleaseController() {
    _buttonReleasedSinceFrame |= _buttonRawHeld;
    _buttonRawHeld.reset();
    _rawStick = {0, 0};
}

void Input::FeedStick(glm::vec2 deflection) {
    // Clamped per axis, so a diagonal (1, 1) is still about 1.41 long; BeginFrame limits the
    // length.
    _rawStick = glm::clamp(deflection, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void Input::SetStickDeadZone(float deadZone) {
    // The 0.95 cap keeps the divisor in BeginFrame at 0.05 or more.
    _stickDeadZone = std::clamp(deadZone, 0.0f, 0.95f);
}

void Input::CapturePointer() {
    _captured = true;
    // Cleared at once, so the rest of the current frame sees no pointer either.
    _down = _held = _up = false;
}

void Input::BeginFrame() {
    // A press and release between two frames still shows as down and up in one frame.
    _down = _pressedSinceFrame;
    _up = _releasedSinceFrame;
    // Including the press keeps a tap that ended before this frame held for one frame.
    _held = _rawHeld || _down;
    _position = _rawPosition;
    // The main pointer still counts in its release frame, and this runs before the capture check,
    // so a captured touch is counted too.
    _touchCount = (_held || _up ? 1 : 0) + (_multiTouch ? _rawOtherTouches : 0);
    _pressedSinceFrame = false;
    _releasedSinceFrame = false;
    if (_captured) {
        // Swallowed up to and including the release; the capture ends once the finger is up.
        _captured = _rawHeld;
        _down = _held = _up = false;
    }

    // Keys the same way: a tap between two frames is down, held and up in one frame.
    _keyDown = _keyPressedSinceFrame;
    _keyUp = _keyReleasedSinceFrame;
    _keyHeld = _keyRawHeld | _keyDown;
    _keyPressedSinceFrame.reset();
    _keyReleasedSinceFrame.reset();
    _buttonDown = _buttonPressedSinceFrame;
    _buttonUp = _buttonReleasedSinceFrame;
    _buttonHeld = _buttonRawHeld | _buttonDown;
    _buttonPressedSinceFrame.reset();
    _buttonReleasedSinceFrame.reset();

    // A radial dead zone, rescaled so the stick still reaches every length from 0 to 1.
    const float length = std::min(glm::length(_rawStick), 1.0f);
    // The equal case matters: with a zero dead zone, a centred stick would otherwise reach
    // normalize with zero length.
    if (length <= _stickDeadZone) {
        _stick = {0, 0};
    } else {
        // With a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5.
        const float scaled = (length - _stickDeadZone) / (1.0f - _stickDeadZone);
        _stick = glm::normalize(_rawStick) * scaled;
    }
}

float Input::KeyAxis(Key plus, Key plusAlternative, ControllerButton plusPad, Key minus, Key minusAlternative,
                     ControllerButton minusPad) const {
    const bool up = GetKey(plus) || GetKey(plusAlternative) || GetButton(plusPad);
    const bool down = GetKey(minus) || GetKey(minusAlternative) || GetButton(minusPad);
    // Opposite directions held together cancel to 0.
    return static_cast<float>(up) - static_cast<float>(down);
}

float Input::GetAxis(std::string_view axisName) const {
    float keys = 0;
    float stick = 0;
    if (axisName == HorizontalAxis) {
        keys = KeyAxis(Key::Right, Key::D, ControllerButton::DPadRight, Key::Left, Key::A,
                       ControllerButton::DPadLeft);
        stick = _stick.x;
    } else if (axisName == VerticalAxis) {
        keys =
            KeyAxis(Key::Up, Key::W, ControllerButton::DPadUp, Key::Down, Key::S, ControllerButton::DPadDown);
        stick = _stick.y;
    } else {
        // Remembers each unknown name, so an axis polled every frame logs its error once.
        if (std::find(_unknownAxesLogged.begin(), _unknownAxesLogged.end(), axisName) ==
            _unknownAxesLogged.end()) {
            _unknownAxesLogged.emplace_back(axisName);
            Log::Error("input: no axis named '" + std::string(axisName) + "' (Horizontal or Vertical)");
        }
        return 0;
    }
    // The stronger input wins and ties go to the keys: a stick at 0.4 gives 0.4 alone, but -1
    // while the minus key is held.
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

}  // namespace Engine
