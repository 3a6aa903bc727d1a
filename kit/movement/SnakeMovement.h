#pragma once
// A keyboard-and-pointer snake. The head (bodyParts[0]) runs forwards at `speed` (doubled while W is
// held), the "Horizontal" axis turns it, and a drag of the pointer shifts it sideways; every
// following part eases after the one before it at the head's height. Q grows a part at the tail.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "kit/input/MouseInputController.h"

class SnakeMovement : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    // The parts, head first; the scene gives the head, AddBodyPart appends.
    std::vector<Engine::Ref<Engine::Transform>> bodyParts;
    // The trailing distance scale, metres.
    float minDistance = 0.25f;
    // Parts on the first frame, head included.
    int beginSize = 0;
    // Metres per second.
    float speed = 1;
    // Degrees per second at full axis.
    float rotationSpeed = 50;
    // The template of a body part.
    Engine::Template bodyprefabs;
    Engine::Ref<MouseInputController> _MouseInputController;

    // Adds a part at the tail's pose, under the snake's object.
    void AddBodyPart();

    // Work values of the last move, for tools: the distance between the last pair and that pair.
    float dis = 0;
    Engine::Ref<Engine::Transform> curBodyPart;
    Engine::Ref<Engine::Transform> PrevBodyPart;

protected:
    void OnFirstFrame() override;
    void OnFrameTick() override;

private:
    void Move();
    void OnPointerMove(const glm::vec3& position);

    glm::vec3 _prev{0, 0, 0};
};
