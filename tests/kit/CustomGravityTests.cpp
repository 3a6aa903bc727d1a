// CustomGravity: its own force each physics tick, and the pull back into the lane x in [-3, 3] of
// 0.05 x (nearest bound - x) / step, also inside a running scene with the body moving.
#include <gtest/gtest.h>

#include <vector>

#include "kit/physics/CustomGravity.h"
#include "support/MathTestUtil.h"
#include "support/PhysicsTestUtil.h"

namespace {

using PhysicsTesting::Step;

struct GravityFixture : PhysicsTesting::PhysicsFixture {
    CustomGravity& Add(const glm::vec3& at, const glm::vec3& force = {0, 0, 0}) {
        Engine::SceneObject& object = Object("Ball", at);
        Sphere(object, 0.25f);
        body = &Body(object, false, false);
        body->SetDrag(0);
        auto& gravity = object.AddComponent<CustomGravity>();
        gravity.force = force;
        return gravity;
    }
    Engine::Rigidbody* body = nullptr;
};

TEST(CustomGravityTest, PullsABodyOutsideTheLaneBackByAShareOfTheWayEachTick) {
    struct Case {
        const char* name;
        float x;
        float expectedVelocityX;  // after one tick from rest
    };
    const std::vector<Case> cases = {
        {"right of the lane", 3.5f, 0.05f * (3 - 3.5f) / Step},
        {"far left", -7, 0.05f * (-3 + 7.0f) / Step},
        {"inside", 2.9f, 0},
        {"on the bound", 3, 0},
        {"on the left bound", -3, 0},
    };
    for (const Case& c : cases) {
        GravityFixture fixture;
        CustomGravity& gravity = fixture.Add({c.x, 1, 0});
        fixture.Tick();
        EXPECT_EQ(gravity.Body(), fixture.body);
        EXPECT_NEAR(fixture.body->GetVelocity().x, c.expectedVelocityX, 1e-4f) << c.name;
    }
}

TEST(CustomGravityTest, KeepsPullingUntilTheBodyIsBackInTheLaneAndAddsItsForce) {
    GravityFixture fixture;
    CustomGravity& gravity = fixture.Add({3.5f, 1, 0}, {0, -9.81f, 0});
    float previousX = 3.5f;
    int ticks = 0;
    // Each tick adds -1.25 m/s while outside (from 3.5: x after the steps 3.475, 3.425, ...).
    while (fixture.body->GetPosition().x > 3 && ticks < 50) {
        const float x = fixture.body->GetPosition().x;
        const float before = fixture.body->GetVelocity().x;
        fixture.Tick();
        EXPECT_NEAR(fixture.body->GetVelocity().x - before, 0.05f * (3 - x) / Step, 1e-3f)
            << "tick " << ticks;
        EXPECT_LT(fixture.body->GetPosition().x, previousX);
        previousX = fixture.body->GetPosition().x;
        ++ticks;
    }
    EXPECT_LT(ticks, 10);
    // Inside the lane nothing more is added sideways; the custom gravity keeps acting downwards.
    const float sideways = fixture.body->GetVelocity().x;
    const float falling = fixture.body->GetVelocity().y;
    fixture.Tick();
    EXPECT_FLOAT_EQ(fixture.body->GetVelocity().x, sideways);
    EXPECT_NEAR(fixture.body->GetVelocity().y - falling, -9.81f * Step, 1e-3f);

    gravity.SetYGravity(-1);
    EXPECT_EQ(gravity.force, glm::vec3(0, -1, 0));
}

TEST(CustomGravityTest, KeepRigidbodyInLevelBoundsClampsThePositionAtOnce) {
    struct Case {
        glm::vec3 from, expected;
    };
    const std::vector<Case> cases = {
        {{5, 6, 2}, {3, 4.5f, 2}},
        {{-4, -1, -9}, {-3, 0, -9}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        GravityFixture fixture;
        CustomGravity& gravity = fixture.Add(c.from);
        fixture.Tick();  // created
        fixture.body->SetPosition(c.from);
        gravity.KeepRigidbodyInLevelBounds();
        EXPECT_TRUE(Engine::Testing::VecNear(fixture.body->GetPosition(), c.expected));
    }
}

}  // namespace
