#pragma once
// An oriented box set on an object: each of its orientation, centre and size comes from the object
// (its world rotation, world position and local scale) or from the fields here. UpdateOBB() runs on
// creation; call it again after changing the fields or moving the object.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "kit/physics/OrientedBoundingBox.h"

class OrientedBoundingBoxBehavior : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    bool _orientationFromGO = true;
    // Degrees, used when _orientationFromGO is off.
    glm::vec3 _eulerOrientation{0, 0, 0};
    bool _centerFromGO = true;
    glm::vec3 _center{0, 0, 0};
    bool _sizeFromGO = true;
    glm::vec3 _size{1, 1, 1};
    // The editor draws the box; nothing is drawn in a build.
    bool _drawGizmos = false;

    OrientedBoundingBox _orientedBoundingBox;

    [[nodiscard]] const OrientedBoundingBox& GetOBB() const { return _orientedBoundingBox; }
    void UpdateOBB();

protected:
    void OnCreate() override { UpdateOBB(); }
};
