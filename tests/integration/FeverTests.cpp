// Fever in the real scene: two pulls within 0.6 s start it; for 3 s the throw range doubles, the
// character runs at the fever speed, the wall sphere grows, the sky and the camera's warp lines
// change; a
// finish during fever ends it once and leaves an empty bar.
#include "tests/integration/RaceTestFixture.h"

#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSettings.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"
#include "game/presentation/SimpleCameraFollower.h"

namespace RaceTest {
namespace {

class FeverTest : public RaceTestBase {
protected:
    // Two walls close together in the player's lane, then open track to `finishZ`.
    void StartTwoWalls(float finishZ) {
        Start(MakeLevel(0, finishZ, {{0, 6}, {0, 13}}), tuning);
        Refs().playerParts.thrower->HitStartEvent.Subscribe([this] { pulls.push_back(Now()); });
        PlayerFeverController& fever = *Refs().playerParts.fever;
        fever.FeverStartEvent.Subscribe([this] { starts.push_back(Now()); });
        fever.FeverEndEvent.Subscribe([this] { ends.push_back(Now()); });
    }
    // Taps the first wall to start the race, then the second one as soon as the rope is back.
    void PullTwiceQuickly() {
        const std::vector<Wall*> walls = Walls();
        StartRaceWithTap(OnScreen(*walls[0]));
        ASSERT_TRUE(RunUntil([&] { return pulls.size() == 1; }));
        TapAndRun(OnScreen(*walls[1]));
        ASSERT_TRUE(RunUntil([&] { return pulls.size() == 2; }));
    }
    [[nodiscard]] int Logged(const char* text) const { return log.sink.Count(Engine::LogLevel::Info, text); }
    [[nodiscard]] bool WarpRunning() const {
        const Engine::ParticleEffect* warp = Refs().camera->_warpParticle.Get();
        return warp && warp->GetSceneObject().IsActiveSelf() && warp->IsEmitting();
    }

    Tuning tuning;
    std::vector<double> pulls, starts, ends;
};

TEST_F(FeverTest, TwoPullsWithin06SecondsStartAThreeSecondFeverWithDoubleRangeAndItsOwnSpeed) {
    StartTwoWalls(300);
    const auto& render = GetScene().GetSystem<Engine::RenderSettings>();
    EXPECT_EQ(render.GetSkyMaterial(), Refs().views.sky);
    PlayerControl& control = *Refs().playerParts.control;
    PlayerMovement& movement = *Refs().playerParts.movement;
    PlayerFeverController& fever = *Refs().playerParts.fever;
    EXPECT_FLOAT_EQ(control.ThrowDistance(), tuning.playerThrowDistance);
    PullTwiceQuickly();

    EXPECT_LT(pulls[1] - pulls[0], 0.6);
    ASSERT_TRUE(fever.InFeverMode());
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(Logged("Fever Start"), 1);
    EXPECT_FLOAT_EQ(control.ThrowDistance(), 2 * tuning.playerThrowDistance);
    session->RunFrames(5);
    EXPECT_FLOAT_EQ(movement.TargetRunSpeed(), tuning.feverRunSpeed);
    EXPECT_NE(tuning.feverRunSpeed, tuning.playerRunSpeed);
    EXPECT_TRUE(WarpRunning());
    EXPECT_EQ(render.GetSkyMaterial(), Refs().views.feverSky);
    EXPECT_FLOAT_EQ(PlayerParts().wallSensor->_sensor->GetRadius(), tuning.playerFeverWallSensorRadius);

    ASSERT_TRUE(RunUntil([&] { return !fever.InFeverMode(); }, 400));
    EXPECT_NEAR(ends.at(0) - starts.at(0), 3.0, 2 * Tuning::FrameTime);
    EXPECT_EQ(Logged("Fever Ended"), 1);
    EXPECT_FLOAT_EQ(control.ThrowDistance(), tuning.playerThrowDistance);
    EXPECT_FLOAT_EQ(movement.TargetRunSpeed(), tuning.playerRunSpeed);
    EXPECT_FALSE(WarpRunning());
    EXPECT_EQ(render.GetSkyMaterial(), Refs().views.sky);
    session->RunFrames(5);
    EXPECT_FLOAT_EQ(PlayerParts().wallSensor->_sensor->GetRadius(), tuning.playerWallSensorRadius);
}

TEST_F(FeverTest, OnePullAloneStartsNoFever) {
    StartTwoWalls(300);
    StartRaceWithTap(OnScreen(*Walls()[0]));
    RunSeconds(2);
    EXPECT_EQ(pulls.size(), 1u);
    EXPECT_FALSE(Refs().playerParts.fever->InFeverMode());
    EXPECT_TRUE(starts.empty());
}

TEST_F(FeverTest, AFinishDuringFeverEndsItOnceAndTheBarIsEmptyForTheNextLevel) {
    StartTwoWalls(28);
    PullTwiceQuickly();
    ASSERT_TRUE(Refs().playerParts.fever->InFeverMode());
    const double feverStart = starts.at(0);
    ASSERT_TRUE(RunUntil([&] { return Player().HasEnteredFinish(); }, 300));
    EXPECT_LT(Now() - feverStart, 3.0) << "the finish came during the fever";

    EXPECT_FALSE(Refs().playerParts.fever->InFeverMode());
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(Logged("Fever Ended"), 1);
    EXPECT_FALSE(Refs().playerParts.fever->_glowParticle->IsPlaying());
    EXPECT_FLOAT_EQ(Refs().hud.feverBar->GetValue(), 0);
    RunSeconds(4);
    EXPECT_EQ(ends.size(), 1u) << "the drained bar raises no second end";
    EXPECT_FALSE(WarpRunning());
}

}  // namespace
}  // namespace RaceTest
