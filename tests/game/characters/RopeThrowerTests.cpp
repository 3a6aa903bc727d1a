// The rope throw: the worked timeline of a pull at a wall, the miss path of a throw at nothing,
// a throw at nothing turned into a pull by a wall in flight, the pull at a rival, and what ends a
// running throw early (a new throw, a level load).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ThrowTestFixture.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RopeCable.h"
#include "engine/fx/TransformConstraint.h"
#include "engine/math/Rotation.h"

using namespace ThrowTest;

namespace {

// What the probe saw on one physics tick, after the tweens moved things.
struct Sample {
    // Seconds since the probe was last restarted, which StartRecording does just before a throw.
    float t = 0;
    int frame = 0;
    bool throwing = false;
    bool ropeEndFree = false;
    // The wall and rival fields keep these defaults when a test has no wall or rival, so a search
    // for a lost collider or a crash finds nothing by accident.
    bool wallSolid = true;
    bool wallCrashed = false;
    bool triggerArmed = false;
    bool ignoringRival = false;
    bool ropeEndOnRival = false;
    float rivalSpeed = 0;
    float rivalTargetSpeed = 0;
    bool rivalInHitReaction = false;
    float cable = 0;
    float movementSpeed = 0;
    int hits = 0;
    int misses = 0;
    glm::vec3 ropeEnd{0};
    // Height relative to the current parent. It describes the arc only while the rope end hangs
    // under the feet; once freed it is simply the world height.
    float ropeEndLocalY = 0;
    glm::vec3 body{0};
    glm::quat bodyRotation{1, 0, 0, 0};
};

// Records one sample per physics tick and counts the thrower's events. Tests run a whole throw
// first and then search the record for the moment each change was first seen.
class RopeThrowerTest : public ThrowTestBase {
protected:
    RopeThrowerTest() {
        player = MakeRacer("Player", {0, 0, 0}, true);
        // Counters rather than flags, so that an event reported twice for one throw shows up.
        player.thrower->HitStartEvent.Subscribe([this] { ++hits; });
        player.thrower->MissShootEvent.Subscribe([this] { ++misses; });
        probe().onTick = [this](float t) { samples.push_back(Take(t)); };
    }

    int frameCount() { return test.scene.GetTime().FrameCount(); }
    Sample Take(float t) {
        Sample s;
        s.t = t;
        s.frame = frameCount();
        s.throwing = player.thrower->IsThrowing();
        // A rope end without a parent is stuck in the world, as in a pull at a wall. In a pull at
        // a rival it hangs on the rival's root instead, which has its own field.
        s.ropeEndFree = player.rig.ropeEnd->GetParent() == nullptr;
        if (wall) {
            s.wallSolid = wall->_colliders.front()->IsEnabled();
            s.wallCrashed = wall->HasBeenCrashed();
        }
        s.triggerArmed = player.rig.kunaiTrigger->IsEnabled();
        // The rival is a default Racer until a test makes one, and its pointers may be followed
        // only after this check.
        if (rival.thrower) {
            s.ignoringRival = test.scene.FindSystem<Engine::PhysicsWorld>()->GetIgnoreCollision(
                *player.capsule, *rival.capsule);
            s.ropeEndOnRival = player.rig.ropeEnd->GetParent() == &rival.root->GetTransform();
            s.rivalSpeed = CurrentSpeed(*rival.movement);
            s.rivalTargetSpeed = TargetSpeed(*rival.movement);
            s.rivalInHitReaction = rival.anim->_isGetHit;
        }
        s.cable = player.rig.rope->GetCableLength();
        s.movementSpeed = CurrentSpeed(*player.movement);
        s.hits = hits;
        s.misses = misses;
        s.ropeEnd = player.rig.ropeEnd->GetPosition();
        s.ropeEndLocalY = player.rig.ropeEnd->GetLocalPosition().y;
        s.body = player.body->GetTransform().GetPosition();
        s.bodyRotation = player.body->GetTransform().GetRotation();
        return s;
    }

