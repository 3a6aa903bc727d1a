// VideoHandController: the hand glides after the pointer at its depth in front of the camera, and a
// tap tips it and pops its circle, a release undoes both.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/presentation/VideoHandController.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Testing::VecNear;

struct HandFixture : KitTesting::KitScene {
    HandFixture() {
        AddInput();
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& hand = Object("Hand", {0, 0, 0});
        view = &Object("View", {0, 0, 0}, &hand).GetTransform();
        circle = &Object("Circle", {0, 0, 0}, &hand).GetTransform();
        circle->SetLocalScale({0, 0, 0});
        controller = &hand.AddComponent<VideoHandController>();
        controller->_abstractInputController = *input;
        controller->_view = *view;
        controller->_viewCircle = *circle;
    }
    Engine::Transform* view = nullptr;
    Engine::Transform* circle = nullptr;
    VideoHandController* controller = nullptr;
};

TEST(VideoHandControllerTest, GlidesToThePointAtItsDepthUnderThePointer) {
    HandFixture fixture;
    const Engine::Screen& screen = fixture.test.scene.GetScreen();
    const glm::vec2 pointer{screen.width * 0.75f, screen.height * 0.25f};
    fixture.test.scene.GetInput().FeedMove(pointer);
    const glm::vec3 goal = fixture.camera->ScreenToWorldPoint({pointer, 5});
    fixture.Tick();
    const Engine::Transform& hand = fixture.controller->GetTransform();
    const float firstStep = glm::length(hand.GetPosition());
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, glm::length(goal) * 0.5f);  // damped, not a jump
    fixture.Tick(100);                               // 2 s: ten smoothing times
    EXPECT_TRUE(VecNear(hand.GetPosition(), goal, 1e-3f));
    EXPECT_NEAR(goal.y, 15, 1e-3f);  // 5 m below the camera at 20 m
}

TEST(VideoHandControllerTest, ATapTipsTheHandAndShowsTheCircleUntilTheRelease) {
    HandFixture fixture;
    fixture.Tick();
    fixture.Press({0, 0, 0});
    fixture.Tick(10);  // the 0.2 s animation and some
    EXPECT_TRUE(Engine::Testing::SameRotation(fixture.view->GetLocalRotation(), Engine::Euler(30, 0, 0)));
    EXPECT_TRUE(VecNear(fixture.circle->GetLocalScale(), glm::vec3(0.058f), 1e-5f));
    fixture.Release();
    fixture.Tick(3);  // part way back
    EXPECT_GT(fixture.circle->GetLocalScale().x, 0.0f);
    fixture.Tick(10);
    EXPECT_TRUE(Engine::Testing::SameRotation(fixture.view->GetLocalRotation(), Engine::Identity()));
    EXPECT_TRUE(VecNear(fixture.circle->GetLocalScale(), {0, 0, 0}, 1e-5f));

    // A release straight after a tap takes over from the unfinished tap.
    fixture.Press({0, 0, 0});
    fixture.Release();
    fixture.Tick(15);
    EXPECT_TRUE(VecNear(fixture.circle->GetLocalScale(), {0, 0, 0}, 1e-5f));
}

}  // namespace
