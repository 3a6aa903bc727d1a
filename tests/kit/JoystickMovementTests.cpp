// JoystickMovement: on while the finger is down, turning only for a real push, running at the
// curve of the reach, and stopping on release (but still falling in the air).
#include <gtest/gtest.h>

#include "kit/input/JoystickControl.h"
#include "kit/movement/JoystickMovement.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Testing::VecNear;
using KitTesting::KitScene;

struct MovementRig : KitScene {
    explicit MovementRig(const glm::vec3& bodyAt = {0, 1, 0}) {
        Engine::ConstructionScope batch(test.scene);
        AddInput();
        control = &test.scene.CreateObject("Control").AddComponent<JoystickControl>();
        control->_inputController = *input;
        body = &AddBody(bodyAt);
        movement = &body->GetSceneObject().AddComponent<JoystickMovement>();
        movement->_joystickControl = *control;
    }
    [[nodiscard]] glm::vec3 Position() const { return body->GetPosition(); }
    [[nodiscard]] glm::vec3 Heading() const { return body->GetTransform().Forward(); }

    JoystickControl* control = nullptr;
    Engine::Rigidbody* body = nullptr;
    JoystickMovement* movement = nullptr;
};

TEST(JoystickMovementTest, OffUntilTheFingerIsDown) {
    MovementRig rig;
    EXPECT_FALSE(rig.movement->IsEnabled());
    rig.Press({0, 0, 0});
    EXPECT_TRUE(rig.movement->IsEnabled());
    rig.Release();
    EXPECT_FALSE(rig.movement->IsEnabled());
}

TEST(JoystickMovementTest, RunsAtTheCurveOfTheReachAndTurnsOnlyForARealPush) {
    struct Case {
        const char* name;
        glm::vec3 push;
        float speed;  // expected, m/s
        bool turns;
    };
    const Case cases[] = {
        // 0.05 of 1.25 is a reach of 0.04: 0.08 m/s along +x, but HasMoved is false.
        {"a small stick moves without turning", {0.05f, 0, 0}, 0.08f, false},
        {"half reach", {0.625f, 0, 0}, 1.0f, true},
        {"full reach", {1.25f, 0, 0}, 2.0f, true},
        {"past full reach", {4, 0, 0}, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovementRig rig;
        rig.Tick(10);  // settled on the ground
        rig.Press({0, 0, 0});
        rig.DragTo(c.push, 30);
        const glm::vec3 velocity = rig.body->GetVelocity();
        EXPECT_NEAR(velocity.x, c.speed, 1e-3f);
        EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
        if (c.turns) {
            EXPECT_TRUE(VecNear(rig.Heading(), {1, 0, 0}, 1e-2f));
        } else {
            EXPECT_TRUE(VecNear(rig.Heading(), {0, 0, 1}, 1e-4f));
        }
    }
}

TEST(JoystickMovementTest, TurnsAFifthOfTheWayEachTick) {
    MovementRig rig;
    rig.Press({0, 0, 0});
    rig.test.scene.GetInput().FeedMove(rig.ScreenAt({1, 0, 0}));
    rig.Tick();  // the move is seen by this frame's frame tick
    rig.Tick();  // and turns the body in the next physics tick
    EXPECT_NEAR(Engine::SignedAngle(Engine::Forward(), rig.Heading(), Engine::Up()), 90 * 0.2f, 0.5f);
}

TEST(JoystickMovementTest, ReleaseStopsOnTheGroundAndKeepsFallingInTheAir) {
    struct Case {
        const char* name;
        glm::vec3 start;
        bool grounded;
    };
    const Case cases[] = {
        {"on the ground", {0, 1, 0}, true},
        {"in the air", {0, 30, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovementRig rig(c.start);
        rig.Tick(5);
        rig.Press({0, 0, 0});
        rig.DragTo({1.25f, 0, 0}, 20);
        EXPECT_NEAR(rig.body->GetVelocity().x, 2.0f, 1e-3f);
        rig.Release();  // the frame's physics tick runs first, then the release stops the body
        const glm::vec3 velocity = rig.body->GetVelocity();
        EXPECT_EQ(velocity.x, 0.0f);
        EXPECT_EQ(velocity.z, 0.0f);
        if (c.grounded) {
            EXPECT_EQ(velocity.y, 0.0f);
        } else {
            EXPECT_LT(velocity.y, -4.0f) << "still falling after half a second in the air";
        }
        EXPECT_EQ(rig.body->GetAngularVelocity(), glm::vec3(0, 0, 0));
        EXPECT_FALSE(rig.movement->IsEnabled());
        // Off now: the next ticks leave the horizontal velocity alone.
        rig.body->SetVelocity({1, rig.body->GetVelocity().y, 0});
        rig.Tick(3);
        EXPECT_NEAR(rig.body->GetVelocity().x, 1.0f, 1e-3f);
    }
}

TEST(JoystickMovementTest, TheGroundedTestReachesAShortWayBelowTheFeet) {
    struct Case {
        const char* name;
        float feetAboveGround;
        bool grounded;
    };
    const Case cases[] = {
        {"standing", 0, true},
        {"0.15 m up", 0.15f, true},  // the test ends 1.2 m below the centre, 0.2 m below these feet
        {"0.25 m up", 0.25f, false},
        {"high up", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovementRig rig({0, 1 + c.feetAboveGround, 0});
        rig.body->SetUseGravity(false);
        rig.Tick();
        EXPECT_EQ(rig.movement->IsGrounded(), c.grounded);
    }
}

}  // namespace
