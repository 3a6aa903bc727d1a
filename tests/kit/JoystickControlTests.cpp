// JoystickControl: the stick's base, arrow, reach and steering direction through a drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input/JoystickControl.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Testing::VecNear;
using KitTesting::KitScene;

// Adds a JoystickControl to the kit scene and logs the names of its events in the order they are
// raised. The subscriptions capture this, so a rig must stay where it was built.
struct JoystickRig : KitScene {
    explicit JoystickRig(float cameraYaw = 0) {
        // Replaces the rotation set by KitScene: still looking straight down, but with the top of
        // the screen turned by cameraYaw.
        camera->GetTransform().SetRotation(Engine::Euler(90, cameraYaw, 0));
        // The input controller and the subscriptions are in place before the control is created at
        // the end of this scope.
        Engine::ConstructionScope batch(test.scene);
        AddInput();
        control = &test.scene.CreateObject("Control").AddComponent<JoystickControl>();
        control->_inputController = *input;
        control->MouseTapEvent.Subscribe([this](glm::vec3) { events.push_back("tap"); });
        control->MouseMoveEvent.Subscribe([this](glm::vec3) { events.push_back("move"); });
        control->MouseReleaseEvent.Subscribe([this](glm::vec3) { events.push_back("release"); });
    }
    JoystickControl* control = nullptr;
    std::vector<std::string> events;
};

TEST(JoystickControlTest, ADragSetsTheArrowAndDragsTheBaseAlongPastTheReach) {
    struct Step {
        const char* name;
        glm::vec3 finger;  // controller space
        glm::vec3 base;
        glm::vec3 arrow;
        float distanceFactor;
        bool hasMoved;
    };
    // Each step starts from the base the previous one left, with a reach of 1.25. At finger x = 3
    // the arrow is cut to 1.25 and the base follows to 3 - 1.25 = 1.75. The next finger position,
    // (1.25, 0, 0.5), is then (-0.5, 0, 0.5) from that base, and 0.7071 / 1.25 = 0.5657.
    const Step steps[] = {
        {"a twitch", {0.05f, 0, 0}, {0, 0, 0}, {0.05f, 0, 0}, 0.04f, false},
        {"within reach", {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, 0.8f, true},
        {"exactly at the reach", {0.75f, 0, 1}, {0, 0, 0}, {0.75f, 0, 1}, 1.0f, true},
        {"past the reach drags the base", {3, 0, 0}, {1.75f, 0, 0}, {1.25f, 0, 0}, 1.0f, true},
        {"back from the dragged base", {1.25f, 0, 0.5f}, {1.75f, 0, 0}, {-0.5f, 0, 0.5f}, 0.5657f, true},
        {"far the other way", {-10, 0, 0}, {-8.75f, 0, 0}, {-1.25f, 0, 0}, 1.0f, true},
    };
    JoystickRig rig;
    rig.Press({0, 0, 0});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        rig.DragTo(step.finger);
        EXPECT_TRUE(VecNear(rig.control->BasePosition(), step.base, 2e-3f));
        EXPECT_TRUE(VecNear(rig.control->ArrowVector(), step.arrow, 2e-3f));
        EXPECT_NEAR(rig.control->DistanceFactor(), step.distanceFactor, 2e-3f);
        EXPECT_EQ(rig.control->HasMoved(), step.hasMoved);
        // The direction has unit length whatever the reach, even for the twitch that leaves
        // HasMoved false.
        EXPECT_TRUE(VecNear(rig.control->Direction(), Engine::Normalized(step.arrow), 2e-3f));
    }
    rig.Release();
    EXPECT_EQ(rig.control->ArrowVector(), glm::vec3(0, 0, 0));
    EXPECT_EQ(rig.control->Direction(), glm::vec3(0, 0, 0));
    EXPECT_TRUE(VecNear(rig.control->BasePosition(), {-10, 0, 0}, 2e-3f));  // re-centred on the finger
    EXPECT_EQ(rig.events.front(), "tap");
    EXPECT_EQ(rig.events.back(), "release");
    // One tap, one release and one move for each of the six steps: neither the press nor the
    // release raises a move of its own.
    EXPECT_EQ(rig.events.size(), 2 + std::size(steps));
}

// ScreenAt goes through the camera's transform, so the same push is the same drag on the screen at
// every yaw, and only the world direction differs.
TEST(JoystickControlTest, TheDirectionTurnsWithTheCamerasYaw) {
    struct Case {
        float yaw;
        glm::vec3 push;      // the finger's drag, controller space
        glm::vec3 expected;  // world direction
    };
    const Case cases[] = {
        {0, {0, 0, 1}, {0, 0, 1}},
        {90, {0, 0, 1}, {1, 0, 0}},  // the camera faces +x: pushing up the screen runs along +x
        {180, {1, 0, 0}, {-1, 0, 0}},
        {-90, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        JoystickRig rig(c.yaw);
        rig.Press({0, 0, 0});
        rig.DragTo(c.push);
        EXPECT_TRUE(VecNear(rig.control->Direction(), c.expected, 2e-3f));
    }
}

// Resets in the middle of a drag, to a point away from the finger, so the base can only have come
// from the argument.
TEST(JoystickControlTest, ResetJoystickRecentresWithoutRaising) {
    JoystickRig rig;
    rig.Press({0, 0, 0});
    rig.DragTo({1, 0, 0});
    // Drops the tap and move logged by the press and the drag, leaving only what the reset itself
    // might raise.
    rig.events.clear();
    rig.control->ResetJoystick({5, 0, 5});
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.control->BasePosition(), glm::vec3(5, 0, 5));
    EXPECT_EQ(rig.control->ArrowVector(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(rig.control->HasMoved());
}

}  // namespace
