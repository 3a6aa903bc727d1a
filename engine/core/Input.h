#pragma once
// The primary pointer (first touch or left mouse button) as the game sees it each frame.
// A backend (the window, a scripted finger, a test) feeds raw presses and releases; the
// frame loop latches them once per frame so every component sees the same state.
#include <functional>

#include <glm/vec2.hpp>

namespace Engine {

class Input {
public:
    // Went down this frame.
    [[nodiscard]] bool GetPointerDown() const { return _down; }
    // Is held this frame.
    [[nodiscard]] bool GetPointer() const { return _held; }
    // Went up this frame.
    [[nodiscard]] bool GetPointerUp() const { return _up; }
    // Screen position in pixels, origin at the bottom left.
    [[nodiscard]] glm::vec2 PointerPosition() const { return _position; }

    [[nodiscard]] bool IsMultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    // Whether the pointer is over a UI element that takes it (set by the UI layer).
    [[nodiscard]] bool IsPointerOverUI() const { return _overUiTest ? _overUiTest(_position) : false; }
    void SetPointerOverUITest(std::function<bool(glm::vec2)> test) { _overUiTest = std::move(test); }

    // Backend side: raw events between frames.
    void FeedPress(glm::vec2 position);
    void FeedRelease(glm::vec2 position);
    void FeedMove(glm::vec2 position) { _rawPosition = position; }
    [[nodiscard]] bool IsRawHeld() const { return _rawHeld; }

    // Called by the frame loop once per frame: turns the raw events into this frame's state.
    void BeginFrame();

private:
    bool _down = false, _held = false, _up = false;
    glm::vec2 _position{0, 0};
    bool _rawHeld = false;
    bool _pressedSinceFrame = false, _releasedSinceFrame = false;
    glm::vec2 _rawPosition{0, 0};
    bool _multiTouch = true;
    std::function<bool(glm::vec2)> _overUiTest;
};

// Size of the screen (window or headless surface) in pixels.
struct Screen {
    int width = 540;
    int height = 960;
    float dpi = 160;
};

}  // namespace Engine
