#pragma once
// What the kit's joystick movements share: the grounded test below a body and the stop on release.
#include <cstdint>

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace BodyStop {

// Where the grounded test starts below the transform (the body's feet are a little lower).
inline constexpr float FeetDepth = 0.9f;

// A line cast from FeetDepth below the transform to FeetDepth + groundedLength below it, against
// the layers of groundedLayer.
[[nodiscard]] bool IsGrounded(const Engine::Transform& transform, float groundedLength,
                              std::uint32_t groundedLayer);

// Stops the body: no spin, no horizontal velocity, and no vertical velocity either unless it is in
// the air (it keeps falling or rising).
void Stop(Engine::Rigidbody& body, bool grounded);

}  // namespace BodyStop