    // Starts recording, as the throw starts between two frames.
    void StartRecording() {
        // Clearing the samples and restarting the clock belong together: a sample left from before
        // would carry times from another throw.
        samples.clear();
        probe().Restart();
    }
    // The first sample at which `holds` is true.
    std::optional<Sample> First(const std::function<bool(const Sample&)>& holds) const {
        // Samples are stored in tick order, so the first match is the earliest. The result is
        // empty if nothing matched, and callers must check it before use.
        for (const Sample& s : samples) {
            if (holds(s)) return s;
        }
        return std::nullopt;
    }
    void RunUntilIdle() {
        // ASSERT_TRUE needs a function returning void and leaves only this helper, so after a
        // timeout the calling test carries on with the failure recorded.
        ASSERT_TRUE(RunUntil([this] { return !player.thrower->IsThrowing(); })) << "the throw never ended";
    }

    Racer player;
    Racer rival;
    // A test must set this for the samples to follow its wall; walls kept only in local variables
    // are not recorded.
    Wall* wall = nullptr;
    std::vector<Sample> samples;
    int hits = 0;
    int misses = 0;
};

constexpr glm::vec3 Ahead{0, 0, 1};

TEST_F(RopeThrowerTest, PullAtAWallFollowsTheWorkedTimeline) {
    // Range 20 m, a throw point 15 m ahead: F = 0.225 s, M = 0.4 s, arc 0.219 m.
    wall = &MakeWall(15.5f);
    test.RunFrames(3);
    const glm::vec3 throwPoint(0, 1.9f, 15);
    const glm::quat dive = Engine::LookRotation(Engine::Down(), Ahead);
    // The distance is horizontal, so the height of 1.9 does not count: the flight is 15 / 20 * 0.3
    // = 0.225 s and the pull 15 / 37.5 = 0.4 s.
    const RopeThrower::ThrowTiming timing = player.thrower->ComputeTiming(throwPoint);
    EXPECT_NEAR(timing.kunaiThrowDuration, 0.225f, 1e-5f);
    EXPECT_NEAR(timing.characterMoveDuration, 0.4f, 1e-5f);

    StartRecording();
    player.thrower->ThrowRope(wall, Ahead, throwPoint);
    // No frame has run yet, so these checks cover what ThrowRope does before it returns.
    EXPECT_TRUE(player.thrower->IsThrowing());
    EXPECT_TRUE(player.rig.rope->IsLineVisible());
    EXPECT_FALSE(player.rig.cableEndConstraint->IsEnabled());
    EXPECT_FALSE(player.rig.kunaiTrigger->IsEnabled()) << "a throw at a target does not arm the kunai";
    RunUntilIdle();
    // The frame count has already moved on when the run stops, so the frame that ended the throw
    // is one less.
    const int crashFrame = test.scene.GetTime().FrameCount() - 1;

    float peak = 0;
    for (const Sample& s : samples) {
        // Samples after the strike are left out because the rope end then has no parent and its
        // local height means something else. The expected peak is 1.9 + 0.219 = 2.119 m, with
        // slack because the top may fall between two ticks.
        if (s.t <= 0.225f) peak = std::max(peak, s.ropeEndLocalY);
    }
    EXPECT_NEAR(peak, throwPoint.y + 0.219f, 0.02f) << "the kunai tops its arc at 0.135 s";

    const auto strike = First([](const Sample& s) { return s.ropeEndFree; });
    ASSERT_TRUE(strike);
    EXPECT_FLOAT_EQ(strike->t, TickOf(0.225f));
    EXPECT_NEAR(glm::distance(strike->ropeEnd, throwPoint), 0, 1e-3f)
        << "the kunai sticks at the throw point";

    // The dive counts as reached within half a degree. Its time of 0.385 s is 0.16 s after the
    // strike, four tenths of the 0.4 s pull.
    const auto dived = First([&](const Sample& s) { return Engine::Angle(s.bodyRotation, dive) < 0.5f; });
    ASSERT_TRUE(dived);
    EXPECT_FLOAT_EQ(dived->t, TickOf(0.385f));

    const auto pulledIn =
        First([](const Sample& s) { return s.cable <= RopeThrower::PulledCableLength + 1e-6f; });
    ASSERT_TRUE(pulledIn);
    // The cable is fully drawn in at six tenths of the pull: 0.225 + 0.6 * 0.4 = 0.465 s.
    EXPECT_FLOAT_EQ(pulledIn->t, TickOf(0.465f));

    // The wall stops being solid before the crash, at 0.225 + 0.66 * 0.4 = 0.489 s, and the same
    // sample must already show the landing run speed.
    const auto leftDive = First([](const Sample& s) { return !s.wallSolid; });
    ASSERT_TRUE(leftDive);
    EXPECT_FLOAT_EQ(leftDive->t, TickOf(0.489f));
    EXPECT_FLOAT_EQ(leftDive->movementSpeed, RopeThrower::LandingRunSpeed);

    const auto crash = First([](const Sample& s) { return s.wallCrashed; });
    ASSERT_TRUE(crash);
    // The crash comes at 88 percent of the pull, not at its end: 0.225 + 0.88 * 0.4 = 0.577 s.
    EXPECT_FLOAT_EQ(crash->t, TickOf(0.577f));
    EXPECT_EQ(crash->hits, 1);
    EXPECT_FALSE(crash->throwing) << "the reset comes with the crash";
    EXPECT_NEAR(crash->body.z, throwPoint.z, 1e-3f);
    EXPECT_EQ(crash->frame, crashFrame);
    // The throw must not have ended on any earlier tick, which checking the crash sample alone
    // would not show.
    EXPECT_EQ(First([](const Sample& s) { return !s.throwing; })->t, crash->t);

    // Still in the dive at the end of the crash frame; upright one frame later.
    EXPECT_GT(Engine::Angle(player.body->GetRotation(), Engine::Identity()), 45.0f);
    // The capsule stays off through the crash frame. The restore one frame later brings back the
    // collider, the stabiliser and the movement together with the upright pose.
    EXPECT_FALSE(player.capsule->IsEnabled());
    test.RunFrame();
    EXPECT_NEAR(Engine::Angle(player.body->GetRotation(), Engine::Identity()), 0, 1e-3f);
    // The restore puts the body 1 m below the throw point's height, here 1.9 - 1 = 0.9, and the
    // next check makes sure it is not already falling.
    EXPECT_NEAR(player.body->GetPosition().y, throwPoint.y - 1, 1e-4f);
    EXPECT_GE(player.body->GetVelocity().y, -1e-4f);
    EXPECT_TRUE(player.capsule->IsEnabled());
    EXPECT_TRUE(player.stabilizer->IsEnabled());
    EXPECT_TRUE(player.movement->IsEnabled());
    EXPECT_EQ(player.rig.ropeEnd->GetParent(), &player.root->FindChild("Feet")->GetTransform());
    EXPECT_FALSE(player.rig.rope->IsLineVisible());
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(misses, 0);
}

TEST_F(RopeThrowerTest, StrikeAndDustEffectsStayWhereTheyWereReleased) {
    wall = &MakeWall(10.5f);
    test.RunFrames(3);
    player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 10});
    RunUntilIdle();
    // These frames take the run past the restore, so the check also shows that the effects are not
    // gathered back in with the rope.
    test.RunFrames(2);
    for (Engine::ParticleEffect* effect : {player.rig.dust.Get(), player.rig.kunaiHit.Get()}) {
        SCOPED_TRACE(effect->GetSceneObject().GetName());
        EXPECT_EQ(effect->GetSceneObject().GetParent(), nullptr) << "released into the world";
        EXPECT_TRUE(effect->IsAlive());
    }
    // The strike burst left from where the character stood; the dust from where it left the dive.
    EXPECT_LT(player.rig.kunaiHit->GetTransform().GetPosition().z, 1);
    // The character leaves the dive on its way to the throw point at z = 10, so the dust must lie
    // well along the path but short of its end.
    EXPECT_GT(player.rig.dust->GetTransform().GetPosition().z, 5);
    EXPECT_LT(player.rig.dust->GetTransform().GetPosition().z, 9.5f);
}

