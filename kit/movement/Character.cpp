/*
 * Arrow-key driving split over two ticks, with _useRigidbody choosing which of them acts: the
 * frame tick moves and turns the transform, the physics tick works on the body fetched on the
 * first frame. Both read the flag on each call, so it can change while running. Left and right are
 * read by the frame tick alone.
 */
#include "kit/movement/Character.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"

using Engine::Key;

void Character::OnFirstFrame() {
    _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
}

void Character::OnFrameTick() {
    if (_useRigidbody) return;
    const Engine::Input& input = GetScene().GetInput();
    const float deltaTime = GetScene().GetTime().DeltaTime();
    Engine::Transform& transform = GetTransform();
    if (input.GetKey(Key::Up)) transform.Translate(transform.Forward() * (_moveSpeed * deltaTime));
    if (input.GetKey(Key::Down)) transform.Translate(-transform.Forward() * (_moveSpeed * deltaTime));
    if (input.GetKey(Key::Right)) {
        // The turn stands on the left of the product, so it is about world up even when the object
        // is tilted.
        transform.SetRotation(Engine::AngleAxis(_rotateSpeed * deltaTime, Engine::Up()) *
                              transform.GetRotation());
    }
    if (input.GetKey(Key::Left)) {
        transform.SetRotation(Engine::AngleAxis(_rotateSpeed * deltaTime, Engine::Down()) *
                              transform.GetRotation());
    }
}

void Character::OnPhysicsTick() {
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!_useRigidbody || !body) return;
    const Engine::Input& input = GetScene().GetInput();
    const float deltaTime = GetScene().GetTime().DeltaTime();
    const glm::vec3 forward = GetTransform().Forward();
    if (input.GetKey(Key::Up)) {
        // The velocity gap divided by the tick time is the acceleration that would close it in one
        // tick: from rest, with _moveSpeed 5 and 0.02 s, 5 / 0.02 = 250. Up wins when both arrows
        // are held.
        body->AddForce((forward * _moveSpeed - body->GetVelocity()) / deltaTime);
    } else if (input.GetKey(Key::Down)) {
        body->AddForce((-forward * _moveSpeed - body->GetVelocity()) / deltaTime);
    } else {
        body->SetVelocity({0, 0, 0});
    }
}
