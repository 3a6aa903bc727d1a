#pragma once
// Lets two groups of colliders pass through each other: on creation, when both groups have colliders,
// every collider of _groupA ignores every collider of _groupB (each group still meets itself).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

class IgnoreColliders : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    std::vector<Engine::Ref<Engine::Collider>> _groupA;
    std::vector<Engine::Ref<Engine::Collider>> _groupB;

protected:
    void OnCreate() override;
};
