/*
 * Turns the pointer's place relative to the base into a direction each frame and moves the knob to
 * match. A press on the base sets the held flag, after which the pointer is followed even outside
 * it. Release and disabling both go through LetGo, which resets flag, direction and knob together.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

void OnScreenJoystick::SetDeadZone(float deadZone) {
    _deadZone = std::clamp(deadZone, 0.0f, 1.0f);
}

void OnScreenJoystick::OnFrameTick() {
    const Input& input = GetScene().GetInput();
    RectTransform* base = GetSceneObject().GetComponent<RectTransform>();
    if (!base) return;
    if (input.GetPointerDown() && base->ContainsScreenPoint(input.PointerPosition())) _held = true;
    if (!_held) return;
    if (!input.GetPointer() || input.GetPointerUp()) {
        LetGo();
        return;
    }
    const Rect area = base->GetScreenRect();
    const float radius = std::min(area.width, area.height) * 0.5f;
    if (radius <= 0) return;
    glm::vec2 direction = (input.PointerPosition() - area.Center()) / radius;
    const float length = glm::length(direction);
    if (length > 1) direction /= length;
    // With radius 100, a pointer 30 pixels right has length 0.3: a dead zone of 0.4 reads it as
    // zero, yet at handle range 1 and scale 2 the knob moves 15 units.
    _direction = length < _deadZone ? glm::vec2(0, 0) : direction;
    // The knob shows where the finger is (within reach), dead zone or not,
    // in the base's own units (the canvas scales them to pixels).
    const float scale = base->GetTransform().GetLossyScale().x;
    if (scale > 0) PlaceKnob(direction * radius * _handleRange / scale);
}

void OnScreenJoystick::LetGo() {
    _held = false;
    _direction = {0, 0};
    PlaceKnob({0, 0});
}

void OnScreenJoystick::PlaceKnob(glm::vec2 canvasOffset) {
    if (RectTransform* knob = _knob.Get()) knob->SetAnchoredPosition(canvasOffset);
}

}  // namespace Engine
