// RigidbodyResetter: a stack knocked over is put back, at rest, at its start poses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Rotation.h"
#include "kit/physics/RigidbodyResetter.h"
#include "support/MathTestUtil.h"
#include "support/PhysicsTestUtil.h"

namespace {

TEST(RigidbodyResetterTest, PutsATumbledStackBackAtRest) {
    PhysicsTesting::PhysicsFixture fixture;
    Engine::SceneObject& ground = fixture.Object("Ground", {0, -0.5f, 0});
    fixture.Box(ground, {20, 1, 20});
    Engine::SceneObject& stack = fixture.Object("Stack", {2, 0, 0});
    std::vector<Engine::Rigidbody*> boxes;
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject& box = fixture.Object("Box", {2, 0.5f + i, 0}, &stack);
        fixture.Box(box);
        boxes.push_back(&fixture.Body(box));
    }
    auto& resetter = stack.AddComponent<RigidbodyResetter>();
    fixture.Tick();
    ASSERT_EQ(resetter._bodies.size(), 3u);

    // Knock it over and let it tumble.
    boxes[2]->AddForce({6, 0, 2}, Engine::ForceMode::VelocityChange);
    boxes[1]->AddTorque({0, 0, -8}, Engine::ForceMode::VelocityChange);
    fixture.Tick(40);
    ASSERT_GT(glm::length(boxes[2]->GetPosition() - glm::vec3(2, 2.5f, 0)), 0.5f);

    resetter.Reset();
    for (int i = 0; i < 3; ++i) {
        Engine::Rigidbody& box = *boxes[static_cast<size_t>(i)];
        EXPECT_TRUE(Engine::Testing::VecNear(box.GetTransform().GetLocalPosition(), {0, 0.5f + i, 0})) << i;
        EXPECT_TRUE(Engine::Testing::SameRotation(box.GetTransform().GetLocalRotation(), Engine::Identity()))
            << i;
        EXPECT_TRUE(Engine::Testing::VecNear(box.GetVelocity(), {0, 0, 0}));
        EXPECT_TRUE(Engine::Testing::VecNear(box.GetAngularVelocity(), {0, 0, 0}));
    }
    // The bodies take the restored poses at the next step and the stack stands again.
    fixture.Tick(30);
    EXPECT_TRUE(Engine::Testing::VecNear(boxes[2]->GetPosition(), {2, 2.5f, 0}, 0.05f));

    // A body destroyed since creation is skipped.
    fixture.test.scene.Destroy(boxes[0]->GetSceneObject());
    fixture.Tick();
    resetter.Reset();
}

}  // namespace
