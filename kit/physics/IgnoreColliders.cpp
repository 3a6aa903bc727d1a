/*
 * Registers the pairs across both groups with the physics world once, on creation, so colliders
 * put into the lists afterwards are not covered.
 */
#include "kit/physics/IgnoreColliders.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

void IgnoreColliders::OnCreate() {
    if (_groupA.empty() || _groupB.empty()) return;
    Engine::PhysicsWorld& physics = GetScene().GetSystem<Engine::PhysicsWorld>();
    for (const auto& a : _groupA) {
        for (const auto& b : _groupB) {
            // An unset reference skips only its own pairs.
            if (a && b) physics.IgnoreCollision(*a.Get(), *b.Get());
        }
    }
}
