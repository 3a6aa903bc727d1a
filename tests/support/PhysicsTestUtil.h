/*
 * Builds small physics scenes and turns the notifications their objects receive into lines of text
 * that a test can compare. The fixture owns the scene and borrows its physics world; its helpers
 * create objects and attach colliders, bodies and probes to them. Ticking runs the frame loop,
 * during which the probes append to one shared log in the order they are notified, and taking the
 * log empties it for the next stretch of ticks.
 */
#pragma once
// Scene building and event recording shared by the physics tests.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestScene.h"

namespace PhysicsTesting {

// One physics tick per frame: frames of exactly the fixed step.
inline constexpr float Step = 0.02f;

// Writes "<step> <object> <event> <other object>" for every notification its object receives.
struct EventProbe : Engine::Component {
    // Both pointers are borrowed and null until Probe sets them; Write dereferences them
    // unchecked, so set them before the first notification.
    std::vector<std::string>* log = nullptr;
    Engine::PhysicsWorld* world = nullptr;

    // With a step count of 3, a probe on "Ball" hitting "Floor" logs "3 Ball hit Floor".
    void Write(const char* what, const Engine::Collider& other) {
        log->push_back(std::to_string(world->GetStepCount()) + " " + GetSceneObject().GetName() + " " + what +
                       " " + other.GetSceneObject().GetName());
    }
    void OnTriggerEnter(Engine::Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Engine::Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Engine::Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(const Engine::Collision& collision) override { Write("hit", *collision.collider); }
};

class PhysicsFixture {
public:
    PhysicsFixture() : world(test.scene.GetSystem<Engine::PhysicsWorld>()) {}

    // Passes Step explicitly because the scene's default frame of 1/60 s is shorter than a 0.02 s
    // tick, so some frames would run no physics step.
    void Tick(int count = 1) { test.RunFrames(count, Step); }

    Engine::SceneObject& Object(const std::string& name, const glm::vec3& position,
                                Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject& object = test.scene.CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        return object;
    }
    Engine::BoxCollider& Box(Engine::SceneObject& object, const glm::vec3& size = glm::vec3(1.0f)) {
        auto& box = object.AddComponent<Engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }
    Engine::SphereCollider& Sphere(Engine::SceneObject& object, float radius, bool trigger = false) {
        auto& sphere = object.AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(radius);
        sphere.SetTrigger(trigger);
        return sphere;
    }
    Engine::Rigidbody& Body(Engine::SceneObject& object, bool kinematic = false, bool gravity = true) {
        auto& body = object.AddComponent<Engine::Rigidbody>();
        body.SetKinematic(kinematic);
        body.SetUseGravity(gravity);
        return body;
    }
    EventProbe& Probe(Engine::SceneObject& object) {
        auto& probe = object.AddComponent<EventProbe>();
        probe.log = &log;
        probe.world = &world;
        return probe;
    }
    // Everything logged since the last Take.
    std::vector<std::string> Take() {
        // Swapping empties log in place, so the probes' pointers to it stay valid.
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // Must stay declared before world, which is initialised from this scene.
    TestSupport::TestScene test;
    Engine::PhysicsWorld& world;
    std::vector<std::string> log;
};

}  // namespace PhysicsTesting
