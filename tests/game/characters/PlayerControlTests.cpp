// The player's press aiming: what a press picks (a wall, a rival or nothing within range, through
// the sphere cast on the wall and bot layers), the presses that change nothing, the fever range,
// and what the throw animation's release throws at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ThrowTestFixture.h"
#include "engine/render/Camera.h"

using namespace ThrowTest;

namespace {

// Puts a player at the origin under a tilted camera and turns world points into finger presses on
// the screen. `PressAt` projects the point and `PressScreen` feeds it through the scene's input to
// `HandleControl`, after which the tests read the stored aim: wall, bot, direction and throw
// point. A press stores an aim and starts the throw animation; the rope leaves later, when frames
// have run up to the animation's release. Tests that press twice therefore stop the animation in
// between when they want to see whether the second press starts one.
class PlayerControlTest : public ThrowTestBase {
public:
    // Public, because the lambdas in the AimCase table call MakeWall, MakeBlock and MakeRacer
    // through a reference from outside the class.
    PlayerControlTest() {
        SceneObject& cameraObject = scene().CreateObject("Main Camera");
        cameraObject.SetTag(std::string(Tags::MainCamera));
        cameraObject.GetTransform().SetPosition({0, 11, -10});
        // From 11 m up and tilted 35 degrees down, the view's centre meets the track 11 / tan 35°
        // = 15.7 m ahead of the camera, near z = 5.7.
        cameraObject.GetTransform().SetEulerAngles({35, 0, 0});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        player = MakeRacer("Player", {0, 0, 0}, true);
        control = player.playerControl;
    }

    // A press (and its release) on the screen point over `world`, handled as the frame tick would.
    void PressAt(const glm::vec3& world) { PressScreen(glm::vec2(camera->WorldToScreenPoint(world))); }
    void PressScreen(glm::vec2 screen) {
        Engine::Input& input = scene().GetInput();
        input.FeedPress(screen);
        input.BeginFrame();
        // Must run between the press and its release, while the press is the current input. The
        // release below lets the next call start a new press.
        control->HandleControl();
        input.FeedRelease(screen);
        input.BeginFrame();
    }
    // A bare solid on `layer`, its near face at z = faceZ, optionally tagged.
    SceneObject& MakeBlock(float faceZ, int layer, std::string_view tag = Tags::Untagged) {
        SceneObject& block = scene().CreateObject("Block");
        block.SetLayer(layer);
        block.SetTag(std::string(tag));
        // The box is 0.6 m deep, so moving its centre 0.3 m back puts the near face at faceZ. A
        // centre at 1.5 m with a height of 3 m stands it on the track.
        block.GetTransform().SetPosition({0, 1.5f, faceZ + 0.3f});
        block.AddComponent<Engine::BoxCollider>().SetSize({4, 3, 0.6f});
        return block;
    }

    Engine::Camera* camera = nullptr;
    Racer player;
    PlayerControl* control = nullptr;
};

struct AimCase {
    std::string name;
    // Builds the scene's target and returns the world point the finger presses on.
    std::function<glm::vec3(PlayerControlTest&, Racer& rival)> setUp;
    // Nothing means that neither a wall nor a bot is stored; the direction and the throw point are
    // still set and checked.
    enum class Picks { Wall, Rival, Nothing } picks;
    glm::vec3 throwPoint;
    glm::vec3 direction{0, 0, 1};
};

class AimTest : public PlayerControlTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, PressPicksATargetWithinRangeAndStartsTheThrow) {
    const AimCase& aim = GetParam();
    Racer rival;
    // The rival is filled in by the case's setUp and stays empty in cases without one; it is read
    // again only for Picks::Rival.
    const glm::vec3 pressed = aim.setUp(*this, rival);
    test.RunFrames(2);
    PressAt(pressed);

    switch (aim.picks) {
        case AimCase::Picks::Wall:
            ASSERT_NE(control->AimedWall(), nullptr);
            EXPECT_EQ(control->AimedBot(), nullptr);
            break;
        case AimCase::Picks::Rival:
            EXPECT_EQ(control->AimedWall(), nullptr);
            // Compared with the rival's character, so picking the player itself would fail too.
            EXPECT_EQ(control->AimedBot(), rival.character);
            break;
        case AimCase::Picks::Nothing:
            EXPECT_EQ(control->AimedWall(), nullptr);
            EXPECT_EQ(control->AimedBot(), nullptr);
            break;
    }
    // Distances between vectors are used so that one tolerance covers the three components
    // together.
    EXPECT_NEAR(glm::distance(control->Direction(), aim.direction), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(control->ThrowPoint(), aim.throwPoint), 0, 2e-3f)
        << "throw point " << control->ThrowPoint().x << ", " << control->ThrowPoint().y << ", "
        << control->ThrowPoint().z;
    EXPECT_TRUE(ThrowAnimationStarted(*player.anim));
    EXPECT_FALSE(player.thrower->IsThrowing()) << "the press only starts the animation";
}

