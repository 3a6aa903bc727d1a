// Throws in the real scene, aimed by tapping where the target shows on screen: the worked pull
// timeline (a wall 15 m ahead with a 20 m range), a throw at nothing (2.5 m short, one miss after
// F + 0.6 s), a throw at nothing that catches a wall in flight (a pull, no miss), the same catch of
// a wall or a rival once a wall has shattered into fragments, and a throw at a rival (knocked back at
// -10 m/s, collisions back 0.5 s after the reset).
#include "tests/integration/RaceTestFixture.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/fx/BreakableBody.h"
#include "engine/fx/RopeCable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/characters/KunaiTriggerListener.h"
#include "game/characters/RopeRig.h"
#include "game/obstacles/WallBuilder.h"

namespace RaceTest {
namespace {

// The first physics tick (as sequence time) at which something due at `seconds` has happened.
float TickOf(float seconds) {
    return std::ceil(seconds / Tick - 1e-3f) * Tick;
}

class ThrowTimelineTest : public RaceTestBase {
protected:
    // The player stands still, so the throw's distances are the level's.
    static Tuning Standing() {
        Tuning tuning;
        tuning.playerRunSpeed = 0;
        tuning.playerThrowDistance = 20;
        return tuning;
    }
    // From the throw's release on, the probe counts physics ticks of the throw sequence.
    void WatchRelease() {
        Refs().playerParts.anim->ShootEvent.Subscribe([this] {
            released = true;
            Probe().Restart();
        });
        // Raised by the sequence inside a physics tick, before the probe counts that tick.
        Refs().playerParts.thrower->HitStartEvent.Subscribe([this] {
            hits.push_back(static_cast<float>(Probe().ticks + 1) * Tick);
            arrivedAt = PlayerPosition();
        });
        Refs().playerParts.thrower->MissShootEvent.Subscribe(
            [this] { misses.push_back(static_cast<float>(Probe().ticks + 1) * Tick); });
    }
    [[nodiscard]] RopeThrower& Thrower() const { return *Refs().playerParts.thrower; }
    [[nodiscard]] PlayerMovement& Movement() const { return *Refs().playerParts.movement; }

    bool released = false;
    glm::vec3 arrivedAt{0};
    std::vector<float> hits;
    std::vector<float> misses;
};

TEST_F(ThrowTimelineTest, APullAtAWall15MetresAheadFollowsTheWorkedTimeline) {
    Start(MakeLevel(0, 200, {{0, 15.5f}}), Standing());
    Wall& wall = *Walls().front();
    WatchRelease();
    float strike = -1, diveDone = -1, leftDive = -1, crash = -1, reset = -1;
    int crashFrame = -1;
    float cableAtShortened = -1;
    Probe().onTick = [&](float t) {
        if (!released) return;
        if (strike < 0 && !Movement().IsEnabled()) strike = t;
        if (diveDone < 0 && Player().GetTransform().Forward().y < -0.999f) diveDone = t;
        if (leftDive < 0 && Movement().CurrentRunSpeed() == RopeThrower::LandingRunSpeed) leftDive = t;
        if (std::abs(t - TickOf(0.465f)) < 1e-4f) cableAtShortened = Thrower()._rope->GetCableLength();
        if (crash < 0 && wall.HasBeenCrashed()) {
            crash = t;
            crashFrame = session->FrameCount();
        }
        if (reset < 0 && released && !Thrower().IsThrowing()) reset = t;
    };

    StartRaceWithTap(OnScreen(wall));
    ASSERT_EQ(Refs().playerParts.control->AimedWall(), &wall);
    EXPECT_NEAR(Refs().playerParts.control->ThrowPoint().z, 15, 0.01f);
    int uprightFrame = -1;
    ASSERT_TRUE(RunUntil([&] {
        const bool upright = glm::dot(Player().GetTransform().GetRotation(), glm::quat(1, 0, 0, 0)) > 0.9999f;
        if (crash >= 0 && upright && Movement().IsEnabled()) uprightFrame = session->FrameCount() - 1;
        return uprightFrame >= 0;
    }));

    // F = 15 / 20 x 0.3 = 0.225 s, M = 15 / 37.5 = 0.4 s.
    EXPECT_FLOAT_EQ(strike, TickOf(0.225f));
    EXPECT_FLOAT_EQ(diveDone, TickOf(0.385f));
    EXPECT_FLOAT_EQ(leftDive, TickOf(0.489f));
    EXPECT_NEAR(cableAtShortened, RopeThrower::PulledCableLength, 1e-5);
    EXPECT_FLOAT_EQ(crash, TickOf(0.577f));
    EXPECT_FLOAT_EQ(reset, crash);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0], crash);
    EXPECT_TRUE(misses.empty());
    EXPECT_EQ(uprightFrame, crashFrame + 1) << "set upright one frame after the crash";
    EXPECT_NEAR(PlayerPosition().y, Refs().playerParts.control->ThrowPoint().y - 1, 1e-3);
}

