/*
 * The line test and the velocity reset behind a joystick release. Stop makes no test of its own,
 * so the caller passes in the grounded result.
 */
#include "kit/movement/BodyStop.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace BodyStop {

bool IsGrounded(const Engine::Transform& transform, float groundedLength, std::uint32_t groundedLayer) {
    const glm::vec3 position = transform.GetPosition();
    // With a groundedLength of 0.3 the line runs from 0.9 to 1.2 below the position, straight down
    // the world axis however the body is tilted.
    const glm::vec3 from = position + Engine::Down() * FeetDepth;
    const glm::vec3 to = position + Engine::Down() * (FeetDepth + groundedLength);
    Engine::RaycastHit hit;
    return transform.GetScene().GetSystem<Engine::PhysicsWorld>().Linecast(from, to, hit, groundedLayer);
}

void Stop(Engine::Rigidbody& body, bool grounded) {
    const float vertical = grounded ? 0.0f : body.GetVelocity().y;
    body.SetVelocity({0, vertical, 0});
    body.SetAngularVelocity({0, 0, 0});
}

}  // namespace BodyStop
