// MouseInputController: one event a frame from the pointer, in camera space; nothing while the
// input is off, for the controller and for everything built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/input/JoystickControl.h"
#include "kit/input/SlideControl.h"
#include "kit/movement/JoystickMovement.h"
#include "kit/movement/SlideMovement.h"
#include "kit/movement/SnakeMovement.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Testing::VecNear;
using KitTesting::KitScene;

// "tap x,z", "move x,z", "release x,z" for every event the controller raised.
struct EventLog {
    // The subscribed lambdas hold this log's address, so the log must stay where it was built for
    // as long as the controller can raise events.
    explicit EventLog(AbstractInputController& input) {
        const auto add = [this](const char* what) {
            return [this, what](glm::vec3 p) {
                // Each coordinate is rounded to a whole number, which keeps small conversion
                // errors out of the text: 1.9998 is logged as 2. The height is dropped, so a wrong
                // y would not show here.
                lines.push_back(std::string(what) + " " + std::to_string(std::lround(p.x)) + "," +
                                std::to_string(std::lround(p.z)));
            };
        };
        // All three events append to one list, so the order between different kinds of event is
        // kept and can be compared.
        input.MouseTapEvent.Subscribe(add("tap"));
        input.MouseMoveEvent.Subscribe(add("move"));
        input.MouseReleaseEvent.Subscribe(add("release"));
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        // The swap leaves the log empty, so the next call returns just the events raised since
        // this one.
        taken.swap(lines);
        return taken;
    }
    std::vector<std::string> lines;
};

// The drag lasts two frames at one target and yields two identical moves, so a move is raised for
// a held pointer even when its position has not changed. With the tap and the release that makes
// four events in all.
TEST(MouseInputControllerTest, RaisesAtMostOneEventAFrameInCameraSpace) {
    KitScene kit;
    EventLog log(kit.AddInput());
    kit.Press({2, 0, 3});
    kit.DragTo({4, 0, -1}, 2);
    kit.Release();
    kit.Tick();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"tap 2,3", "move 4,-1", "move 4,-1", "release 4,-1"}));
}

TEST(MouseInputControllerTest, APressAndReleaseSeenInOneFrameStillEndsWithARelease) {
    KitScene kit;
    EventLog log(kit.AddInput());
    Engine::Input& input = kit.test.scene.GetInput();
    // Both changes are fed straight to the input with no frame between them, so the controller
    // meets a press and a release at the same tick.
    input.FeedPress(kit.ScreenAt({1, 0, 1}));
    input.FeedRelease(kit.ScreenAt({1, 0, 1}));
    kit.Tick();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"tap 1,1"}));
    // The release was held back by the one-event limit and comes out now. Two frames are run but
    // one release is expected, so the second frame also proves that it is not repeated.
    kit.Tick(2);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"release 1,1"}));
}

TEST(MouseInputControllerTest, ConvertsThroughThePlaneTwentyMetresInFront) {
    KitScene kit;
    MouseInputController& input = kit.AddInput();
    const Engine::Screen& screen = kit.test.scene.GetScreen();
    const glm::vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
    // The result is measured from the point where the view axis meets the plane, so the middle of
    // the screen gives zero on all three axes, not a depth of 20.
    EXPECT_TRUE(VecNear(input.ConvertMousePositionToCameraSpace(centre), {0, 0, 0}, 1e-3f));
    // A tilted camera: the plane is still 20 m along its view, read in its own axes.
    kit.camera->GetTransform().SetPositionAndRotation({5, 2, -7}, Engine::Euler(30, 40, 0));
    const glm::vec3 atRightEdge =
        input.ConvertMousePositionToCameraSpace({static_cast<float>(screen.width), centre.y});
    // Half the plane's height is 20 x tan(30 degrees), about 11.55, which corresponds to a
    // vertical field of view of 60 degrees. The aspect turns it into half the width: an aspect of
    // 0.5 would give about 5.77. The camera's position and tilt do not enter, because the result
    // is in its own axes.
    const float halfWidth = 20 * std::tan(30 * Engine::Deg2Rad) * kit.camera->GetAspect();
    EXPECT_TRUE(VecNear(atRightEdge, {halfWidth, 0, 0}, 1e-3f));
}

