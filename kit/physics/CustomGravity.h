#pragma once
// Gravity of its own for a body (switch the body's gravity off), and a lane it is pulled back into:
// every physics tick it adds `force` in `forceMode`, then, while the body is left or right of the
// lane x in [-3, 3], a velocity change along world right of 0.05 * (nearest bound - x) / step, so it
// drifts back over a few ticks instead of hitting a wall.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class CustomGravity : public Engine::Component {
public:
    static constexpr float LaneMinX = -3;
    static constexpr float LaneMaxX = 3;
    // KeepRigidbodyInLevelBounds's heights.
    static constexpr float LevelMinY = 0;
    static constexpr float LevelMaxY = 4.5f;
    // Share of the way back into the lane asked of each physics tick.
    static constexpr float LaneReturnShare = 0.05f;

    // Editor fields, set by the scene wiring
    glm::vec3 force{0, -9.81f, 0};
    Engine::ForceMode forceMode = Engine::ForceMode::Acceleration;

    // The body on the same object, taken on creation (nullptr without one).
    [[nodiscard]] Engine::Rigidbody* Body() const { return _body.Get(); }
    void SetYGravity(float yGravity) { force.y = yGravity; }
    // Puts the body inside x in [-3, 3] and y in [0, 4.5] at once.
    void KeepRigidbodyInLevelBounds();

    Engine::Ref<Engine::Rigidbody> _body;

protected:
    void OnCreate() override;
    void OnPhysicsTick() override;
};