// The aiming cast runs at 1 m above the track from the character at the origin, range 20 m, and
// _throwMaxY is 0.9 m.
INSTANTIATE_TEST_SUITE_P(Targets, AimTest,
                         ::testing::Values(AimCase{"WallAhead",
                                                   [](PlayerControlTest& t, Racer&) {
                                                       // The throw point is expected at z = 9.5, short of
                                                       // the wall's position at 10.
                                                       t.MakeWall(10);
                                                       return glm::vec3(0, 1.5f, 10);
                                                   },
                                                   AimCase::Picks::Wall,
                                                   {0, 1.9f, 9.5f}},
                                           AimCase{"RivalAhead",
                                                   [](PlayerControlTest& t, Racer& rival) {
                                                       rival = t.MakeRacer("Rival", {0, 0, 10}, false);
                                                       return glm::vec3(0, 1, 10);
                                                   },
                                                   AimCase::Picks::Rival,
                                                   {0, 0.9f, 9.1f}},
                                           AimCase{"WallBeyondRange",
                                                   [](PlayerControlTest& t, Racer&) {
                                                       // At 25 m the wall lies past the 20 m range, so the
                                                       // throw point is the end of the range, z = 20, and
                                                       // not the wall.
                                                       t.MakeWall(25);
                                                       return glm::vec3(0, 1.5f, 25);
                                                   },
                                                   AimCase::Picks::Nothing,
                                                   {0, 1, 20}},
                                           AimCase{"SolidOffTheAimLayers",
                                                   [](PlayerControlTest& t, Racer&) {
                                                       // Tagged as a wall but on the Default layer, so the
                                                       // aiming cast passes through it to the full 20 m.
                                                       // The tag alone does not make a target.
                                                       t.MakeBlock(10, Layers::Default, Tags::Wall);
                                                       // A ground point behind the block, straight ahead.
                                                       // The line from the camera crosses z = 10 at a
                                                       // height of 11 - 11 x 20 / 25 = 2.2 m, within the 3
                                                       // m block, yet the direction stays {0, 0, 1}.
                                                       return glm::vec3(0, 0, 15);
                                                   },
                                                   AimCase::Picks::Nothing,
                                                   {0, 1, 20}},
                                           AimCase{"WallColliderWithoutWall",
                                                   [](PlayerControlTest& t, Racer&) {
                                                       // On the wall layer but without a Wall component: no
                                                       // wall is stored, yet the collider still ends the
                                                       // cast, so the throw point is 0.5 m before its near
                                                       // face (10 - 0.5 = 9.5) and not at 20.
                                                       t.MakeBlock(10, Layers::Wall, Tags::Wall);
                                                       return glm::vec3(0, 1.5f, 10);
                                                   },
                                                   AimCase::Picks::Nothing,
                                                   {0, 1.9f, 9.5f}},
                                           AimCase{
                                               "GroundOffToTheSide",
                                               [](PlayerControlTest&, Racer&) { return glm::vec3(6, 0, 8); },
                                               AimCase::Picks::Nothing,
                                               {12, 1, 16},
                                               {0.6f, 0, 0.8f}}),
                         [](const ::testing::TestParamInfo<AimCase>& info) { return info.param.name; });

TEST_F(PlayerControlTest, ScreenPointMapsToTheTrackAtTheRopesHeight) {
    Wall& wall = MakeWall(10, 1);
    test.RunFrames(2);
    // Expected as the y of both results below: x and z come from the point under the finger, the
    // height from the rope.
    const float ropeHeight = player.thrower->RopeTransform().GetPosition().y;
    // Over the wall: the cast from the camera stops at the wall.
    const auto onWall =
        control->GetControlWorldPosition(glm::vec2(camera->WorldToScreenPoint({1, 1.5f, 10})));
    ASSERT_TRUE(onWall);
    // A wide tolerance, because the cast stops on the wall's surface and not at its centre.
    EXPECT_NEAR(onWall->z, 10, 0.6f);
    EXPECT_FLOAT_EQ(onWall->y, ropeHeight);
    // Over open track: the ground plane.
    const auto onGround =
        control->GetControlWorldPosition(glm::vec2(camera->WorldToScreenPoint({-5, 0, 14})));
    // Checked with ASSERT, since the lines below read through the optional and must not run when
    // it is empty.
    ASSERT_TRUE(onGround);
    EXPECT_NEAR(onGround->x, -5, 1e-3f);
    EXPECT_NEAR(onGround->z, 14, 1e-3f);
    EXPECT_FLOAT_EQ(onGround->y, ropeHeight);
    // Above the horizon there is neither.
    camera->GetTransform().SetEulerAngles({0, 0, 0});
    // With the camera level, a ray above the view's centre rises and never meets the ground, so
    // the result is empty.
    EXPECT_FALSE(control->GetControlWorldPosition({270, 900}));
    (void)wall;
}

