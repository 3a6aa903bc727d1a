// IgnoreColliders: every pair across the two groups passes through, pairs inside a group still meet,
// and an empty group ignores nothing.
#include <gtest/gtest.h>

#include "kit/physics/IgnoreColliders.h"
#include "support/PhysicsTestUtil.h"

namespace {

// Asks the physics world directly about the four cross pairs and one pair inside each group. No
// tick is run, so the pairs have to be registered by the time the batch scope closes.
TEST(IgnoreCollidersTest, IgnoresEveryPairAcrossTheGroupsOnly) {
    PhysicsTesting::PhysicsFixture fixture;
    Engine::BoxCollider& a1 = fixture.Box(fixture.Object("A1", {0, 0, 0}));
    Engine::BoxCollider& a2 = fixture.Box(fixture.Object("A2", {5, 0, 0}));
    Engine::BoxCollider& b1 = fixture.Box(fixture.Object("B1", {10, 0, 0}));
    Engine::BoxCollider& b2 = fixture.Box(fixture.Object("B2", {15, 0, 0}));
    {
        Engine::ConstructionScope batch(fixture.test.scene);  // fields set before its creation
        auto& ignore = fixture.test.scene.CreateObject("Ignore").AddComponent<IgnoreColliders>();
        ignore._groupA = {a1, a2};
        ignore._groupB = {b1, b2};
    }
    for (auto* a : {&a1, &a2}) {
        for (auto* b : {&b1, &b2}) EXPECT_TRUE(fixture.world.GetIgnoreCollision(*a, *b));
    }
    EXPECT_FALSE(fixture.world.GetIgnoreCollision(a1, a2));
    EXPECT_FALSE(fixture.world.GetIgnoreCollision(b1, b2));
}

TEST(IgnoreCollidersTest, AnEmptyGroupIgnoresNothing) {
    PhysicsTesting::PhysicsFixture fixture;
    Engine::BoxCollider& a = fixture.Box(fixture.Object("A", {0, 0, 0}));
    Engine::BoxCollider& b = fixture.Box(fixture.Object("B", {3, 0, 0}));
    Engine::SceneObject& holder = fixture.test.scene.CreateObject("Ignore");
    // Inactive while the component is added and group A is filled, so it starts up with its fields
    // in place, as the batch scope ensures in the test above. Group B is left empty on purpose.
    holder.SetActive(false);
    auto& ignore = holder.AddComponent<IgnoreColliders>();
    ignore._groupA = {a};
    holder.SetActive(true);
    // Gives the component a full tick to act; without it, a false result could merely mean that it
    // had not run yet.
    fixture.Tick();
    EXPECT_FALSE(fixture.world.GetIgnoreCollision(a, b));
}

}  // namespace
