// ThirdPersonMovement: turning as an angular velocity eased towards a capped step, running along
// the heading (backwards for a joystick pulled down), and the grounded record on release.
#include <gtest/gtest.h>

#include <cmath>

#include "support/MathTestUtil.h"
#include "tests/kit/ThirdPersonRig.h"

namespace {

using Engine::Testing::VecNear;
using KitTesting::ThirdPersonRig;

TEST(ThirdPersonMovementTest, TheJoystickTurnsAndRunsTheBody) {
    // At full sideways push the body aims 5 degrees round and closes 1 - e^(-35 * 0.02) of it in a
    // tick; that many degrees become its spin in radians per second.
    const float fullTurn = 5 * (1 - std::exp(-35 * 0.02f));
    struct Case {
        const char* name;
        glm::vec2 stick;
        float spin;     // about world up, expected
        float forward;  // speed along the body's heading, expected
    };
    const Case cases[] = {
        {"full right turns right", {1, 0}, fullTurn, 0},
        {"full left turns left", {-1, 0}, -fullTurn, 0},
        {"half right turns at half the step", {0.5f, 0}, fullTurn * 0.5f, 0},
        {"full up runs forwards", {0, 1}, 0, 2},
        {"half up", {0, 0.5f}, 0, 1},
        // The arrow ignores the lower half, so there is no turn; the movement reads the joystick
        // itself and runs backwards.
        {"a downward joystick moves backwards", {0, -1}, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThirdPersonRig rig;
        rig.Tick(5);
        rig.PressStick();
        rig.PushStick(c.stick);
        rig.Tick();  // the push seen, now one physics tick acts on it
        EXPECT_NEAR(rig.body->GetAngularVelocity().y, c.spin, 1e-3f);
        const glm::vec3 velocity = rig.body->GetVelocity();
        const glm::vec3 heading = rig.body->GetTransform().Forward();
        EXPECT_NEAR(glm::dot(glm::vec3(velocity.x, 0, velocity.z), heading), c.forward, 1e-3f);
        if (c.spin == 0) {
            EXPECT_TRUE(VecNear(heading, {0, 0, 1}, 1e-5f));
        }
    }
}

TEST(ThirdPersonMovementTest, TurningKeepsTheBodyRunningAlongItsNewHeading) {
    ThirdPersonRig rig;
    rig.Tick(5);
    rig.PressStick();
    rig.PushStick({0.6f, 0.8f}, 60);
    const glm::vec3 heading = rig.body->GetTransform().Forward();
    EXPECT_LT(heading.z, 0.9f) << "it has turned";
    EXPECT_GT(heading.x, 0.0f) << "to the right";
    const glm::vec3 velocity = rig.body->GetVelocity();
    EXPECT_NEAR(glm::dot(glm::vec3(velocity.x, 0, velocity.z), heading), 1.6f, 0.05f);
}

TEST(ThirdPersonMovementTest, ReleaseRecordsWhetherTheBodyWasGroundedAndStopsIt) {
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
        ThirdPersonRig rig(c.start);
        rig.Tick(5);
        rig.PressStick();
        rig.PushStick({0.5f, 1}, 20);
        EXPECT_TRUE(rig.movement->IsEnabled());
        rig.Release();
        EXPECT_FALSE(rig.movement->IsEnabled());
        EXPECT_EQ(rig.movement->IsGrounded(), c.grounded);
        const glm::vec3 velocity = rig.body->GetVelocity();
        EXPECT_EQ(glm::vec2(velocity.x, velocity.z), glm::vec2(0, 0));
        EXPECT_EQ(velocity.y == 0, c.grounded);
        EXPECT_EQ(rig.body->GetAngularVelocity(), glm::vec3(0, 0, 0));
    }
}

}  // namespace