// The parameter picks the target: false throws with no target, true with a wall that has already
// crashed. Both must behave the same.
class ThrowAtNothingTest : public RopeThrowerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ThrowAtNothingTest, IsShortenedAndEndsInOneMiss) {
    // Either no target, or a wall another racer crashed between the aim and the release.
    Wall* target = nullptr;
    if (GetParam()) {
        target = &MakeWall(30, 10);
        // Crashing it before the throw means ThrowRope receives a pointer that is not null but
        // must be treated as no target.
        target->Crash();
    }
    test.RunFrames(3);
    StartRecording();
    player.thrower->ThrowRope(target, Ahead, {0, 1, 20});
    EXPECT_TRUE(player.rig.kunaiTrigger->IsEnabled()) << "armed for the flight";
    RunUntilIdle();

    // A miss flies 2.5 m short of the 20 m asked for, so the flight takes 17.5 / 20 * 0.3 = 0.2625
    // s. The miss is reported 0.6 s later, at 0.8625 s.
    const float F = 17.5f / 20 * 0.3f;
    float farthest = 0;
    for (const Sample& s : samples) farthest = std::max(farthest, s.ropeEnd.z);
    // Sampled once a tick: the reel-back has just begun when the tick after F is seen.
    EXPECT_NEAR(farthest, 20 - RopeThrower::MissShortening, 0.02f);

