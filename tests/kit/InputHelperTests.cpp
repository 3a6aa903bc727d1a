// InputHelper and PointerHelper: where the pointer's ray meets a horizontal plane, and whether a
// touch is on the user interface.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/input/InputHelper.h"
#include "kit/input/PointerHelper.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

// Checks both outcomes for one camera and plane: a ray that hits the plane, and a ray parallel to
// it, for which there is no hit to compute.
TEST(InputHelperTest, ThePointersRayMeetsTheHorizontalPlaneAtThePlanesHeight) {
    TestSupport::TestScene test;
    auto& cameraObject = test.scene.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 10, -10});
    cameraObject.GetTransform().SetRotation(Engine::Euler(45, 0, 0));  // looking down at 45 degrees
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    auto& plane = test.scene.CreateObject("Plane").GetTransform();
    plane.SetPosition({7, 2, 7});  // only its height counts

    const Engine::Screen& screen = test.scene.GetScreen();
    // The screen centre makes the ray run along the camera's forward direction. The frame after it
    // lets the input take in the fed position before the helper reads it.
    test.scene.GetInput().FeedMove({screen.width / 2.0f, screen.height / 2.0f});
    test.RunFrame();
    // Through the screen centre: 8 m down along a 45 degree ray, so 8 m ahead.
    EXPECT_TRUE(
        Engine::Testing::VecNear(InputHelper::GetPlaneYIntersection(camera, plane), {0, 2, -2}, 1e-3f));

    // Level with the horizon the ray never meets it: the point on the plane below the camera.
    cameraObject.GetTransform().SetRotation(Engine::Identity());
    // The pointer is still at the screen centre, so the unrotated camera gives a ray with no
    // vertical part. The expected point uses the ray's own origin rather than the camera's
    // position, so it holds wherever along the view the ray starts.
    const Engine::Ray level = camera.ScreenPointToRay(test.scene.GetInput().PointerPosition());
    EXPECT_TRUE(Engine::Testing::VecNear(InputHelper::GetPlaneYIntersection(camera, plane),
                                         {level.origin.x, 2, level.origin.z}, 1e-3f));
}

// Walks one touch through press, drag, return and lift, asking after each frame whether it is over
// an element.
TEST(PointerHelperTest, ATouchIsOverTheInterfaceOnlyWhenThereIsOneOnAnElement) {
    TestSupport::TestScene test;
    Engine::SceneObject& root = test.scene.CreateObject("Canvas");
    Engine::RectTransform::Ensure(root);
    auto& canvas = root.AddComponent<Engine::Canvas>();
    // One canvas unit is one pixel in this mode, so the button's size and the fed pointer
    // positions can be compared directly.
    canvas.SetScaleMode(Engine::Canvas::ScaleMode::ConstantPixelSize);
    Engine::SceneObject& buttonObject = test.scene.CreateObject("Button", &root);
    auto& rect = Engine::RectTransform::Ensure(buttonObject);
    // Anchors and pivot at (0, 0) with a size of 100 make the button cover 0 to 100 on both axes
    // from the canvas corner. (50, 50) and (20, 80) fall inside it, (300, 500) outside.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({100, 100});
    buttonObject.AddComponent<Engine::Image>();
    Engine::Input& input = test.scene.GetInput();

    struct Step {
        const char* name;
        void (*feed)(Engine::Input&);
        bool expected;
    };
    // The steps share one input and build on each other, so their order matters: a FeedMove counts
    // as a drag only because an earlier step pressed. The last step feeds nothing, to show that
    // the touch ends one frame after the release.
    const Step steps[] = {
        {"no touch, even over the button",
         [](Engine::Input& in) {
             in.FeedMove({50, 50});
         },
         false},
        {"a touch on the button",
         [](Engine::Input& in) {
             in.FeedPress({50, 50});
         },
         true},
        {"dragged off it",
         [](Engine::Input& in) {
             in.FeedMove({300, 500});
         },
         false},
        {"back on it",
         [](Engine::Input& in) {
             in.FeedMove({20, 80});
         },
         true},
        {"lifted there: still a touch this frame",
         [](Engine::Input& in) {
             in.FeedRelease({20, 80});
         },
         true},
        {"gone", [](Engine::Input&) {}, false},
    };
    for (const Step& step : steps) {
        step.feed(input);
        test.RunFrame();
        // IsPointerOverInterface takes no scene, so the test's scene has to be the active one
        // during the call.
        Engine::ActiveSceneScope active(test.scene);
        EXPECT_EQ(PointerHelper::IsPointerOverInterface(), step.expected) << step.name;
    }
}

}  // namespace