TEST(MouseInputControllerTest, ForcedReleaseAndReset) {
    KitScene kit;
    MouseInputController& input = kit.AddInput();
    EventLog log(input);
    kit.Press({1, 0, 0});
    // The pointer is still held here, so the release comes from the call itself and carries the
    // last position.
    input.ForcedRelease();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"tap 1,0", "release 1,0"}));
    // Reset turns the input off. From then on a drag, a forced release and a real release must all
    // stay silent, which the single empty log at the end covers.
    input.Reset();
    EXPECT_FALSE(input.IsInputEnabled);
    kit.DragTo({3, 0, 0});
    input.ForcedRelease();
    kit.Release();
    EXPECT_TRUE(log.Take().empty());
}

// Each rig is built on a controller whose input is off; a drag must change nothing in it.
TEST(MouseInputControllerTest, WithTheInputOffNothingBuiltOnItReacts) {
    struct Rig {
        // The outer function builds the rig and the function it returns is called later, as often
        // as needed. That reader refers to objects owned by the scene, so it may be used only
        // while its KitScene is alive.
        const char* name;
        // Builds the rig and returns a reading of its state.
        std::function<std::function<std::string()>(KitScene&)> build;
    };
    const auto position = [](const Engine::Transform& t) { return Engine::Testing::Format(t.GetPosition()); };
    const Rig rigs[] = {
        {"joystick control and movement",
         [position](KitScene& kit) -> std::function<std::string()> {
             // The scope lasts until the builder returns, so the references assigned below are in
             // place before the scene runs its first tick.
             Engine::ConstructionScope batch(kit.test.scene);
             Engine::Rigidbody& body = kit.AddBody();
             auto& control = kit.test.scene.CreateObject("Control").AddComponent<JoystickControl>();
             control._inputController = *kit.input;
             auto& movement = body.GetSceneObject().AddComponent<JoystickMovement>();
             movement._joystickControl = control;
             // The reading joins the arrow, the enabled state and the body's position in one
             // string, so a change in any of them breaks the comparison.
             return [&control, &movement, &body, position] {
                 return Engine::Testing::Format(control.ArrowVector()) +
                        (movement.IsEnabled() ? " on " : " off ") + position(body.GetTransform());
             };
         }},
        {"slide control and movement",
         [position](KitScene& kit) -> std::function<std::string()> {
             Engine::ConstructionScope batch(kit.test.scene);
             Engine::Rigidbody& body = kit.AddBody();
             auto& control = kit.test.scene.CreateObject("Control").AddComponent<SlideControl>();
             control._inputController = *kit.input;
             auto& movement = body.GetSceneObject().AddComponent<SlideMovement>();
             movement._slideControl = control;
             return [&movement, &body, position] {
                 return std::string(movement.ShouldMove() ? "moving " : "still ") +
                        position(body.GetTransform());
             };
         }},
        {"snake head",
         [position](KitScene& kit) -> std::function<std::string()> {
             Engine::ConstructionScope batch(kit.test.scene);
             auto& snake = kit.test.scene.CreateObject("Snake").AddComponent<SnakeMovement>();
             Engine::SceneObject& head = kit.test.scene.CreateObject("Head", &snake.GetSceneObject());
             snake.bodyParts.emplace_back(head.GetTransform());
             snake.speed = 0;
             snake._MouseInputController = *kit.input;
             return [&head, position] { return position(head.GetTransform()); };
         }},
    };
    for (const Rig& rig : rigs) {
        SCOPED_TRACE(rig.name);
        KitScene kit;
        // The controller has to exist before the rig is built, because the builders dereference
        // kit.input. Passing false leaves its input off.
        kit.AddInput(false);
        const auto read = rig.build(kit);
        // The reference reading is taken after five frames, so changes made while the rig starts
        // up are not mistaken for a reaction to the drag.
        kit.Tick(5);
        const std::string before = read();
        kit.Press({0, 0, 0});
        kit.DragTo({3, 0, 2}, 10);
        // The state is compared while the pointer is still held and again after the release, so a
        // reaction that undoes itself on release is caught as well.
        EXPECT_EQ(read(), before);
        kit.Release();
        EXPECT_EQ(read(), before);
    }
}

}  // namespace
