/*
 * Steers the head from keys and pointer events and lets the other parts follow as a chain. Pointer
 * events shift the head as they arrive; Move runs on the frame tick, head first, then each part
 * from index 1 after its predecessor, which has already taken its own step. AddBodyPart extends
 * the list at its end, both for the starting length and for Q.
 */
#include "kit/movement/SnakeMovement.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/math/Rotation.h"

void SnakeMovement::OnFirstFrame() {
    if (MouseInputController* input = _MouseInputController.Get()) {
        input->MouseMoveEvent.Subscribe(*this, [this](glm::vec3 position) { OnPointerMove(position); });
        // A new touch starts from where it lands, so the head does not jump by the distance
        // between the last touch's end and this one's start.
        input->MouseTapEvent.Subscribe(*this, [this](glm::vec3 position) { _prev = position; });
    }
    // The head counts as one, so a beginSize of 5 adds four parts, and 0 or 1 adds none. Each
    // copies the pose of the current tail, so the new parts start stacked on one spot and spread
    // out as the snake moves.
    for (int i = 0; i < beginSize - 1; ++i) AddBodyPart();
}

void SnakeMovement::AddBodyPart() {
    if (bodyParts.empty() || !bodyParts.back() || !bodyprefabs) return;
    const Engine::Transform& tail = *bodyParts.back();
    Engine::SceneObject& part = GetScene().Instantiate(bodyprefabs, &GetSceneObject());
    part.GetTransform().SetPositionAndRotation(tail.GetPosition(), tail.GetRotation());
    bodyParts.emplace_back(part.GetTransform());
}

void SnakeMovement::OnPointerMove(const glm::vec3& position) {
    if (!bodyParts.empty() && bodyParts[0]) {
        Engine::Transform& head = *bodyParts[0];
        glm::vec3 at = head.GetPosition();
        // The head moves against the pointer's x, one for one: a pointer going from 2 to 2.5
        // lowers the head's x by 0.5.
        at.x += _prev.x - position.x;
        head.SetPosition(at);
    }
    // Stored even when there is no head, so that movement is not applied later in one jump.
    _prev = position;
}

void SnakeMovement::OnFrameTick() {
    Move();
    if (GetScene().GetInput().GetKeyDown(Engine::Key::Q)) AddBodyPart();
}

void SnakeMovement::Move() {
    if (bodyParts.empty() || !bodyParts[0]) return;
    const Engine::Input& input = GetScene().GetInput();
    const Engine::Time& time = GetScene().GetTime();
    Engine::Transform& head = *bodyParts[0];

    // The doubling is for the head alone; the followers' share below uses plain speed.
    const float currentSpeed = input.GetKey(Engine::Key::W) ? speed * 2 : speed;
    head.Translate(head.Forward() * (currentSpeed * time.SmoothDeltaTime()));
    const float turn = input.GetAxis(Engine::Input::HorizontalAxis);
    if (turn != 0) {
        head.SetRotation(Engine::AngleAxis(rotationSpeed * time.DeltaTime() * turn, Engine::Up()) *
                         head.GetRotation());
    }

    for (size_t i = 1; i < bodyParts.size(); ++i) {
        curBodyPart = bodyParts[i];
        PrevBodyPart = bodyParts[i - 1];
        Engine::Transform* current = curBodyPart.Get();
        const Engine::Transform* previous = PrevBodyPart.Get();
        // A missing part holds up two links: its own and that of the part after it, which has
        // nothing to follow.
        if (!current || !previous) continue;
        dis = glm::distance(previous->GetPosition(), current->GetPosition());
        glm::vec3 goal = previous->GetPosition();
        goal.y = head.GetPosition().y;
        // The share grows with the gap, so parts far behind catch up faster: at speed 1, 0.02 s
        // and minDistance 0.25, a gap of 0.5 gives 0.04. The cap of 0.5 stops a long frame or a
        // wide gap from carrying a part onto or past its goal.
        const float share = std::min(speed * time.DeltaTime() * (dis / minDistance), 0.5f);
        current->SetPosition(Engine::Slerp(current->GetPosition(), goal, share));
        current->SetRotation(Engine::Slerp(current->GetRotation(), previous->GetRotation(), share));
    }
}