    const auto missed = First([](const Sample& s) { return s.misses > 0; });
    ASSERT_TRUE(missed);
    EXPECT_FLOAT_EQ(missed->t, TickOf(F + 0.6f));
    EXPECT_FALSE(missed->throwing);
    EXPECT_FALSE(missed->triggerArmed);
    EXPECT_EQ(missed->ropeEndFree, false);

    // Running on after the end shows that the miss is reported once and not again.
    test.RunFrames(30);
    EXPECT_EQ(misses, 1);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(player.rig.rope->IsLineVisible());
    EXPECT_TRUE(player.rig.cableEndConstraint->IsEnabled());
    EXPECT_NEAR(glm::distance(player.rig.kunai->GetLocalPosition(), glm::vec3(0)), 0, 1e-5f)
        << "back in hand";
    // At rest the kunai is turned 90 degrees about its local x axis, so the identity rotation
    // would be wrong here.
    EXPECT_NEAR(Engine::Angle(player.rig.kunai->GetLocalRotation(), Engine::Euler(90, 0, 0)), 0, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(NoTargetOrCrashedWall, ThrowAtNothingTest, ::testing::Bool());

TEST_F(RopeThrowerTest, KunaiTouchingAWallInFlightPullsInsteadOfMissing) {
    wall = &MakeWall(8);
    test.RunFrames(3);
    StartRecording();
    player.thrower->ThrowRope(nullptr, Ahead, {0, 1, 20});
    RunUntilIdle();
    // Running on past the pull would let a late miss, left over from the throw at nothing, show up
    // in the count.
    test.RunFrames(60);

    EXPECT_EQ(misses, 0);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(wall->HasBeenCrashed());
    const auto strike = First([](const Sample& s) { return s.ropeEndFree; });
    ASSERT_TRUE(strike);
    EXPECT_FALSE(strike->triggerArmed) << "the trigger disarmed itself at the contact";
    // Pulled to where the kunai was when its trigger (0.3 m) first overlapped the wall (8 to 8.6 m).
    const auto crash = First([](const Sample& s) { return s.wallCrashed; });
    ASSERT_TRUE(crash);
    EXPECT_NEAR(crash->body.z, strike->ropeEnd.z, 1e-3f);
    // The limits come from the trigger's radius on either side of the wall: 8 - 0.3 = 7.7 and 8.6
    // + 0.3 = 8.9.
    EXPECT_GT(crash->body.z, 7.7f);
    EXPECT_LT(crash->body.z, 8.9f);
}

TEST_F(RopeThrowerTest, KunaiTouchingACrashedWallFliesOnAndMisses) {
    // A crashed wall whose collider is still there (its pieces not yet gone).
    SceneObject& root = scene().CreateObject("Crashed Wall");
    auto& crashed = root.AddComponent<Wall>();
    // The long delay keeps the collider in place for the whole test, and it is set before Crash is
    // called.
    crashed._delayRange = FloatRange(100, 100);
    // The tag, layer and collider sit on this child while the Wall component is on its parent, so
    // the kunai touches an object that is not itself the Wall.
    SceneObject& body = scene().CreateObject("Body", &root);
    body.SetTag(std::string(Tags::Wall));
    body.SetLayer(Layers::Wall);
    body.GetTransform().SetPosition({0, 1.5f, 8});
    body.AddComponent<Engine::BoxCollider>().SetSize({4, 3, 0.6f});
    crashed.Crash();
    test.RunFrames(3);

    player.thrower->ThrowRope(nullptr, Ahead, {0, 1, 20});
    RunUntilIdle();
    EXPECT_EQ(misses, 1);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(player.rig.kunaiTrigger->IsEnabled());
}

// The parameter says whether the rival is running when it is hit, which decides what happens to
// its target speed.
class RivalPullTest : public RopeThrowerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RivalPullTest, KnocksTheRivalBackAndRestoresCollisionsHalfASecondAfterTheReset) {
    const bool rivalRacing = GetParam();
    rival = MakeRacer("Rival", {0, 0, 10}, false);
    if (rivalRacing) StartRunning(rival);
    test.RunFrames(3);

