// OrbitCamera: placement about the focus, manual turns (and their wrap), and the realignment behind
// a moving focus once alignDelay has passed.
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "kit/camera/OrbitCamera.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Key;
using Engine::Testing::SameRotation;
using Engine::Testing::VecNear;

struct OrbitRig {
    explicit OrbitRig(glm::vec2 angles = {45, 0}) {
        Engine::ConstructionScope batch(test.scene);
        focus = &test.scene.CreateObject("Focus").GetTransform();
        focus->SetPosition({10, 0, 10});
        orbit = &test.scene.CreateObject("Camera").AddComponent<OrbitCamera>();
        orbit->focus = *focus;
        orbit->orbitAngles = angles;
        orbit->focusRadius = 0;  // the focus point is the focus
    }
    [[nodiscard]] float Yaw() const { return orbit->orbitAngles.y; }
    void Hold(Key key, int frames) {
        test.scene.GetInput().FeedKeyDown(key);
        test.RunFrames(frames);
        test.scene.GetInput().FeedKeyUp(key);
        test.RunFrame();
    }
    // Moves the focus by `step` every frame for `frames` frames.
    void MoveFocus(const glm::vec3& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            focus->SetPosition(focus->GetPosition() + step);
            test.RunFrame();
        }
    }
    TestSupport::TestScene test;
    Engine::Transform* focus = nullptr;
    OrbitCamera* orbit = nullptr;
};

TEST(OrbitCameraTest, GetAngleIsTheHeadingOfADirection) {
    EXPECT_NEAR(OrbitCamera::GetAngle({0, 1}), 0, 1e-4f);
    EXPECT_NEAR(OrbitCamera::GetAngle({1, 0}), 90, 1e-4f);
    EXPECT_NEAR(OrbitCamera::GetAngle({0, -1}), 180, 1e-4f);
    EXPECT_NEAR(OrbitCamera::GetAngle({-1, 0}), 270, 1e-4f);
    EXPECT_NEAR(OrbitCamera::GetAngle(Engine::Normalized(glm::vec2(-1, 1))), 315, 1e-3f);
}

TEST(OrbitCameraTest, SitsDistanceBehindTheFocusAndKeepsStillWithoutInput) {
    OrbitRig rig({30, 90});
    rig.test.RunSeconds(8);  // past the align delay, but the focus never moves
    const glm::quat rotation = Engine::Euler(30, 90, 0);
    EXPECT_TRUE(SameRotation(rig.orbit->GetTransform().GetRotation(), rotation));
    EXPECT_TRUE(VecNear(rig.orbit->GetTransform().GetPosition(),
                        glm::vec3(10, 0, 10) - rotation * Engine::Forward() * 5.0f));
    EXPECT_EQ(rig.orbit->orbitAngles, glm::vec2(30, 90));
}

TEST(OrbitCameraTest, ManualTurnsWrapTheYawAndClampThePitch) {
    struct Case {
        const char* name;
        glm::vec2 start;
        float rotationSpeed;  // degrees a second; at 1/60 s a frame, 120 turns 2 degrees a frame
        Key key;
        int frames;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {"a yaw of 359 and 2 degrees of input become 1", {20, 359}, 120, Key::D, 1, {20, 1}},
        {"the right arrow the same", {20, 359}, 120, Key::Right, 1, {20, 1}},
        {"below 0 wraps up", {20, 1}, 90, Key::A, 2, {20, 358}},
        {"pitch up to its limit", {50, 10}, 90, Key::W, 20, {60, 10}},
        {"pitch down to its limit", {0, 10}, 90, Key::S, 40, {-30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitRig rig(c.start);
        rig.orbit->rotationSpeed = c.rotationSpeed;
        rig.test.RunFrame();
        rig.Hold(c.key, c.frames);
        EXPECT_NEAR(rig.orbit->orbitAngles.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(rig.Yaw(), c.expected.y, 1e-3f);
        EXPECT_TRUE(SameRotation(rig.orbit->GetTransform().GetRotation(),
                                 Engine::Euler(c.expected.x, c.expected.y, 0)));
    }
}

TEST(OrbitCameraTest, AfterTheDelayAMovingFocusTurnsTheYawBehindIt) {
    OrbitRig rig({30, 0});
    rig.Hold(Key::D, 1);  // a manual turn now: 1.5 degrees
    const float afterTurn = rig.Yaw();
    rig.MoveFocus({0.5f, 0, 0}, 60);  // one second of running along +x: still inside the delay
    EXPECT_NEAR(rig.Yaw(), afterTurn, 1e-4f);
    rig.test.RunSeconds(4);
    rig.MoveFocus({0.5f, 0, 0}, 120);
    EXPECT_GT(rig.Yaw(), afterTurn + 30) << "swinging round towards 90";
    rig.MoveFocus({0.5f, 0, 0}, 600);
    EXPECT_NEAR(rig.Yaw(), 90, 0.5f);
}

TEST(OrbitCameraTest, RealignsSlowlyWhenNearlyAlignedOrNearlyOpposite) {
    struct Case {
        const char* name;
        float yaw;       // the focus runs along +x: a heading of 90
        float expected;  // the yaw after one frame of movement
    };
    // A 0.5 m step a frame is far above the frame time squared, so the full step is 90 / 60 = 1.5
    // degrees, scaled by delta / 45 within 45 degrees of the heading or of its opposite.
    const Case cases[] = {
        {"far from both", 0, 1.5f},
        {"10 degrees short", 80, 80 + 1.5f * 10 / 45},
        {"10 degrees past", 100, 100 - 1.5f * 10 / 45},
        {"nearly opposite", 260, 260 - 1.5f * 10 / 45},
        {"aligned", 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitRig rig({30, c.yaw});
        rig.test.RunSeconds(6);
        rig.MoveFocus({0.5f, 0, 0}, 1);
        EXPECT_NEAR(rig.Yaw(), c.expected, 1e-3f);
    }
}

TEST(OrbitCameraTest, TheFocusPointLagsInsideItsRadiusAndDriftsBack) {
    OrbitRig rig;
    rig.orbit->focusRadius = 1;
    rig.test.RunFrame();
    rig.focus->SetPosition({13, 0, 10});  // a 3 m jump
    rig.test.RunFrame();
    EXPECT_NEAR(glm::distance(rig.orbit->FocusPoint(), glm::vec3(13, 0, 10)), 1.0f, 1e-3f);
    rig.test.RunSeconds(10);
    EXPECT_LT(glm::distance(rig.orbit->FocusPoint(), glm::vec3(13, 0, 10)), 0.01f);
}

}  // namespace
