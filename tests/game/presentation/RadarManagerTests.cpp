/*
 * Checks where the radar's off-screen indicator appears, when it hides and how its fill runs, by
 * stepping a small scene frame by frame. The fixture builds camera, player, target and canvas
 * afresh for a test, which then moves transforms or resizes the screen, runs frames and reads the
 * indicator back through the refs that AddRadar returned. Positions are compared in screen pixels,
 * so they rest on the fixture's 540 x 960 size and, unless a test moves the player, on it
 * projecting to the centre. A moved transform shows in the indicator after a frame has run, so
 * reads come after RunFrame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/RadarManager.h"
#include "game/presentation/StandingsTemplates.h"
#include "support/TestScene.h"

namespace {

// A 540 x 960 screen, a camera at the origin looking along +z, the player 10 m ahead of it (at the
// screen's centre) and the radar on a screen-space canvas.
class RadarTest : public ::testing::Test {
protected:
    RadarTest() {
        Scene& scene = stage.scene;
        scene.GetScreen().width = Width;
        scene.GetScreen().height = Height;
        // The scope lasts until the constructor returns, so the whole set-up, AddRadar included,
        // is one batch that is closed before a test body starts.
        Engine::ConstructionScope batch(scene);
        SceneObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Engine::Camera>().SetFieldOfView(60);
        player = &scene.CreateObject("Player").GetTransform();
        player->SetPosition({0, 0, 10});
        target = &scene.CreateObject("Target").GetTransform();

        SceneObject& canvas = scene.CreateObject("HUD");
        Engine::RectTransform::Ensure(canvas);
        canvas.AddComponent<Engine::Canvas>();
        refs = AddRadar(scene, canvas, {.target = target, .player = player});
    }

    RadarManager& Radar() const { return *refs.radar; }
    // Every image of the indicator is on (true) or off (false); mixed states fail the test.
    [[nodiscard]] bool Shown() const {
        const bool first = Radar()._images.front()->IsEnabled();
        // EXPECT and not ASSERT, because ASSERT needs a function returning void; after a mismatch
        // the first image's state is still returned. front() above needs at least one image.
        for (const Ref<Engine::Image>& image : Radar()._images) EXPECT_EQ(image->IsEnabled(), first);
        return first;
    }
    // The canvas is in screen space, so this position can be compared with screen points directly.
    [[nodiscard]] glm::vec3 IndicatorPosition() const { return refs.indicator->GetTransform().GetPosition(); }
    [[nodiscard]] float IndicatorAngle() const { return refs.indicator->GetTransform().GetEulerAngles().z; }

    static constexpr int Width = 540;
    static constexpr int Height = 960;
    TestSupport::TestScene stage;
    Transform* player = nullptr;
    Transform* target = nullptr;
    RadarRefs refs;
};

// Each side is inset by a share of its own dimension: 27 and 513 across, 48 and 912 up. No frame
// runs first, so the bounds and the hidden state must be in place once the radar is built.
TEST_F(RadarTest, BorderIsTheScreenInsetByFivePercent) {
    const Engine::Bounds& bounds = Radar().ScreenBounds();
    EXPECT_FLOAT_EQ(bounds.Min().x, 0.05f * Width);
    EXPECT_FLOAT_EQ(bounds.Max().x, 0.95f * Width);
    EXPECT_FLOAT_EQ(bounds.Min().y, 0.05f * Height);
    EXPECT_FLOAT_EQ(bounds.Max().y, 0.95f * Height);
    EXPECT_FALSE(Shown()) << "hidden from creation";
}

// At depth 10 a target 100 units aside lies about 84 degrees off the camera's axis, far outside
// the 60-degree view. The diagonal case moves 243 pixels both ways from (270, 480) and ends at
// (513, 723), well short of the top border at 912.
TEST_F(RadarTest, AnOffScreenTargetPutsTheIndicatorOnTheBorderTowardsIt) {
    struct Case {
        const char* name;
        glm::vec3 target;
        glm::vec2 expected;
        float angle;
    };
    // From the centre at 45 degrees the ray meets the nearer side border: x = 270 + 243.
    const Case cases[] = {
        {"right", {100, 0, 10}, {0.95f * Width, Height / 2.0f}, 0},
        {"left", {-100, 0, 10}, {0.05f * Width, Height / 2.0f}, 180},
        {"up", {0, 100, 10}, {Width / 2.0f, 0.95f * Height}, 90},
        {"down", {0, -100, 10}, {Width / 2.0f, 0.05f * Height}, 270},
        {"up right", {100, 100, 10}, {0.95f * Width, Height / 2.0f + 0.45f * Width}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->SetPosition(c.target);
        stage.RunFrame();
        ASSERT_TRUE(Shown());
        EXPECT_NEAR(IndicatorPosition().x, c.expected.x, 0.05f);
        EXPECT_NEAR(IndicatorPosition().y, c.expected.y, 0.05f);
        EXPECT_NEAR(IndicatorAngle(), c.angle, 0.01f);
        // The progress image stays at 180 degrees in every case, so turning the indicator must not
        // turn it too.
        EXPECT_NEAR(Radar()._progress->GetTransform().GetEulerAngles().z, 180, 0.01f);
    }
}

// Player and target share a height of 2, so the line between them is level and the indicator keeps
// the player's screen height. A line drawn from the screen's centre would give another y.
TEST_F(RadarTest, TheLineStartsAtThePlayersScreenPoint) {
    player->SetPosition({0, 2, 10});
    target->SetPosition({100, 2, 10});
    stage.RunFrame();
    ASSERT_TRUE(Shown());
    const Engine::Camera& camera = *Engine::Camera::Main(stage.scene);
    EXPECT_NEAR(IndicatorPosition().x, 0.95f * Width, 0.05f);
    EXPECT_NEAR(IndicatorPosition().y, camera.WorldToScreenPoint(player->GetPosition()).y, 0.05f);
}

// What counts is the projected point. At z = -10 the projection divides by a negative depth, which
// flips signs, and a point on the axis still lands at the centre of the view.
TEST_F(RadarTest, HiddenWhileTheTargetProjectsIntoTheView) {
    struct Case {
        const char* name;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"in view", {1, 1, 10}},
        {"at the player", {0, 0, 10}},
        {"behind the camera, mirrored into the view", {0, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first brings the indicator out, so the last check sees it switch off and not a
        // state left from the case before.
        target->SetPosition({100, 0, 10});
        stage.RunFrame();
        ASSERT_TRUE(Shown());
        target->SetPosition(c.target);
        stage.RunFrame();
        EXPECT_FALSE(Shown());
    }
}

// The first half keeps the target off screen, so hiding there must come from the zero-length line
// and not from the view test.
TEST_F(RadarTest, HiddenWithoutATargetOrWhenThePlayerSitsOnIt) {
    target->SetPosition({100, 0, 10});
    stage.RunFrame();
    ASSERT_TRUE(Shown());
    player->SetPosition({100, 0, 10});  // no direction to point in
    stage.RunFrame();
    EXPECT_FALSE(Shown());

    player->SetPosition({0, 0, 10});
    stage.RunFrame();
    ASSERT_TRUE(Shown());
    stage.scene.Destroy(target->GetSceneObject());
    // Two frames leave time for the destroyed target to go; the radar must then treat its
    // reference as empty.
    stage.RunFrames(2);
    EXPECT_FALSE(Shown());
}

// The fill is the fractional part of half the time: at 0.5, 1.75 and 2.75 seconds it is 0.25,
// 0.875 and 0.375, the last after a wrap at 2.
TEST_F(RadarTest, TheFillSweepsOnceEveryTwoSeconds) {
    target->SetPosition({100, 0, 10});
    for (const float seconds : {0.5f, 1.25f, 1.0f}) {
        stage.RunSeconds(seconds);
        // The clock is read back instead of summing the steps, since a run made of frames need not
        // end exactly on the requested second.
        const double time = stage.scene.GetTime().TimeSinceStart();
        const double sweeps = time * 0.5;
        EXPECT_NEAR(Radar()._progress->GetFillAmount(), sweeps - std::floor(sweeps), 1e-4) << "at " << time;
    }
}

// 0.95 of the new width gives x = 912 and half the new height y = 270; a border kept from the old
// size would hold x at 513.
TEST_F(RadarTest, TheBorderFollowsAResizedWindow) {
    target->SetPosition({100, 0, 10});
    stage.scene.GetScreen().width = 960;
    stage.scene.GetScreen().height = 540;
    // The canvas takes the new size in the frame's layout pass, after the radar placed itself.
    stage.RunFrames(2);
    ASSERT_TRUE(Shown());
    EXPECT_NEAR(IndicatorPosition().x, 0.95f * 960, 0.05f);
    EXPECT_NEAR(IndicatorPosition().y, 270, 0.05f);
}

TEST_F(RadarTest, TheTutorialBarSwitchIsPlain) {
    SceneObject& bar = stage.scene.CreateObject("TutorialBar");
    Radar()._progressBarObject = bar;
    Radar().SetProgressBarForTutorialEnabled(false);
    EXPECT_FALSE(bar.IsActiveSelf());
    Radar().SetProgressBarForTutorialEnabled(true);
    EXPECT_TRUE(bar.IsActiveSelf());
}

}  // namespace