struct IgnoredPress {
    std::string name;
    // Runs after the first aim is stored and before the press that must be ignored.
    std::function<void(Racer& player, Engine::Camera& camera)> before;
    // Where the finger presses.
    std::function<glm::vec2(Engine::Camera& camera)> screen;
};

glm::vec2 Over(Engine::Camera& camera, const glm::vec3& world) {
    return glm::vec2(camera.WorldToScreenPoint(world));
}

class IgnoredPressTest : public PlayerControlTest, public ::testing::WithParamInterface<IgnoredPress> {};

TEST_P(IgnoredPressTest, ChangesNoAimAndStartsNoThrow) {
    MakeWall(10);
    // The first aim goes to a wall away from the centre line. Were the second press handled, the
    // aim or the throw point would change and show it.
    Wall& first = MakeWall(18, -5);
    test.RunFrames(2);
    // A first aim, at the wall off to the left; its animation then ends.
    PressAt({-5, 1.5f, 18});
    ASSERT_EQ(control->AimedWall(), &first);
    // Clears the first press's animation, so that the last check can only see one started by the
    // second press.
    player.anim->StopThrowing();
    const glm::vec3 throwPoint = control->ThrowPoint();

    GetParam().before(player, *camera);
    // The screen point is worked out after `before` has run, so a case that turns the camera
    // projects with the new view.
    PressScreen(GetParam().screen(*camera));
    EXPECT_EQ(control->AimedWall(), &first);
    EXPECT_NEAR(glm::distance(control->ThrowPoint(), throwPoint), 0, 1e-6f);
    EXPECT_FALSE(ThrowAnimationStarted(*player.anim));
}

INSTANTIATE_TEST_SUITE_P(Presses, IgnoredPressTest,
                         ::testing::Values(IgnoredPress{"BehindTheCharacter", [](Racer&, Engine::Camera&) {},
                                                        [](Engine::Camera& camera) {
                                                            // The player stands at z = 0 and faces +z, so z = -4
                                                            // is behind it.
                                                            return Over(camera, {0, 0, -4});
                                                        }},
                                           IgnoredPress{"AboveTheHorizon",
                                                        [](Racer&, Engine::Camera& camera) {
                                                            camera.GetTransform().SetEulerAngles({0, 0, 0});
                                                        },
                                                        [](Engine::Camera&) { return glm::vec2(270, 900); }},
                                           IgnoredPress{
                                               "WhileTheRopeIsOut",
                                               [](Racer& player, Engine::Camera&) {
                                                   // A null target sends the rope out at nothing,
                                                   // towards z = 20, without an aim from the control.
                                                   player.thrower->ThrowRope(nullptr, {0, 0, 1}, {0, 1, 20});
                                                   // With no throw animation left running, the rope
                                                   // that is out is what makes the press count for
                                                   // nothing.
                                                   player.anim->StopThrowing();
                                               },
                                               [](Engine::Camera& camera) {
                                                   // This point is on the wall at z = 10, a target that
                                                   // a free player would have picked.
                                                   return Over(camera, {0, 1.5f, 10});
                                               }}),
                         [](const ::testing::TestParamInfo<IgnoredPress>& info) { return info.param.name; });

TEST_F(PlayerControlTest, PressDuringTheHitReactionStoresTheAimButStartsNoThrow) {
    Wall& wall = MakeWall(10);
    test.RunFrames(2);
    player.anim->StartGetHit();
    PressAt({0, 1.5f, 10});
    // The aim is taken over although no throw follows; the reaction holds back the animation and
    // not the aiming.
    EXPECT_EQ(control->AimedWall(), &wall);
    EXPECT_FALSE(ThrowAnimationStarted(*player.anim));
}

