// Camera projections: handedness (+x right, +y up, +z ahead), agreement with the matrices the
// backend draws with, round trips, rays, and the main camera lookup.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Geometry.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Camera;
using Engine::Testing::VecNear;

// Checks the projections of a camera against hand-computed points, its own matrices and its own
// inverses. The fixture builds a fresh scene for each test, with a 540 by 960 screen and one
// camera tagged MainCamera, left at its default pose until a test moves it. Members are
// initialised in declaration order, so the scene must stay declared ahead of the object made in
// it, and that object ahead of its camera. The constructor body runs after them, which lets it tag
// the object. Screen centre is therefore (270, 480), the number that recurs in the tests.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        test.scene.GetScreen() = {540, 960};
        cameraObject.SetTag("MainCamera");
    }

    TestSupport::TestScene test;
    Engine::SceneObject& cameraObject = test.scene.CreateObject("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
};

TEST_F(CameraTest, SeesPlusXOnTheRightAndPlusYUp) {
    struct Case {
        glm::vec3 world;
        int side;  // -1 left / below centre, 0 on it, +1 right / above
        int height;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 0},  {{2, 0, 10}, +1, 0},  {{-2, 0, 10}, -1, 0},
        {{0, 2, 10}, 0, +1}, {{0, -2, 10}, 0, -1}, {{3, 3, 10}, +1, +1},
    };
    for (bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        for (const Case& c : cases) {
            const glm::vec3 screen = camera.WorldToScreenPoint(c.world);
            SCOPED_TRACE(Engine::Testing::Format(c.world) + (orthographic ? " ortho" : " perspective"));
            // Subtracting the two comparisons gives a sign, with half a pixel of slack either side
            // of the centre: x = 270 gives 0 - 0 = 0, x = 300 gives 1 - 0 = 1, x = 200 gives 0 - 1
            // = -1.
            EXPECT_EQ((screen.x > 270.5f) - (screen.x < 269.5f), c.side);
            EXPECT_EQ((screen.y > 480.5f) - (screen.y < 479.5f), c.height);
            EXPECT_FLOAT_EQ(screen.z, 10.0f);
        }
    }
}

