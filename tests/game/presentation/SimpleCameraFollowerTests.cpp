/*
 * Exercises the race camera's follower: the dead zone that shapes its goal, the glide to that
 * goal, the end framing, the reset on a level load and the particle effects it starts. CameraRig
 * builds player and camera, and the tests call OnLevelLoaded and OnRaceEnded themselves. Loading
 * comes before a movement test's first frame, as it sets pose, framing and goal. Two values are
 * watched: MoveToPosition, the goal, which is up to date after a single frame, and the camera's
 * own position, which needs seconds to reach it. The last test puts the same behaviour through
 * BuildMainCamera.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "support/TestScene.h"

namespace {

// With the player at the origin the first goal is StartOffset itself, about 3.2 units from
// CameraStart, so a loaded level begins with a short glide. EndOffset has a positive z: the camera
// moves ahead of the character and looks back.
constexpr glm::vec3 CameraStart{0, 11, -10};
constexpr glm::vec3 StartOffset{0, 8, -9};
constexpr glm::vec3 EndOffset{0, 4, 7};

// A scene with the player and the race camera; the tests play the level flow's part.
struct CameraRig {
    // Builds a complete rig without the test base class, so a test can create a fresh one for each
    // case in a loop.
    CameraRig() {
        player = &scene.CreateObject("Player").GetTransform();

        scene.Instantiate([this](Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& camera = s.CreateObject("Main Camera", parent);
            // The pose is set before the follower is added; OnLevelLoaded later returns the camera
            // to this position and rotation.
            camera.GetTransform().SetPositionAndRotation(CameraStart, initialRotation);
            SceneObject& start = s.CreateObject("StartOffset", &camera);
            // The offsets are children of a camera pitched by 40 degrees, and the tests expect
            // _offset to equal these local values, so the follower must not take them as
            // world-space differences.
            start.GetTransform().SetLocalPosition(StartOffset);
            SceneObject& end = s.CreateObject("EndOffset", &camera);
            end.GetTransform().SetLocalPosition(EndOffset);
            SceneObject& warpObject = s.CreateObject("Warp", &camera);
            warp = &warpObject.AddComponent<Engine::ParticleEffect>();
            // Inactive at the start, so the fever test can see the object being switched on.
            warpObject.SetActive(false);

            follower = &camera.AddComponent<SimpleCameraFollower>();
            follower->_target = player;
            follower->_startOffset = &start.GetTransform();
            follower->_endOffset = &end.GetTransform();
            follower->_warpParticle = warp;
            return camera;
        });
    }

    Transform& Camera() const { return follower->GetTransform(); }
    void LoadLevel() { follower->OnLevelLoaded(); }

    TestSupport::TestScene stage;
    // Members initialise in the order declared: this reference needs stage first, and
    // initialRotation must be set before the constructor's body uses it.
    Scene& scene = stage.scene;
    const glm::quat initialRotation = Engine::Euler(40, 0, 0);
    Transform* player = nullptr;
    SimpleCameraFollower* follower = nullptr;
    Engine::ParticleEffect* warp = nullptr;
};

// Inheriting the rig lets test bodies use its members directly; loops that build a further
// CameraRig leave this one idle.
class CameraFollowerTest : public ::testing::Test, protected CameraRig {};

TEST_F(CameraFollowerTest, SidewaysMovesInsideTheDeadZoneLeaveTheGoal) {
    struct Case {
        float playerX;
        float goalX;
    };
    // Centred start, dead zone 2 either side: the goal trails only what lies beyond the band.
    const Case cases[] = {{1.5f, 0}, {-1.5f, 0}, {2.0f, 0}, {3.0f, 1}, {-3.0f, -1}, {10.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        // A new rig per case, because the band stays where the last goal left it: after a goal of
        // 8, a player at 3 would pull it to 5 and not to 1.
        CameraRig fixture;
        fixture.LoadLevel();
        fixture.stage.RunFrame();
        ASSERT_FLOAT_EQ(fixture.follower->MoveToPosition().x, 0);

        fixture.player->SetPosition({c.playerX, 1, 20});
        fixture.stage.RunFrame();
        const glm::vec3 goal = fixture.follower->MoveToPosition();
        EXPECT_FLOAT_EQ(goal.x, c.goalX);
        // Height and depth follow without a dead zone.
        EXPECT_FLOAT_EQ(goal.y, 1 + StartOffset.y);
        EXPECT_FLOAT_EQ(goal.z, 20 + StartOffset.z);
    }
}

// Distance is measured from the goal, not from the track's centre. With the goal at 1, a player at
// -0.5 is 1.5 away and moves nothing; at -2 it is 3 away, 1 beyond the band, so the goal moves by
// 1 to 0.
TEST_F(CameraFollowerTest, TheBandMovesWithTheGoal) {
    LoadLevel();
    player->SetPosition({3, 0, 0});
    stage.RunFrame();
    ASSERT_FLOAT_EQ(follower->MoveToPosition().x, 1);
    // Back towards the centre but still within 2 of the new goal: nothing moves.
    player->SetPosition({-0.5f, 0, 0});
    stage.RunFrame();
    EXPECT_FLOAT_EQ(follower->MoveToPosition().x, 1);
    player->SetPosition({-2, 0, 0});
    stage.RunFrame();
    EXPECT_FLOAT_EQ(follower->MoveToPosition().x, 0);
}

// The player's y of 5 counts as 0, which leaves the offset's 8, while z still follows: 3 - 9 = -6.
// The flag is cleared before the load, so the first goal ignores the height too.
TEST_F(CameraFollowerTest, AnUnfollowedAxisReadsAsZero) {
    follower->_followY = false;
    LoadLevel();
    player->SetPosition({0, 5, 3});
    stage.RunFrame();
    EXPECT_FLOAT_EQ(follower->MoveToPosition().y, StartOffset.y);
    EXPECT_FLOAT_EQ(follower->MoveToPosition().z, 3 + StartOffset.z);
}

TEST_F(CameraFollowerTest, GlidesToTheGoalWithinTheSpeedLimit) {
    LoadLevel();
    const glm::vec3 goal = follower->MoveToPosition();
    ASSERT_GT(glm::length(goal - Camera().GetPosition()), 1.0f);
    stage.RunSeconds(3);
    EXPECT_LT(glm::length(goal - Camera().GetPosition()), 0.01f);

    // The goal is now about 100 units off, so the limit decides the distance: 2 units in one
    // second. The extra 0.05 allows for a run slightly over a second; the lower bound of 1 leaves
    // room for gathering speed from near rest, yet fails for a camera that stands still.
    follower->_maxSpeed = 2;
    const glm::vec3 before = Camera().GetPosition();
    player->SetPosition({0, 0, 100});
    stage.RunSeconds(1);
    EXPECT_LE(glm::length(Camera().GetPosition() - before), 2.0f + 0.05f);
    EXPECT_GT(glm::length(Camera().GetPosition() - before), 1.0f);
}

TEST_F(CameraFollowerTest, ARaceEndSwitchesToTheEndFramingAndLooksAtTheCharacter) {
    follower->_smoothTimeEnd = 0.25f;
    LoadLevel();
    player->SetPosition({0, 0, 30});
    stage.RunSeconds(1);
    ASSERT_FALSE(follower->InEndZone());
    const glm::quat raceRotation = Camera().GetRotation();
    EXPECT_LT(Engine::Angle(raceRotation, initialRotation), 0.001f) << "no turning during a race";

    // The switch happens inside the call: end zone, smooth time and offset are checked before
    // another frame runs, while the pose gets three seconds to follow.
    follower->OnRaceEnded();
    EXPECT_TRUE(follower->InEndZone());
    EXPECT_FLOAT_EQ(follower->SmoothTime(), 0.25f);
    EXPECT_EQ(follower->_offset, EndOffset);

    stage.RunSeconds(3);
    const glm::vec3 toPlayer = glm::normalize(player->GetPosition() - Camera().GetPosition());
    // The look direction is the unit vector to the player raised by 0.2. Settled at (0, 4, 37)
    // with the player at (0, 0, 30), the camera looks about 19 degrees down, where the direct line
    // would be about 30.
    const glm::vec3 aim = glm::normalize(toPlayer + glm::vec3(0, 0.2f, 0));
    // A dot product of unit vectors above 0.9999 means they lie within about 0.8 degrees of each
    // other.
    EXPECT_GT(glm::dot(Camera().Forward(), aim), 0.9999f);
    EXPECT_NEAR(Camera().GetPosition().z, 30 + EndOffset.z, 0.01f);
}

// The race's dead zone lets the character run off the camera's centre; the end framing does not:
// it settles straight in front of the character, looking back along the track with a level horizon.
TEST_F(CameraFollowerTest, TheEndFramingCentresOnTheCharacterAndSettlesLevel) {
    // At 1.8 and -1.5 the player is inside the race's band, so the goal is still at x = 0 when the
    // race ends; at 3.5 it trails at 1.5. All three must end at the player's own x, which needs
    // the dead zone dropped.
    for (const float x : {1.8f, -1.5f, 3.5f}) {
        SCOPED_TRACE(x);
        CameraRig fixture;
        fixture.LoadLevel();
        fixture.player->SetPosition({0, 0, 30});
        fixture.stage.RunSeconds(1);
        fixture.player->SetPosition({x, 0, 30});
        fixture.stage.RunSeconds(1);
        fixture.follower->OnRaceEnded();
        fixture.stage.RunSeconds(3);

        EXPECT_NEAR(fixture.Camera().GetPosition().x, x + EndOffset.x, 0.01f);
        const glm::vec3 forward = fixture.Camera().Forward();
        EXPECT_NEAR(forward.x, 0, 1e-3f) << "looks straight back along the track";
        EXPECT_LT(forward.z, 0);
        // This is the camera's right axis in world space; a roll would give it a height component.
        EXPECT_NEAR((fixture.Camera().GetRotation() * glm::vec3(1, 0, 0)).y, 0, 1e-4f) << "no roll";
    }
}

TEST_F(CameraFollowerTest, ALevelLoadSnapsBackToTheInitialPoseAndStopsTurning) {
    LoadLevel();
    player->SetPosition({4, 0, 40});
    stage.RunSeconds(1);
    follower->OnRaceEnded();
    stage.RunSeconds(1);
    ASSERT_GT(Engine::Angle(Camera().GetRotation(), initialRotation), 1.0f);

    // The player returns to the origin before the load because the goal is worked out from its
    // position at that moment. The camera itself goes to CameraStart, not to the goal, and glides
    // from there.
    player->SetPosition({0, 0, 0});
    LoadLevel();
    EXPECT_EQ(Camera().GetPosition(), CameraStart);
    EXPECT_LT(Engine::Angle(Camera().GetRotation(), initialRotation), 0.001f);
    EXPECT_FALSE(follower->InEndZone());
    EXPECT_EQ(follower->_offset, StartOffset);
    // The goal already comes from the new framing.
    EXPECT_FLOAT_EQ(follower->MoveToPosition().y, StartOffset.y);
    EXPECT_FLOAT_EQ(follower->MoveToPosition().z, StartOffset.z);

    // Half a second of frames would show the camera turning if the end zone's aiming were still
    // on.
    stage.RunSeconds(0.5f);
    EXPECT_LT(Engine::Angle(Camera().GetRotation(), initialRotation), 0.001f);
}

// The effect is checked right after each Raise with no frame between, so the handlers must act at
// once. The end of fever both stops the emission and switches the object off.
TEST_F(CameraFollowerTest, FeverRunsTheWarpEffect) {
    Event<> feverStart, feverEnd;
    follower->SubscribeFever(feverStart, feverEnd);
    ASSERT_FALSE(warp->GetSceneObject().IsActiveSelf());

    feverStart.Raise();
    EXPECT_TRUE(warp->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(warp->IsPlaying());

    feverEnd.Raise();
    EXPECT_FALSE(warp->IsEmitting());
    EXPECT_FALSE(warp->GetSceneObject().IsActiveSelf());
}

TEST_F(CameraFollowerTest, PlayConfettiPlaysAllThreeEffectsWithTheirChildren) {
    SceneObject& confettiObject = scene.CreateObject("Confetti");
    WinAnimPlayer& confetti = confettiObject.AddComponent<WinAnimPlayer>();
    Engine::ParticleEffect* effects[3];
    for (int i = 0; i < 3; ++i) {
        effects[i] = &scene.CreateObject("Confetti" + std::to_string(i), &confettiObject)
                          .AddComponent<Engine::ParticleEffect>();
        confetti._threeSources[i] = effects[i];
    }
    // Sparkles hangs under the second effect and is not listed in _threeSources, so it plays and
    // stops only if the calls pass down to children.
    Engine::ParticleEffect& sparkles =
        scene.CreateObject("Sparkles", &effects[1]->GetSceneObject()).AddComponent<Engine::ParticleEffect>();
    follower->_confettiParticle = &confetti;

    follower->PlayConfetti();
    for (Engine::ParticleEffect* effect : effects) EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(sparkles.IsPlaying());

    confetti.Stop();
    // Stopping is judged by emission and not by IsPlaying, so the test does not demand that
    // particles already in the air vanish at once.
    for (Engine::ParticleEffect* effect : effects) EXPECT_FALSE(effect->IsEmitting());
    EXPECT_FALSE(sparkles.IsEmitting());
}

TEST(CameraTemplate, BuildsTheMainCameraFollowingItsTarget) {
    TestSupport::TestScene stage;
    Scene& scene = stage.scene;
    Transform& player = scene.CreateObject("Player").GetTransform();
    player.SetPosition({1, 0, 5});

    const CameraSettings settings{.target = &player, .startOffset = {0, 7, -6}, .endOffset = {0, 3, 5}};
    const CameraRefs refs = BuildMainCamera(scene, nullptr, settings);
    // Both lookups must work straight after the build, before a frame has run.
    EXPECT_EQ(Engine::Camera::Main(scene), refs.camera.Get());
    EXPECT_EQ(SimpleCameraFollower::Instance(scene), refs.follower.Get());
    ASSERT_NE(refs.follower->EnergyCollectTransform(), nullptr);

    refs.follower->OnLevelLoaded();
    EXPECT_EQ(refs.root->GetTransform().GetPosition(), settings.position);
    // From the player at (1, 0, 5) and the offset (0, 7, -6): y is 0 + 7 and z is 5 - 6.
    EXPECT_EQ(refs.follower->MoveToPosition(), glm::vec3(0, 7, -1)) << "x inside the dead zone";
    stage.RunSeconds(3);
    EXPECT_LT(glm::length(refs.root->GetTransform().GetPosition() - glm::vec3(0, 7, -1)), 0.01f);

    refs.follower->PlayConfetti();
    for (const auto& burst : refs.confetti->_threeSources) {
        // Stops at an empty source before the next line would read through it.
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->IsPlaying());
    }
}

}  // namespace
