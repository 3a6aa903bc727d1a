#pragma once
// The base of the kit's input controllers: turns the player's pointer into three events carrying
// a position in the controller's own space (a camera-relative plane; see MouseInputController).
// While IsInputEnabled is false it raises nothing, so every control and movement built on it is
// still.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AbstractInputController : public Engine::Component {
public:
    // The pointer went down, moved while held, went up.
    Engine::Event<glm::vec3> MouseTapEvent;
    Engine::Event<glm::vec3> MouseMoveEvent;
    Engine::Event<glm::vec3> MouseReleaseEvent;

    // Off until the scene switches it on.
    bool IsInputEnabled = false;

    // Puts the controller back to its starting state; nothing here.
    virtual void Reset() {}

protected:
    // Raise the events (only while the input is enabled).
    void OnTap(const glm::vec3& position);
    void OnMove(const glm::vec3& position);
    void OnRelease(const glm::vec3& position);
};