TEST_F(PlayerControlTest, FeverDoublesTheRange) {
    PlayerFeverController& fever = AddFever(player);
    // At 30 m the wall lies between the normal range of 20 and the doubled one of 40, so the same
    // press misses first and hits later.
    Wall& far = MakeWall(30);
    test.RunFrames(2);

    PressAt({0, 1.5f, 30});
    EXPECT_EQ(control->AimedWall(), nullptr);
    EXPECT_FLOAT_EQ(control->ThrowDistance(), 20);
    // Ends the animation of the missed press before the next one.
    player.anim->StopThrowing();

    SetFever(fever, true);
    EXPECT_FLOAT_EQ(control->ThrowDistance(), 40);
    PressAt({0, 1.5f, 30});
    EXPECT_EQ(control->AimedWall(), &far);
    player.anim->StopThrowing();
    // A throw at nothing in fever goes a full doubled range ahead.
    PressAt({8, 0, 40});
    // The press at {8, 0, 40} points past the wall: at z = 30 its line is already at x = 6, while
    // the wall stands at x = 0.
    EXPECT_EQ(control->AimedWall(), nullptr);
    // The height is left out because the range is measured along the track. The pressed point is
    // 40.8 m away (the root of 8² + 40²), so the throw point is set by the range and not by the
    // finger.
    EXPECT_NEAR(glm::length(glm::vec3(control->ThrowPoint().x, 0, control->ThrowPoint().z)), 40, 1e-3f);
}

TEST_F(PlayerControlTest, ReleaseThrowsAtTheLatestAim) {
    Wall& near = MakeWall(8, -3);
    Wall& other = MakeWall(12, 3);
    test.RunFrames(2);
    PressAt({-3, 1.5f, 8});
    ASSERT_EQ(control->AimedWall(), &near);
    // Pressed again while winding up: the aim moves, the animation goes on.
    PressAt({3, 1.5f, 12});
    ASSERT_EQ(control->AimedWall(), &other);

    // The throw animation's release throws.
    ASSERT_TRUE(RunUntil([&] { return player.thrower->IsThrowing(); }, 60));
    EXPECT_FALSE(player.rig.kunaiTrigger->IsEnabled()) << "a throw at a wall";
    // Waiting for either wall lets a throw at the wrong one end the wait and fail in the checks
    // below, which tell the two apart.
    ASSERT_TRUE(RunUntil([&] { return other.HasBeenCrashed() || near.HasBeenCrashed(); }));
    EXPECT_TRUE(other.HasBeenCrashed());
    EXPECT_FALSE(near.HasBeenCrashed());
}

struct RivalRelease {
    std::string name;
    // Makes the rival busy (or not) between the press and the release.
    std::function<void(Racer& rival)> busy;
    // Whether the release pulls the rival; otherwise it becomes a throw at nothing.
    bool pulls;
};

class RivalReleaseTest : public PlayerControlTest, public ::testing::WithParamInterface<RivalRelease> {};

TEST_P(RivalReleaseTest, PullsOnlyARivalThatIsNotBusy) {
    Racer rival = MakeRacer("Rival", {0, 0, 10}, false);
    test.RunFrames(2);
    PressAt({0, 1, 10});
    ASSERT_EQ(control->AimedBot(), rival.character);
    // The rival turns busy after it has been aimed at, so the outcome depends on a check made at
    // the release and not at the press.
    GetParam().busy(rival);

    ASSERT_TRUE(RunUntil([&] { return player.thrower->IsThrowing(); }, 60));
    // Ignored collision between the two capsules is the sign of a pull: it is on for a free rival
    // and stays off when the rival is busy.
    EXPECT_EQ(physics().GetIgnoreCollision(*player.capsule, *rival.capsule), GetParam().pulls);
    // A busy rival turns the release into a throw at nothing: armed, and shortened by 2.5 m.
    EXPECT_EQ(player.rig.kunaiTrigger->IsEnabled(), !GetParam().pulls);
}

INSTANTIATE_TEST_SUITE_P(
    Rivals, RivalReleaseTest,
    ::testing::Values(
        RivalRelease{"Free", [](Racer&) {}, true},
        RivalRelease{"ThrowingItsRope",
                     [](Racer& rival) {
                         rival.thrower->ThrowRope(nullptr, {0, 0, 1}, {0, 1, 30});
                     },
                     false},
        RivalRelease{"WindingUpItsThrow", [](Racer& rival) { rival.anim->StartThrowing(); }, false},
        RivalRelease{"InItsHitReaction", [](Racer& rival) { rival.anim->StartGetHit(); }, false}),
    [](const ::testing::TestParamInfo<RivalRelease>& info) { return info.param.name; });

}  // namespace