    const glm::vec3 throwPoint(0, 0.9f, 9.1f);
    const RopeThrower::ThrowTiming timing = player.thrower->ComputeTiming(throwPoint);
    // For 9.1 m the flight is 0.1365 s and the pull about 0.243 s. The reset is then due at about
    // 0.35 s and the restored collision at about 0.85 s.
    const float F = timing.kunaiThrowDuration, M = timing.characterMoveDuration;
    // Read before the throw, because the strike sets a racing rival's target speed to zero. A
    // rival that is not racing must keep this value.
    const float targetBefore = TargetSpeed(*rival.movement);
    StartRecording();
    player.thrower->ThrowRopeBot(*rival.character, Ahead, throwPoint);
    // Collisions between the two are off as soon as the throw starts, before the kunai has reached
    // the rival.
    EXPECT_TRUE(physics().GetIgnoreCollision(*player.capsule, *rival.capsule));
    RunUntilIdle();
    // The condition never holds, so this only lets time pass until the delayed collision restore
    // has been recorded.
    RunUntil([] { return false; }, 45);

    // The rope rides on the rival from the strike; the rival runs backwards and, racing, stays down.
    const auto strike = First([](const Sample& s) { return s.ropeEndOnRival; });
    ASSERT_TRUE(strike);
    EXPECT_FLOAT_EQ(strike->t, TickOf(F));
    EXPECT_FLOAT_EQ(strike->rivalSpeed, RopeThrower::KnockedBackRunSpeed);
    EXPECT_FLOAT_EQ(strike->rivalTargetSpeed, rivalRacing ? 0.0f : targetBefore);
    EXPECT_TRUE(strike->rivalInHitReaction);

    const auto reset = First([](const Sample& s) { return !s.throwing; });
    ASSERT_TRUE(reset);
    EXPECT_FLOAT_EQ(reset->t, TickOf(F + 0.88f * M));
    EXPECT_EQ(reset->hits, 1) << "a pull at a rival still counts as a completed pull";
    EXPECT_NEAR(reset->body.z, throwPoint.z, 1e-3f);
    // At the reset the body is still 1 m above the throw point's height, 0.9 + 1 = 1.9.
    EXPECT_NEAR(reset->body.y, throwPoint.y + 1, 1e-3f);
    EXPECT_TRUE(reset->ignoringRival);
    const auto restored = First([](const Sample& s) { return s.t > 0 && !s.ignoringRival; });
    ASSERT_TRUE(restored);
    EXPECT_FLOAT_EQ(restored->t, TickOf(F + 0.88f * M + 0.5f));
    EXPECT_EQ(misses, 0);
}

INSTANTIATE_TEST_SUITE_P(RivalRacingOrNot, RivalPullTest, ::testing::Bool());

TEST_F(RopeThrowerTest, ANewThrowKillsTheRunningOne) {
    wall = &MakeWall(12.5f);
    test.RunFrames(3);
    player.thrower->ThrowRope(nullptr, Ahead, {3, 1, 20});
    // Few enough frames that the first throw is still flying with its kunai armed when the second
    // one replaces it.
    test.RunFrames(6);
    ASSERT_TRUE(player.thrower->IsThrowing());

    // Recording starts only now, so no sample of the first throw can be taken for the end of the
    // second.
    StartRecording();
    player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 12});
    EXPECT_FALSE(player.rig.kunaiTrigger->IsEnabled()) << "the old throw's armed kunai is disarmed";
    RunUntilIdle();
    test.RunFrames(60);

    EXPECT_EQ(misses, 0) << "the replaced throw at nothing never reports its miss";
    EXPECT_EQ(hits, 1);
    const auto reset = First([](const Sample& s) { return !s.throwing; });
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->wallCrashed) << "only the new throw's own reset ends it";
}

