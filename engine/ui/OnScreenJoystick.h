#pragma once
// OnScreenJoystick: a thumb stick drawn on the screen. Its object's rectangle is the base; a child
// rectangle, the knob, follows the pointer inside it. A press that starts on the base takes the
// stick until the pointer goes up; meanwhile the direction is the pointer's offset from the base's
// centre over the base's radius (half its smaller side), at most length 1, so each component lies
// in -1..1 (x right, y up). Released, the direction is zero and the knob back in the centre.
//
// It reads the pointer early in the frame (ExecutionOrder), so gameplay frame ticks of the same
// frame see this frame's direction.
//
//   SceneObject& base = ...;                      // a RectTransform and an Image under a Canvas
//   auto& stick = base.AddComponent<OnScreenJoystick>();
//   stick.SetKnob(&knobRect);                     // anchored at the base's centre
//   ... stick.GetDirection()
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class OnScreenJoystick : public Component {
public:
    static constexpr int Order = -1000;
    [[nodiscard]] int ExecutionOrder() const override { return Order; }

    // The knob's rectangle (its anchors at the base's centre); nullptr: no knob is moved.
    [[nodiscard]] RectTransform* GetKnob() const { return _knob.Get(); }
    void SetKnob(RectTransform* knob) { _knob = knob; }
    // How far the knob travels from the centre, as a fraction of the base's radius.
    [[nodiscard]] float GetHandleRange() const { return _handleRange; }
    void SetHandleRange(float range) { _handleRange = range < 0 ? 0 : range; }
    // Directions shorter than this read as zero (0..1).
    [[nodiscard]] float GetDeadZone() const { return _deadZone; }
    void SetDeadZone(float deadZone);

    // This frame's direction: x right, y up, length at most 1.
    [[nodiscard]] glm::vec2 GetDirection() const { return _direction; }
    [[nodiscard]] float Horizontal() const { return _direction.x; }
    [[nodiscard]] float Vertical() const { return _direction.y; }
    // The pointer holds the stick.
    [[nodiscard]] bool IsHeld() const { return _held; }

protected:
    void OnFrameTick() override;
    void OnDisable() override { LetGo(); }

private:
    void LetGo();
    void PlaceKnob(glm::vec2 canvasOffset);

    Ref<RectTransform> _knob;
    float _handleRange = 1.0f;
    float _deadZone = 0.0f;
    glm::vec2 _direction{0, 0};
    bool _held = false;
};

}  // namespace Engine
