#pragma once
// What the player does, as the game sees it each frame: the primary pointer (first touch or left
// mouse button), the keyboard's keys, a game controller's left stick and buttons, and the
// "Horizontal" and "Vertical" axes made from them. A backend (the window, a scripted input, a test) feeds raw
// events between frames; the frame loop latches them once per frame (BeginFrame) so every
// component sees the same state for the whole frame.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

// Keys by their place on a US keyboard (a backend maps physical keys, whatever the layout).
// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Space, Enter, Tab, Escape, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
inline constexpr int KeyCount = static_cast<int>(Key::Count);

// The key's name in input files and help texts: "A", "7", "Up", "Space", "LeftShift", "F1".
[[nodiscard]] std::string_view KeyName(Key key);
// The key of a name, ignoring case; nullopt for an unknown name.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);

// A game controller's buttons by their place on the pad (A the lower face button, B the right one,
// X the left, Y the upper), whatever the labels of a given make.
enum class ControllerButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
inline constexpr int ControllerButtonCount = static_cast<int>(ControllerButton::Count);
// "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DPadUp", ...
[[nodiscard]] std::string_view ControllerButtonName(ControllerButton button);
// The button of a name, ignoring case; nullopt for an unknown name.
[[nodiscard]] std::optional<ControllerButton> ControllerButtonFromName(std::string_view name);

class Input {
public:
    // The axes GetAxis knows.
    static constexpr std::string_view HorizontalAxis = "Horizontal";
    static constexpr std::string_view VerticalAxis = "Vertical";
    // Stick deflections up to this length read as none (worn sticks rest a little off centre).
    static constexpr float DefaultStickDeadZone = 0.2f;

    // ---- Pointer ----
    // Went down this frame.
    [[nodiscard]] bool GetPointerDown() const { return _down; }
    // Is held this frame.
    [[nodiscard]] bool GetPointer() const { return _held; }
    // Went up this frame.
    [[nodiscard]] bool GetPointerUp() const { return _up; }
    // Screen position in pixels, origin at the bottom left.
    [[nodiscard]] glm::vec2 PointerPosition() const { return _position; }

    // Touches on the screen this frame: the pointer while it is held and on the frame it lets go
    // (a held mouse button counts as one), plus the other fingers the backend reports while
    // multi-touch is on.
    [[nodiscard]] int TouchCount() const { return _touchCount; }

    [[nodiscard]] bool IsMultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    // Something above the game (a pause overlay) takes the pointer: from now until the finger has
    // been lifted it reads as not down, held or up, so the press that resumes a game does nothing
    // in it. A later press is the game's again.
    void CapturePointer();
    [[nodiscard]] bool IsPointerCaptured() const { return _captured; }

    // Whether the pointer is over a UI element that takes it (set by the UI layer).
    [[nodiscard]] bool IsPointerOverUI() const { return _overUiTest ? _overUiTest(_position) : false; }
    void SetPointerOverUITest(std::function<bool(glm::vec2)> test) { _overUiTest = std::move(test); }

    // ---- Keyboard ----
    // Is held this frame.
    [[nodiscard]] bool GetKey(Key key) const { return _keyHeld.test(Index(key)); }
    // Went down this frame.
    [[nodiscard]] bool GetKeyDown(Key key) const { return _keyDown.test(Index(key)); }
    // Went up this frame.
    [[nodiscard]] bool GetKeyUp(Key key) const { return _keyUp.test(Index(key)); }

    // ---- Controller and axes ----
    // The game controller's left stick this frame, x right and y up, after the dead zone: zero
    // inside it, then rising from 0 at its edge to length 1 at full deflection.
    [[nodiscard]] glm::vec2 GetStick() const { return _stick; }
    [[nodiscard]] float GetStickDeadZone() const { return _stickDeadZone; }
    // Clamped to 0..0.95.
    void SetStickDeadZone(float deadZone);
    // Controller buttons, latched per frame like keys.
    [[nodiscard]] bool GetButton(ControllerButton button) const { return _buttonHeld.test(Index(button)); }
    [[nodiscard]] bool GetButtonDown(ControllerButton button) const {
        return _buttonDown.test(Index(button));
    }
    [[nodiscard]] bool GetButtonUp(ControllerButton button) const { return _buttonUp.test(Index(button)); }
    // "Horizontal": right arrow, D or the d-pad's right +1, left arrow, A or the d-pad's left -1, or
    // the stick's x; "Vertical": up arrow, W or d-pad up +1, down arrow, S or d-pad down -1, or the
    // stick's y. The keys and the d-pad win unless the stick is deflected further. -1..1; any other name
    // reads 0 (and is logged once as a mistake).
    [[nodiscard]] float GetAxis(std::string_view axisName) const;

    // ---- Backend side: raw events between frames ----
    void FeedPress(glm::vec2 position);
    void FeedRelease(glm::vec2 position);
    void FeedMove(glm::vec2 position) { _rawPosition = position; }
    // Fingers on the screen besides the one that acts as the pointer.
    void FeedOtherTouches(int count) { _rawOtherTouches = count > 0 ? count : 0; }
    [[nodiscard]] bool IsRawHeld() const { return _rawHeld; }
    void FeedKeyDown(Key key);
    void FeedKeyUp(Key key);
    // Lets go of every held key (the window lost the keyboard and will not report their release).
    void ReleaseAllKeys();
    [[nodiscard]] bool IsKeyRawHeld(Key key) const { return _keyRawHeld.test(Index(key)); }
    // The stick's raw deflection, each component -1..1 (clamped), y up; zero when it lets go.
    void FeedStick(glm::vec2 deflection);
    void FeedButtonDown(ControllerButton button);
    void FeedButtonUp(ControllerButton button);
    // Lets go of every held button and the stick (the controller went away or the window lost focus).
    void ReleaseController();

    // Called by the frame loop once per frame: turns the raw events into this frame's state.
    void BeginFrame();

private:
    using KeySet = std::bitset<KeyCount>;
    using ButtonSet = std::bitset<ControllerButtonCount>;
    [[nodiscard]] static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    [[nodiscard]] static std::size_t Index(ControllerButton button) {
        return static_cast<std::size_t>(button);
    }
    [[nodiscard]] float KeyAxis(Key plus, Key plusAlternative, ControllerButton plusPad, Key minus,
                                Key minusAlternative, ControllerButton minusPad) const;

    bool _down = false, _held = false, _up = false;
    bool _captured = false;
    glm::vec2 _position{0, 0};
    bool _rawHeld = false;
    bool _pressedSinceFrame = false, _releasedSinceFrame = false;
    glm::vec2 _rawPosition{0, 0};
    bool _multiTouch = true;
    int _rawOtherTouches = 0;
    int _touchCount = 0;
    std::function<bool(glm::vec2)> _overUiTest;

    KeySet _keyDown, _keyHeld, _keyUp;
    KeySet _keyRawHeld, _keyPressedSinceFrame, _keyReleasedSinceFrame;

    ButtonSet _buttonDown, _buttonHeld, _buttonUp;
    ButtonSet _buttonRawHeld, _buttonPressedSinceFrame, _buttonReleasedSinceFrame;

    glm::vec2 _rawStick{0, 0};
    glm::vec2 _stick{0, 0};
    float _stickDeadZone = DefaultStickDeadZone;
    mutable std::vector<std::string> _unknownAxesLogged;
};

// Size of the screen (window or headless surface) in pixels.
struct Screen {
    int width = 540;
    int height = 960;
    float dpi = 160;
};

}  // namespace Engine