TEST_F(RopeThrowerTest, AThrowReplacedByOneAtAnotherWallPullsToTheNewWallOnly) {
    Wall& far = MakeWall(18.5f);
    wall = &MakeWall(10.5f);
    test.RunFrames(3);
    // The counts are compared with these starting values, so the test does not depend on who else
    // listens to a wall.
    const int farListeners = far.WallCrashedEvent.SubscriberCount();
    const int nearListeners = wall->WallCrashedEvent.SubscriberCount();
    player.thrower->ThrowRope(&far, Ahead, {0, 1.9f, 18});
    test.RunFrames(2);
    ASSERT_TRUE(player.thrower->IsThrowing());

    // Twice at the near wall: the second replaces the first, both stay subscribed until the crash.
    player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 10});
    test.RunFrames(1);
    StartRecording();
    player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 10});
    // Each throw at the wall adds one subscription and replacing a throw does not take the old one
    // away. One crash must still give one hit and clear both.
    EXPECT_EQ(wall->WallCrashedEvent.SubscriberCount(), nearListeners + 2);
    RunUntilIdle();
    test.RunFrames(10);

    EXPECT_TRUE(wall->HasBeenCrashed());
    EXPECT_FALSE(far.HasBeenCrashed()) << "the replaced throw's moments never act on its wall";
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(wall->WallCrashedEvent.SubscriberCount(), nearListeners)
        << "the crash ends the thrower's subscriptions";
    EXPECT_EQ(far.WallCrashedEvent.SubscriberCount(), farListeners + 1) << "the standing wall keeps its one";
}

// The parameter chooses the moment at which the level load cuts into a throw, described in the
// test below.
class LevelLoadTest : public RopeThrowerTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelLoadTest, ResetsRopeAndKunaiMidThrow) {
    // 0: a throw at nothing in flight; 1: a pull after its strike; 2: a pull at a rival after its strike.
    const int when = GetParam();
    wall = &MakeWall(15.5f);
    if (when == 2) rival = MakeRacer("Rival", {0, 0, 10}, false);
    test.RunFrames(3);
    const Transform& feet = player.root->FindChild("Feet")->GetTransform();
    // The home pose and cable length are read before the throw, since the reset has to bring back
    // exactly these.
    const glm::vec3 ropeEndHome = player.rig.ropeEnd->GetLocalPosition();
    const float cableHome = player.rig.rope->GetCableLength();

    if (when == 0) player.thrower->ThrowRope(nullptr, Ahead, {0, 1, 20});
    if (when == 1) player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 15});
    if (when == 2) player.thrower->ThrowRopeBot(*rival.character, Ahead, {0, 0.9f, 9.1f});
    // The frame counts must hit the right phase. Six end before the miss turns back at 0.2625 s;
    // 17 fall between strike and reset, 0.225 to 0.577 s for the wall and about 0.137 to 0.35 s
    // for the rival.
    test.RunFrames(when == 0 ? 6 : 17);
    ASSERT_TRUE(player.thrower->IsThrowing());
    ASSERT_EQ(player.rig.ropeEnd->GetParent() != &feet, when != 0) << "mid-pull the kunai is stuck";

    player.character->OnLevelLoaded();
    // No frame runs between the load and these checks, so the whole reset has to happen inside
    // OnLevelLoaded.
    EXPECT_FALSE(player.thrower->IsThrowing());
    EXPECT_FALSE(player.rig.rope->IsLineVisible());
    EXPECT_EQ(player.rig.ropeEnd->GetParent(), &feet);
    EXPECT_NEAR(glm::distance(player.rig.ropeEnd->GetLocalPosition(), ropeEndHome), 0, 1e-5f);
    EXPECT_FLOAT_EQ(player.rig.rope->GetCableLength(), cableHome);
    EXPECT_NEAR(glm::distance(player.rig.kunai->GetLocalPosition(), glm::vec3(0)), 0, 1e-5f);
    EXPECT_FALSE(player.rig.kunaiTrigger->IsEnabled());
    EXPECT_TRUE(player.capsule->IsEnabled());
    EXPECT_TRUE(player.stabilizer->IsEnabled());
    // Only case 2 creates a rival. There the load must end the ignored collision at once, without
    // the usual half second.
    if (rival.capsule) {
        EXPECT_FALSE(physics().GetIgnoreCollision(*player.capsule, *rival.capsule));
    }

    // Nothing of the killed throw comes back later.
    test.RunFrames(90);
    // In case 1 the pull was already under way, so a surviving timer would crash the wall and
    // count a hit here.
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(misses, 0);
    EXPECT_FALSE(wall->HasBeenCrashed());
    EXPECT_EQ(player.rig.ropeEnd->GetParent(), &feet);
    EXPECT_FALSE(player.thrower->IsThrowing());
}