TEST_F(ThrowTimelineTest, AThrowAtNothingFallsShortBy25MetresAndMissesOnceAfterFPlus06Seconds) {
    Start(MakeLevel(0, 200, {}), Standing());
    WatchRelease();
    glm::vec3 kunaiAtF{0};
    float reset = -1;
    // Reaching 17.5 m of 20 takes F = 17.5 / 20 x 0.3 = 0.2625 s.
    const float flight = 0.2625f;
    Probe().onTick = [&](float t) {
        if (!released) return;
        if (std::abs(t - TickOf(flight)) < 1e-4f) kunaiAtF = Thrower()._ropeEnd->GetPosition();
        if (reset < 0 && !Thrower().IsThrowing()) reset = t;
    };
    // Straight ahead on the empty track.
    StartRaceWithTap(OnScreen(glm::vec3(0, 0, 30)));
    ASSERT_TRUE(RunUntil([&] { return reset >= 0; }));
    session->RunFrames(30);

    EXPECT_NEAR(Refs().playerParts.control->ThrowPoint().z, 20, 1e-3);
    EXPECT_NEAR(kunaiAtF.z, 17.5f, 0.05f);
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_FLOAT_EQ(misses[0], TickOf(flight + 0.6f));
    EXPECT_FLOAT_EQ(reset, misses.front());
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(Thrower()._rope->IsLineVisible());
    EXPECT_EQ(Thrower()._kunai->GetLocalPosition(), RopeRigSettings{}.kunaiPosition) << "back in hand";
}

TEST_F(ThrowTimelineTest, AThrowAtNothingThatTouchesAWallInFlightPullsAndRaisesNoMiss) {
    Start(MakeLevel(0, 200, {}), Standing());
    WatchRelease();
    StartRaceWithTap(OnScreen(glm::vec3(0, 0, 30)));
    ASSERT_EQ(Refs().playerParts.control->AimedWall(), nullptr);
    // A wall comes up in the kunai's way between the aim and the release.
    WallDescription def;
    def.position = {0, 0, 10.3f};
    def.size = {4, 3, 0.6f};
    Wall& wall =
        *BuildWall(GetScene(), Level().GetSceneObject().FindDescendant("Walls"), def).GetComponent<Wall>();
    ASSERT_TRUE(RunUntil([&] { return released && !Thrower().IsThrowing(); }));
    session->RunFrames(60);

    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(misses.empty());
    EXPECT_TRUE(wall.HasBeenCrashed());
    EXPECT_NEAR(arrivedAt.z, 10, 1.0f) << "pulled to where the kunai touched the wall";
}

// The fragments of a shattered wall have a collision rule of their own; the kunai, which shares
// their cast-free layer, still meets walls and rivals after the first demolition.
TEST_F(ThrowTimelineTest, AfterAWallShattersAThrowAtNothingStillCatchesAWallOrARivalInFlight) {
    struct Case {
        const char* name;
        bool rival;
    };
    for (const Case& c : {Case{"a wall", false}, Case{"a rival", true}}) {
        SCOPED_TRACE(c.name);
        Tuning tuning = Standing();
        // Far behind, out of reach of every wall, until it is put in the kunai's way.
        tuning.botStarts[0] = {-4, 0, -40};
        tuning.botRunSpeeds[0] = 0;
        Start(MakeLevel(1, 200, {{0, 15.5f}}), tuning);
        released = false;
        hits.clear();
        misses.clear();
        WatchRelease();

        // The first pull shatters the wall.
        Wall& first = *Walls().front();
        StartRaceWithTap(OnScreen(first));
        ASSERT_TRUE(RunUntil([&] { return first.HasBeenCrashed() && !Thrower().IsThrowing(); }));
        ASSERT_GT(GetScene().GetSystem<Engine::FragmentSystem>().LiveCount(), 0);
        session->RunFrames(10);
        ASSERT_EQ(hits.size(), 1u);

        // A throw at nothing straight ahead, and something comes up in the kunai's way before the release.
        const glm::vec3 from = PlayerPosition();
        released = false;
        TapAndRun(OnScreen(glm::vec3(0, 0, from.z + 30)));
        ASSERT_EQ(Refs().playerParts.control->AimedWall(), nullptr);
        ASSERT_EQ(Refs().playerParts.control->AimedBot(), nullptr);
        Ref<Wall> caughtWall;
        if (c.rival) {
            GameSession::Teleport(*Refs().botParts[0].character, {0, from.y, from.z + 6});
        } else {
            WallDescription def;
            def.position = {0, 0, from.z + 6.3f};
            def.size = {4, 3, 0.6f};
            caughtWall = BuildWall(GetScene(), Level().GetSceneObject().FindDescendant("Walls"), def)
                             .GetComponent<Wall>();
        }
        ASSERT_TRUE(RunUntil([&] { return released && !Thrower().IsThrowing(); }));
        session->RunFrames(60);

        EXPECT_EQ(hits.size(), 2u) << "the kunai caught it: a second completed pull";
        EXPECT_TRUE(misses.empty());
        if (!c.rival) {
            ASSERT_TRUE(caughtWall);
            EXPECT_TRUE(caughtWall->HasBeenCrashed());
        }
        EXPECT_NEAR(arrivedAt.z, from.z + 6, 1.5f) << "pulled to where the kunai touched it";
    }
}

