#pragma once
// Turns its object steadily about an axis of its own: each frame by
// -(_rotationAnglePerSecond * speedFactor * frame time) degrees, so a positive speed turns it
// counter-clockwise seen from the axis's tip (about up: forward turns towards the left).
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class Rotator : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    float _rotationAnglePerSecond = 1;
    // Scales the speed (0 stops it); a script may change it at any time.
    float speedFactor = 1;
    // In the object's local space.
    glm::vec3 _axis{0, 1, 0};

protected:
    void OnFrameTick() override;
};