INSTANTIATE_TEST_SUITE_P(InFlightOrMidPull, LevelLoadTest, ::testing::Values(0, 1, 2));

TEST_F(RopeThrowerTest, LevelLoadBetweenTheCrashAndTheRestoreCancelsTheRestore) {
    wall = &MakeWall(15.5f);
    test.RunFrames(3);
    const glm::vec3 start = player.body->GetPosition();
    // A high throw point: the restore would put the body 2 m up.
    player.thrower->ThrowRope(wall, Ahead, {0, 3, 15});
    // This stops right after the crash, when the restore is still waiting for the next frame. The
    // level load has to land in exactly that gap.
    RunUntilIdle();
    ASSERT_TRUE(wall->HasBeenCrashed());

    player.character->OnLevelLoaded();
    test.RunFrames(2);
    // A restore that still ran would leave the body at 3 - 1 = 2 m, far beyond this tolerance.
    EXPECT_NEAR(glm::distance(player.body->GetPosition(), start), 0, 0.05f) << "still at the start line";
    EXPECT_EQ(player.rig.ropeEnd->GetParent(), &player.root->FindChild("Feet")->GetTransform());
}

TEST_F(RopeThrowerTest, ThrowAtItsOwnPositionStillHasATinyFlightAndPull) {
    wall = &MakeWall(10.5f);
    test.RunFrames(3);
    const glm::vec3 here = player.Position();
    const RopeThrower::ThrowTiming timing = player.thrower->ComputeTiming({here.x, 5, here.z});
    // The point is straight above the player, so the horizontal distance is zero and is raised to
    // 0.01 m. That gives a flight of 0.00015 s and a pull of about 0.00027 s, neither of them
    // zero.
    EXPECT_NEAR(timing.kunaiThrowDuration, 0.01f / 20 * 0.3f, 1e-7f);
    EXPECT_NEAR(timing.characterMoveDuration, 0.01f / 37.5f, 1e-7f);

    player.thrower->ThrowRope(wall, Ahead, {here.x, 1.9f, here.z});
    RunUntilIdle();
    test.RunFrame();
    EXPECT_EQ(hits, 1);
    const glm::vec3 after = player.body->GetPosition();
    // A pull of no length can turn into a division by zero, which would show up as NaN in the
    // body's position.
    EXPECT_FALSE(std::isnan(after.x) || std::isnan(after.y) || std::isnan(after.z));
}

TEST_F(RopeThrowerTest, FeverEffectShowsOnlyDuringThePlayersThrowsInFever) {
    PlayerFeverController& fever = AddFever(player);
    SetFever(fever, true);
    Racer bot = MakeRacer("Bot", {5, 0, 0}, false);
    wall = &MakeWall(10.5f);
    test.RunFrames(3);

    player.thrower->ThrowRope(wall, Ahead, {0, 1.9f, 10});
    // Both racers throw in the same frame while fever is on, so the only difference left is which
    // of them is the player.
    bot.thrower->ThrowRope(nullptr, Ahead, {5, 1, 20});
    EXPECT_TRUE(player.rig.fever->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(player.rig.fever->IsPlaying());
    EXPECT_FALSE(bot.rig.fever->GetSceneObject().IsActiveSelf()) << "bots have no fever effect";
    RunUntilIdle();
    // Fever is still on at this point, so it is the end of the throw that hides the effect.
    EXPECT_FALSE(player.rig.fever->GetSceneObject().IsActiveSelf());
}

}  // namespace