// The thrower is set upright 1 m below where the kunai caught the wall; a kunai caught close to the
// track (a tipped thrower's arc dips under it) used to set the body into the track, where it fell
// for ever and the race never ended.
TEST_F(ThrowTimelineTest, AKunaiCaughtLowInFlightLandsTheThrowerOnTheTrack) {
    Start(MakeLevel(0, 200, {{3, 8}}), Standing());
    WatchRelease();
    const float standing = PlayerPosition().y;
    StartRaceWithTap(OnScreen(glm::vec3(0, 0, 30)));
    ASSERT_TRUE(RunUntil([&] { return released; }));
    Wall& wall = *Walls().front();
    Thrower()._ropeEnd->SetPosition({0, 0.2f, 6});
    Thrower()._kunaiTriggerListener->HitWallEvent.Raise(&wall);
    ASSERT_TRUE(RunUntil([&] { return !hits.empty(); }));
    session->RunFrames(60);

    EXPECT_TRUE(misses.empty());
    EXPECT_NEAR(arrivedAt.z, 6, 0.5f) << "pulled to where the kunai caught the wall";
    EXPECT_NEAR(PlayerPosition().y, standing, 0.05f);
}

TEST_F(ThrowTimelineTest, APullAtARivalKnocksItBackAndTheirCollisionsReturnHalfASecondAfterTheReset) {
    Tuning tuning = Standing();
    tuning.botStarts[0] = {0, 0, 10};
    tuning.botRunSpeeds[0] = 0;
    Start(MakeLevel(1, 200, {}), tuning);
    WatchRelease();
    const BotCharacterRefs& rival = Refs().botParts[0];
    Engine::PhysicsWorld& physics = GetScene().GetSystem<Engine::PhysicsWorld>();
    Engine::Collider& mine = *Thrower().Collider();
    Engine::Collider& theirs = *rival.thrower->Collider();
    float strike = -1, reset = -1, restored = -1, rivalSpeedAtStrike = 0, rivalTargetAtStrike = -1;
    Probe().onTick = [&](float t) {
        if (!released) return;
        if (strike < 0 && !Movement().IsEnabled()) {
            strike = t;
            rivalSpeedAtStrike = rival.movement->CurrentRunSpeed();
            rivalTargetAtStrike = rival.movement->TargetRunSpeed();
        }
        if (reset < 0 && !Thrower().IsThrowing()) reset = t;
        if (reset >= 0 && restored < 0 && !physics.GetIgnoreCollision(mine, theirs)) restored = t;
        if (strike >= 0 && reset < 0) {
            EXPECT_TRUE(physics.GetIgnoreCollision(mine, theirs)) << t;
        }
    };
    StartRaceWithTap(OnScreen(rival.character->GetTransform().GetPosition()));
    ASSERT_EQ(Refs().playerParts.control->AimedBot(), rival.character.Get());
    ASSERT_TRUE(RunUntil([&] { return restored >= 0; }));

    EXPECT_FLOAT_EQ(rivalSpeedAtStrike, RopeThrower::KnockedBackRunSpeed);
    EXPECT_FLOAT_EQ(rivalTargetAtStrike, 0) << "held down: its race has started";
    EXPECT_TRUE(rival.anim->_isGetHit);
    EXPECT_EQ(hits.size(), 1u) << "a pull at a rival counts as a completed pull";
    EXPECT_NEAR(restored - reset, 0.5f, Tick + 1e-4f);
}

}  // namespace
}  // namespace RaceTest
