#pragma once
// The virtual joystick shared by JoystickControl and ThirdPersonControl: it listens to an input
// controller and keeps a stick whose base sits where the finger went down. A tap or release
// re-centres the stick on the finger; a move sets the arrow from the base to the finger (or from an
// on-screen joystick, ThirdPersonControl), turns it into a world steering direction by a yaw, and,
// when the finger goes farther than _maxDistance, drags the base along so the finger stays exactly
// _maxDistance away. Each event is re-raised after the stick is updated.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kit/input/AbstractInputController.h"

class VirtualJoystickControl : public Engine::Component {
public:
    Engine::Event<glm::vec3> MouseTapEvent;
    Engine::Event<glm::vec3> MouseMoveEvent;
    Engine::Event<glm::vec3> MouseReleaseEvent;

    // Editor fields, set by the scene wiring
    Engine::Ref<AbstractInputController> _inputController;
    // The arrow's longest length, in controller units.
    float _maxDistance = 1.25f;
    // An arrow longer than this counts as a move of the stick.
    float _minDistance = 0.1f;

    // The unit steering direction in world space (zero while the stick is centred).
    [[nodiscard]] glm::vec3 Direction() const { return _direction; }
    // The stick's displacement from its base, in controller space (y is 0).
    [[nodiscard]] glm::vec3 ArrowVector() const { return _arrowVector; }
    // |arrow| / _maxDistance: 0 centred, 1 at full reach.
    [[nodiscard]] float DistanceFactor() const;
    // The arrow is longer than _minDistance.
    [[nodiscard]] bool HasMoved() const;
    [[nodiscard]] glm::vec3 BasePosition() const { return _basePosition; }
    [[nodiscard]] glm::vec3 CurrentPosition() const { return _currentPosition; }

    // Re-centres the stick at a controller-space position without raising anything.
    void ResetJoystick(const glm::vec3& position);

protected:
    void OnCreate() override;
    // The arrow for a move to `position` (which is already the current position).
    [[nodiscard]] virtual glm::vec3 ArrowFor(const glm::vec3& position) const = 0;
    // The yaw in degrees that turns the arrow into a world direction.
    [[nodiscard]] virtual float SteeringYaw() const = 0;

private:
    void OnTap(const glm::vec3& position);
    void OnMove(const glm::vec3& position);
    void OnRelease(const glm::vec3& position);
    void ReCenter();

    glm::vec3 _arrowVector{0, 0, 0};
    glm::vec3 _direction{0, 0, 0};
    glm::vec3 _basePosition{0, 0, 0};
    glm::vec3 _currentPosition{0, 0, 0};
};
