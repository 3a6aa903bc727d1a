/*
 * Drives a stick from a controller's events: subscriptions made on creation lead to handlers that
 * update position, arrow and direction, then re-raise the event. Derived classes supply the arrow
 * and the yaw.
 */
#include "kit/input/VirtualJoystickControl.h"

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"

namespace {

// Arrows this short have no direction.
constexpr float SmallestArrow = 0.00001f;

glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    // Returning zero avoids dividing by a zero length, which would put NaN into the base and
    // direction.
    return length > SmallestArrow ? v / length : glm::vec3(0, 0, 0);
}

}  // namespace

void VirtualJoystickControl::OnCreate() {
    AbstractInputController* input = _inputController.Get();
    if (!input) return;
    input->MouseTapEvent.Subscribe(*this, [this](glm::vec3 position) { OnTap(position); });
    input->MouseMoveEvent.Subscribe(*this, [this](glm::vec3 position) { OnMove(position); });
    input->MouseReleaseEvent.Subscribe(*this, [this](glm::vec3 position) { OnRelease(position); });
}

float VirtualJoystickControl::DistanceFactor() const {
    return _maxDistance > 0 ? glm::length(_arrowVector) / _maxDistance : 0.0f;
}

bool VirtualJoystickControl::HasMoved() const {
    return glm::dot(_arrowVector, _arrowVector) > _minDistance * _minDistance;
}

void VirtualJoystickControl::ResetJoystick(const glm::vec3& position) {
    _currentPosition = position;
    _direction = {0, 0, 0};
    // The arrow must be zero before the re-centring, otherwise the base would land _maxDistance
    // away from the finger.
    _arrowVector = {0, 0, 0};
    ReCenter();
}

void VirtualJoystickControl::ReCenter() {
    // With a zero arrow the base comes to the finger; otherwise it is pulled along the arrow so the
    // finger is exactly _maxDistance away, and the arrow is that long.
    const glm::vec3 along = Unit(_arrowVector);
    _basePosition = _currentPosition - along * _maxDistance;
    _arrowVector = along * _maxDistance;
}

void VirtualJoystickControl::OnTap(const glm::vec3& position) {
    ResetJoystick(position);
    MouseTapEvent.Raise(position);
}

void VirtualJoystickControl::OnRelease(const glm::vec3& position) {
    ResetJoystick(position);
    MouseReleaseEvent.Raise(position);
}

void VirtualJoystickControl::OnMove(const glm::vec3& position) {
    _currentPosition = position;
    _arrowVector = ArrowFor(position);
    _direction = Engine::AngleAxis(SteeringYaw(), Engine::Up()) * Unit(_arrowVector);
    // In JoystickControl, with the base at x 0, a reach of 1.25 and the finger at x 2, the base
    // moves to 0.75 and the arrow shrinks to 1.25. The direction set above stays valid, as only
    // the arrow's length changes.
    if (glm::length(_arrowVector) > _maxDistance) ReCenter();
    MouseMoveEvent.Raise(position);
}