TEST_F(CameraTest, ProjectsByFieldOfViewAndAspect) {
    // A point on the top edge of a 90 degree view, and one on the right edge.
    camera.SetFieldOfView(90);
    // The field of view is vertical: at depth 10 the half height is 10 * tan(45) = 10, so y = 10
    // is the top edge. The half width is that times the aspect, 10 * 0.5625 = 5.625.
    EXPECT_TRUE(VecNear(camera.WorldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10.0f}));
    EXPECT_TRUE(VecNear(camera.WorldToViewportPoint({10 * camera.GetAspect(), 0, 10}), {1.0f, 0.5f, 10.0f}));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 540.0f / 960.0f);

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    // The orthographic size is half the view's height, so y = 5 is the top edge at depth 30 as at
    // any other depth.
    EXPECT_TRUE(VecNear(camera.WorldToViewportPoint({0, 5, 30}), {0.5f, 1.0f, 30.0f}));
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    cameraObject.GetTransform().SetPosition({3, 8, -12});
    cameraObject.GetTransform().SetEulerAngles({30, -20, 5});
    // Each point has to lie ahead of the posed camera and between its clip planes, or the depth
    // checks below fail.
    const glm::vec3 points[] = {{0, 0, 0}, {4, 1, 6}, {-3, 2, 20}, {10, -4, 50}};
    for (bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
        for (const glm::vec3& point : points) {
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
            // The divide by w brings perspective points into the -1 to 1 cube; the * 0.5 + 0.5
            // below then maps that to the viewport's 0 to 1, so -1 becomes 0 and 0 becomes 0.5.
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            const glm::vec3 viewport = camera.WorldToViewportPoint(point);
            SCOPED_TRACE(Engine::Testing::Format(point));
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
            EXPECT_GT(ndc.z, -1.0f);  // inside the depth range: not clipped away
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST_F(CameraTest, ViewportAndWorldRoundTrip) {
    cameraObject.GetTransform().SetPosition({0, 11, -10});
    cameraObject.GetTransform().SetEulerAngles({40, 10, 0});
    const glm::vec3 viewports[] = {
        {0.5f, 0.5f, 5}, {0, 0, 1}, {1, 1, 30}, {0.2f, 0.9f, 12}, {0.7f, 0.1f, 100}};
    for (bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        for (const glm::vec3& viewport : viewports) {
            SCOPED_TRACE(Engine::Testing::Format(viewport));
            // The z of a viewport point is its depth, which is what makes the projection
            // reversible: x and y alone would only name a ray.
            const glm::vec3 world = camera.ViewportToWorldPoint(viewport);
            EXPECT_TRUE(VecNear(camera.WorldToViewportPoint(world), viewport, 1e-3f));
            // Screen pixels go the same way.
            const glm::vec3 screen = camera.ViewportToScreenPoint(viewport);
            EXPECT_TRUE(VecNear(camera.ScreenToWorldPoint(screen), world, 1e-3f));
            // The tolerance is wider here because pixels are viewport units scaled by 540 and 960,
            // and rounding errors grow with them.
            EXPECT_TRUE(VecNear(camera.WorldToScreenPoint(world), screen, 1e-2f));
        }
    }
}

TEST_F(CameraTest, DepthIsDistanceAlongTheViewDirection) {
    cameraObject.GetTransform().SetPosition({0, 0, 0});
    cameraObject.GetTransform().SetEulerAngles({0, 90, 0});  // looking along +x
    EXPECT_FLOAT_EQ(camera.WorldToViewportPoint({7, 0, 0}).z, 7.0f);
    // Behind the camera: negative depth (the x, y come out mirrored).
    const glm::vec3 behind = camera.WorldToViewportPoint({-7, 1, 0});
    EXPECT_FLOAT_EQ(behind.z, -7.0f);
    // The point is above the camera, yet dividing by a negative depth flips it below the middle of
    // the view.
    EXPECT_LT(behind.y, 0.5f);
    // In the camera's own plane: finite, not NaN.
    const glm::vec3 beside = camera.WorldToViewportPoint({0, 1, 0});
    // Here the depth is zero, or a rounding error away from it, so a plain perspective divide
    // could give infinity or NaN.
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
}

TEST_F(CameraTest, RayThroughTheCentreIsTheForwardDirection) {
    cameraObject.GetTransform().SetPosition({1, 2, 3});
    cameraObject.GetTransform().SetEulerAngles({25, 60, 0});
    for (bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        const Engine::Ray ray = camera.ScreenPointToRay({270, 480});
        EXPECT_TRUE(VecNear(ray.direction, cameraObject.GetTransform().Forward()));
        // Rays start on the near plane and not at the camera's position, so distances along them
        // are measured from there.
        EXPECT_NEAR(camera.WorldToViewportPoint(ray.origin).z, camera.GetNearClipPlane(), 1e-4f);
    }
}

TEST_F(CameraTest, RayThroughAScreenPointMeetsTheGroundWhereItProjects) {
    // The race camera's framing: above and behind, looking down at the track.
    cameraObject.GetTransform().SetPosition({0, 10, -10});
    cameraObject.GetTransform().SetEulerAngles({45, 0, 0});
    const Engine::Plane ground(Engine::Up(), glm::vec3(0.0f));

    float enter = 0;
    const Engine::Ray centre = camera.ScreenPointToRay({270, 480});
    ASSERT_TRUE(ground.Raycast(centre, enter));
    // The camera is 10 up and 10 back, pitched down 45 degrees, so its centre line drops 10 while
    // going 10 forward and lands on the origin.
    EXPECT_TRUE(VecNear(centre.GetPoint(enter), {0, 0, 0}, 1e-3f));

    // The taps cover both signs of each comparison below: (400, 300) is right and low, (100, 700)
    // left and high, and (540, 0) is the bottom right corner.
    const glm::vec2 taps[] = {{400, 300}, {100, 700}, {540, 0}};
    for (const glm::vec2& tap : taps) {
        const Engine::Ray ray = camera.ScreenPointToRay(tap);
        ASSERT_TRUE(ground.Raycast(ray, enter));
        const glm::vec3 hit = ray.GetPoint(enter);
        const glm::vec3 back = camera.WorldToScreenPoint(hit);
        EXPECT_NEAR(back.x, tap.x, 1e-2f);
        EXPECT_NEAR(back.y, tap.y, 1e-2f);
        // Right of centre lands right of the track's middle; higher on screen lands further ahead.
        EXPECT_EQ(hit.x > 0, tap.x > 270);
        EXPECT_EQ(hit.z > 0, tap.y > 480);
    }
    // Tilted up so the top of the screen shows sky: that ray never meets the ground.
    cameraObject.GetTransform().SetEulerAngles({20, 0, 0});
    // Row 959 is the topmost one of the 960. With only 20 degrees of downward pitch, half the
    // field of view is enough to lift that ray above the horizon, while the ray through row 0
    // still points down.
    EXPECT_FALSE(ground.Raycast(camera.ScreenPointToRay({270, 959}), enter));
    EXPECT_TRUE(ground.Raycast(camera.ScreenPointToRay({270, 0}), enter));
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    test.scene.GetScreen() = {1920, 1080};
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1920.0f / 1080.0f);
    // A point straight ahead lands on the centre of the new screen, so the size is read anew and
    // not kept from when the camera was made.
    EXPECT_TRUE(VecNear(camera.WorldToScreenPoint({0, 0, 5}), {960, 540, 5}));
    test.scene.GetScreen() = {0, 0};  // a minimised window
    // With a height of 0 the division has no usable result, so the aspect falls back to 1 and the
    // projection stays finite.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1.0f);
}

// The steps build on each other: every change to a tag, an enabled flag or an active flag stays in
// force for the lookups after it.
TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    auto& other = test.scene.CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(test.scene), &camera);

    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(test.scene), nullptr);  // the untagged one never counts
    other.GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(test.scene), &other);

    camera.SetEnabled(true);
    other.GetSceneObject().SetActive(false);
    // The other camera is still enabled and tagged, but its object is inactive, and that alone
    // rules it out.
    EXPECT_EQ(Camera::Main(test.scene), &camera);

    test.scene.Destroy(cameraObject);
    test.RunFrame();
    // The lookup comes after a full frame, so nothing is promised about the time between Destroy
    // and that frame. The references to the destroyed object and its camera must not be used from
    // here on; the remaining camera is still inactive, hence null.
    EXPECT_EQ(Camera::Main(test.scene), nullptr);
}

}  // namespace
