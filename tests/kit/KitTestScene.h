#pragma once
// The kit's test rig: a main camera 20 m above the ground looking straight down (screen right is
// world +x, screen up is world +z), so the mouse input controller's space matches the ground plane,
// a ground box, capsule bodies standing on it, and a finger that presses, drags and lets go at
// controller-space positions. Frames last one physics step, so every frame runs one physics tick.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "kit/input/MouseInputController.h"
#include "support/PhysicsTestUtil.h"

namespace KitTesting {

using PhysicsTesting::Step;

struct KitScene : PhysicsTesting::PhysicsFixture {
    KitScene() {
        Engine::SceneObject& cameraObject = Object("Main Camera", {0, 20, 0});
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetRotation(Engine::Euler(90, 0, 0));
        camera = &cameraObject.AddComponent<Engine::Camera>();

        Engine::SceneObject& ground = Object("Ground", {0, -0.5f, 0});
        ground.SetLayer(Engine::Layers::Ground);
        // Frictionless, so a pushed body glides instead of tipping over its feet.
        Box(ground, {200, 1, 200}).SetFriction(0);
    }

    // The input controller, on its own object, switched on.
    MouseInputController& AddInput(bool enabled = true) {
        input = &test.scene.CreateObject("Input").AddComponent<MouseInputController>();
        input->IsInputEnabled = enabled;
        return *input;
    }

    // A 2 m upright capsule (it turns about y only) standing on the ground with its centre at `at`
    // (feet 1 m below it).
    Engine::Rigidbody& AddBody(const glm::vec3& at = {0, 1, 0}) {
        Engine::SceneObject& object = Object("Body", at);
        object.SetLayer(Engine::Layers::Player);
        auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
        capsule.SetHeight(2);
        capsule.SetFriction(0);
        auto& body = Body(object);
        body.SetAngularDrag(0);
        body.SetFreezeRotation(true, false, true);
        return body;
    }

    // The screen pixel whose controller-space position is `at` (its y ignored).
    [[nodiscard]] glm::vec2 ScreenAt(const glm::vec3& at) const {
        const glm::vec3 world =
            camera->GetTransform().TransformPoint({at.x, at.z, MouseInputController::PlaneDistance});
        return glm::vec2(camera->WorldToScreenPoint(world));
    }

    // The finger, each step followed by one frame.
    void Press(const glm::vec3& at) {
        test.scene.GetInput().FeedPress(ScreenAt(at));
        Tick();
    }
    void DragTo(const glm::vec3& at, int frames = 1) {
        test.scene.GetInput().FeedMove(ScreenAt(at));
        Tick(frames);
    }
    void Release() {
        test.scene.GetInput().FeedRelease(test.scene.GetInput().PointerPosition());
        Tick();
    }

    Engine::Camera* camera = nullptr;
    MouseInputController* input = nullptr;
};

}  // namespace KitTesting
