// ThirdPersonControl: the arrow from the on-screen joystick's upper half, the raw joystick for the
// movement, and nothing while the input is off.
#include <gtest/gtest.h>

#include "support/MathTestUtil.h"
#include "tests/kit/ThirdPersonRig.h"

namespace {

using Engine::Testing::VecNear;
using KitTesting::ThirdPersonRig;

// Checks how the control turns a push of the on-screen joystick into an arrow, a heading-relative
// direction and two flags. Each test builds its own rig and presses the stick at its centre before
// pushing it, since a push only moves a finger that is already down. Gravity, speed or the whole
// movement is switched off where the body's own motion would disturb the reading.
TEST(ThirdPersonControlTest, TheArrowIgnoresTheLowerHalfButUIJoystickDirectionDoesNot) {
    struct Case {
        const char* name;
        glm::vec2 stick;
        glm::vec3 arrow;
        bool hasMoved;
        bool upwards;
    };
    // The arrow is the stick times 1.25, with y going to z and a negative y read as 0, so (0.6,
    // -0.6) gives (0.75, 0, 0). An arrow about 0.09 long does not count as moved, while a y of
    // exactly 0 still counts as upwards.
    const Case cases[] = {
        {"full up", {0, 1}, {0, 0, 1.25f}, true, true},
        {"full down counts as centred", {0, -1}, {0, 0, 0}, false, false},
        {"down and right keeps the sideways part", {0.6f, -0.6f}, {0.75f, 0, 0}, true, false},
        {"a twitch up and right", {0.05f, 0.05f}, {0.0625f, 0, 0.0625f}, false, true},
        {"level", {-1, 0}, {-1.25f, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThirdPersonRig rig;
        rig.body->SetUseGravity(false);
        rig.movement->_speed = 0;  // the control alone
        rig.PressStick();
        rig.PushStick(c.stick);
        EXPECT_TRUE(VecNear(rig.control->ArrowVector(), c.arrow, 1e-3f));
        EXPECT_EQ(rig.control->HasMoved(), c.hasMoved);
        EXPECT_EQ(rig.control->JoystickUpwards(), c.upwards);
        EXPECT_TRUE(VecNear(rig.control->UIJoystickDirection(), {c.stick.x, c.stick.y, 0}, 1e-3f));
    }
}

TEST(ThirdPersonControlTest, SteersByItsOwnTransformsYaw) {
    ThirdPersonRig rig;
    rig.body->SetUseGravity(false);
    rig.movement->SetEnabled(false);
    rig.movement->_thirdPersonControl = nullptr;  // keep the body's heading as set
    rig.body->GetTransform().SetRotation(Engine::Euler(0, 90, 0));
    rig.PressStick();
    rig.PushStick({0, 1});
    // A yaw of 90 degrees carries the stick's "up" from +z to +x.
    EXPECT_TRUE(VecNear(rig.control->Direction(), {1, 0, 0}, 1e-3f));
}

TEST(ThirdPersonControlTest, WithTheInputOffTheJoystickReadsZeroAndNothingMoves) {
    ThirdPersonRig rig({0, 1, 0}, false);
    rig.Tick(5);
    // Taken after five ticks with gravity on, so that settling onto the ground is not mistaken for
    // steering.
    const glm::vec3 start = rig.body->GetPosition();
    rig.PressStick();
    rig.PushStick({0.7f, 0.7f}, 20);
    EXPECT_NEAR(rig.joystick->Horizontal(), 0.7f, 1e-3f) << "the on-screen joystick itself still follows";
    EXPECT_EQ(rig.control->UIJoystickDirection(), glm::vec3(0, 0, 0));
    EXPECT_EQ(rig.control->ArrowVector(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(rig.movement->IsEnabled());
    EXPECT_TRUE(VecNear(rig.body->GetPosition(), start, 1e-4f));
    EXPECT_TRUE(VecNear(rig.body->GetTransform().Forward(), {0, 0, 1}, 1e-5f));
}

}  // namespace
