#include "engine/core/Input.h"

namespace Engine {

void Input::FeedPress(glm::vec2 position) {
    _rawPosition = position;
    if (!_rawHeld) _pressedSinceFrame = true;
    _rawHeld = true;
}

void Input::FeedRelease(glm::vec2 position) {
    _rawPosition = position;
    if (_rawHeld) _releasedSinceFrame = true;
    _rawHeld = false;
}

void Input::BeginFrame() {
    // A press and release between two frames still shows as down and up in one frame.
    _down = _pressedSinceFrame;
    _up = _releasedSinceFrame;
    _held = _rawHeld || _down;
    _position = _rawPosition;
    _pressedSinceFrame = false;
    _releasedSinceFrame = false;
}

}  // namespace Engine
