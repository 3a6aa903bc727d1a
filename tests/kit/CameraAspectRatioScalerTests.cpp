// CameraAspectRatioScaler: where the camera goes for screens of other shapes than the reference.
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "kit/camera/CameraAspectRatioScaler.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::VecNear;

// Puts one downward-looking camera with the scaler into a test scene and compares its position
// with hand-computed offsets. The screen shape is set before the camera exists, and the scaler's
// fields are filled in while the construction scope is still open, so the constructor returns with
// the shift already applied. One test reads that position without running a frame; the other runs
// frames around a resize.
struct ScalerRig {
    ScalerRig(Engine::Screen screen, glm::vec2 reference, bool alwaysUpdate = false) {
        test.scene.GetScreen() = screen;
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& object = test.scene.CreateObject("Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPositionAndRotation({0, 10, -10}, Engine::Euler(90, 0, 0));  // looking down
        object.AddComponent<Engine::Camera>();
        scaler = &object.AddComponent<CameraAspectRatioScaler>();
        scaler->_referenceResolution = reference;
        scaler->_zoomFactor = {0, 2, 10};
        scaler->_alwaysUpdate = alwaysUpdate;
    }
    [[nodiscard]] glm::vec3 Position() const { return scaler->GetTransform().GetLocalPosition(); }
    TestSupport::TestScene test;
    CameraAspectRatioScaler* scaler = nullptr;
};

// Worked case, narrower: the aspects are 0.5625 and 0.5, so k is -0.125. The zoom factor's z of 10
// moves the camera 1.25 against its forward axis, to y 11.25, and its y of 2 moves it 0.25 against
// its up axis, to z -10.25.
TEST(CameraAspectRatioScalerTest, MovesAlongTheCamerasOwnAxesBy1MinusTheAspectRatio) {
    struct Case {
        const char* name;
        Engine::Screen screen;
        glm::vec2 reference;
        float k;  // 1 - reference aspect / screen aspect
    };
    const Case cases[] = {
        {"the reference's shape", {540, 960}, {1080, 1920}, 0},
        {"narrower: pulled back", {500, 1000}, {1080, 1920}, 1 - 0.5625f / 0.5f},
        {"wider: pushed in", {960, 960}, {1080, 1920}, 1 - 0.5625f},
        {"a zero reference side leaves it", {500, 1000}, {1080, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScalerRig rig(c.screen, c.reference);
        // Looking straight down, forward is -y and up is +z.
        const glm::vec3 expected =
            glm::vec3(0, 10, -10) + glm::vec3(0, -1, 0) * (c.k * 10) + glm::vec3(0, 0, 1) * (c.k * 2);
        EXPECT_TRUE(VecNear(rig.Position(), expected, 1e-3f));
    }
}

TEST(CameraAspectRatioScalerTest, OnlyAlwaysUpdateFollowsAResize) {
    for (bool always : {false, true}) {
        SCOPED_TRACE(always);
        ScalerRig rig({540, 960}, {1080, 1920}, always);
        rig.test.RunFrame();
        // The first frame ran at the reference's own shape, so y is still 10 here. The square
        // screen makes k 0.4375, which takes y to 5.625 only when updating is on.
        rig.test.scene.GetScreen() = {960, 960};
        rig.test.RunFrame();
        const float k = always ? 1 - 0.5625f : 0;
        EXPECT_NEAR(rig.Position().y, 10 - k * 10, 1e-3f);
    }
}

}  // namespace
