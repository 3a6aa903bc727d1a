#pragma once
// Puts a group of bodies back where they started (a tumbled stack, a knocked-over set): on creation
// it records the local pose of every body under its object (its own included, inactive ones too);
// Reset() stops each of them and restores that pose.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class RigidbodyResetter : public Engine::Component {
public:
    // Zeroes each body's velocity and angular velocity and puts it back at its start pose.
    void Reset();

    // Taken on creation, index-aligned.
    std::vector<Engine::Ref<Engine::Rigidbody>> _bodies;
    std::vector<glm::quat> _localRotations;
    std::vector<glm::vec3> _localPositions;

protected:
    void OnCreate() override;
};
