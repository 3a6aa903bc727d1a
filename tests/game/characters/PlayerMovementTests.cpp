// Running: the body's horizontal velocity follows the current run speed (at any physics step),
// the current speed blends towards the target by the lerp factor per tick, and the race start,
// fever, get-up, hit and finish change the speeds only while the race runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerMovement.h"
#include "support/TestScene.h"

namespace {

// Runs a racer on a frictionless slab and checks two things apart: the run speed the movement
// keeps, and the velocity it gives the body. `Tick` runs one physics step, in which the current
// speed moves towards the target and the body follows. Level start, hit, get-up, fever and finish
// set the current speed, the target or the blend factor between ticks. Fever arrives through the
// events of a separate controller object, which the tests raise directly without filling a bar.
// The race flag decides whether speed events count, so tests call `OnLevelStarted` first.
constexpr float RunSpeed = 6;
constexpr float FeverSpeed = 8;

// A racer standing on a long slab, its movement wired to an animation driver and a fever source.
class PlayerMovementTest : public ::testing::Test {
protected:
    PlayerMovementTest() {
        Scene& scene = test.scene;
        SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        // The slab is 1 m thick, so its top lies at y = 0; 400 m long around z = 100, it reaches
        // from -100 to 300.
        ground.GetTransform().SetPosition({0, -0.5f, 100});
        auto& slab = ground.AddComponent<Engine::BoxCollider>();
        slab.SetSize({40, 1, 400});
        // Frictionless, so the velocity read after the world step is the one the movement set.
        slab.SetFriction(0);

        Engine::ConstructionScope batch(scene);
        feverController = &scene.CreateObject("Fever").AddComponent<PlayerFeverController>();
        SceneObject& root = scene.CreateObject("Racer");
        root.GetTransform().SetPosition(start);
        body = &root.AddComponent<Engine::Rigidbody>();
        body->SetMass(60);
        auto& capsule = root.AddComponent<Engine::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        // The racer's side is frictionless as well, so contact with the slab does not slow it.
        capsule.SetFriction(0);
        animator = &root.AddComponent<Engine::Animator>();
        animator->SetController(
            std::make_shared<const Engine::AnimatorController>(BuildCharacterAnimatorController()));
        anim = &root.AddComponent<PlayerAnimController>();
        movement = &root.AddComponent<PlayerMovement>();
        movement->_runSpeed = RunSpeed;
        movement->_feverRunSpeed = FeverSpeed;
        // Set inside the construction scope, as are the speeds, so the movement is fully wired
        // before the scope closes.
        movement->_feverController = *feverController;
    }

    // Runs one frame with exactly one physics tick.
    void Tick() { test.RunFrame(Engine::Time::DefaultFixedDeltaTime); }
    [[nodiscard]] float FeverFactor() const {
        return animator->GetFloat(PlayerAnimController::FeverParameterId);
    }

    TestSupport::TestScene test;
    // Half of the 1.8 m capsule height, so the racer stands exactly on the slab. The reset test
    // compares the position with this point, and x = 1 would reveal a reset to the origin.
    const glm::vec3 start{1, 0.9f, 0};
    PlayerFeverController* feverController = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::Animator* animator = nullptr;
    PlayerAnimController* anim = nullptr;
    PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, TheBodyRunsDownTheTrackAtTheCurrentSpeedScaledByThePhysicsStep) {
    struct Case {
        float step;
        float expectedSpeed;
    };
    // The velocity change is current x step x 50: the speed reads in m/s only at the default step.
    for (const Case& c : {Case{0.02f, RunSpeed}, Case{0.01f, RunSpeed * 0.5f}}) {
        test.scene.GetTime().SetFixedDeltaTime(c.step);
        // Called for each case, so the current speed starts at the run speed again.
        movement->OnLevelStarted(0);
        // A wrong sideways and backward velocity that one step must replace in full.
        body->SetVelocity({3, 0, -2});
        test.RunFrame(c.step);
        const glm::vec3 velocity = body->GetVelocity();
        EXPECT_NEAR(velocity.x, 0, 1e-3) << "step " << c.step << ": sideways drift is cancelled";
        // 6 x 0.02 x 50 = 6 m/s at the default step, but 6 x 0.01 x 50 = 3 m/s at half of it.
        EXPECT_NEAR(velocity.z, c.expectedSpeed, 1e-3) << "step " << c.step;
    }
}

TEST_F(PlayerMovementTest, AfterALandingTheSpeedBlendsFrom18TowardsTheTargetByFivePercentATick) {
    movement->OnLevelStarted(0);
    // Must follow the level start, which sets the current speed itself; the target stays at 6.
    movement->SetCurrentRunSpeed(18);
    for (int tick = 1; tick <= 20; ++tick) {
        Tick();
        // Each tick keeps 95 % of the gap of 12: 17.4 after the first tick and about 10.3 after
        // the twentieth.
        EXPECT_NEAR(movement->CurrentRunSpeed(), RunSpeed + (18 - RunSpeed) * std::pow(0.95f, tick), 1e-3)
            << "tick " << tick;
    }
    EXPECT_NEAR(body->GetVelocity().z, movement->CurrentRunSpeed(), 1e-3);
}

TEST_F(PlayerMovementTest, AKnockedBackRivalRunsBackwardsUntilItGetsUpAndSprintsOff) {
    movement->OnLevelStarted(0);
    movement->SetCurrentRunSpeed(-10);
    movement->SetTargetRunSpeed(0);
    Tick();
    // The gap to the target of 0 is 10, and 5 % of it brings -10 to -9.5.
    EXPECT_NEAR(movement->CurrentRunSpeed(), -9.5f, 1e-4);
    EXPECT_LT(body->GetVelocity().z, 0) << "running backwards";
    for (int i = 0; i < 100; ++i) Tick();
    // After 101 ticks about 0.056 of the original 10 is left, within the tolerance of 0.1.
    EXPECT_NEAR(movement->CurrentRunSpeed(), 0, 0.1f) << "held down until the get-up";

    anim->StartGetHit();
    // Called on the animation driver and not on the movement, so the new speeds show that the
    // get-up reaches the movement through the driver.
    anim->OnGetUp();  // the end of the hit reaction
    EXPECT_FLOAT_EQ(movement->CurrentRunSpeed(), PlayerMovement::GetUpRunSpeed);
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), RunSpeed);
}

// What each speed event does while the race runs, and that it does nothing before the start.
struct SpeedEvent {
    std::string name;
    std::function<void(PlayerMovement&, PlayerFeverController&)> raise;
    // The values expected after the event, starting from a current speed of 3 and a target of
    // RunSpeed.
    float current;
    float target;
    float feverFactor;
};

class SpeedEventTest : public PlayerMovementTest, public ::testing::WithParamInterface<SpeedEvent> {};

TEST_P(SpeedEventTest, ChangesSpeedsOnlyDuringTheRace) {
    const SpeedEvent& event = GetParam();
    // Before the start: nothing moves.
    event.raise(*movement, *feverController);
    EXPECT_FLOAT_EQ(movement->CurrentRunSpeed(), 0);
    // The target already holds the run speed before the start while the current speed is 0, so the
    // racer stands still.
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), RunSpeed);
    EXPECT_FLOAT_EQ(FeverFactor(), 1);

    movement->OnLevelStarted(0);
    // Differs from both 6 and 8, so an event that sets the current speed to either can be told
    // from one that leaves it, as GetHit does.
    movement->SetCurrentRunSpeed(3);
    event.raise(*movement, *feverController);
    EXPECT_FLOAT_EQ(movement->CurrentRunSpeed(), event.current);
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), event.target);
    EXPECT_FLOAT_EQ(FeverFactor(), event.feverFactor);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SpeedEventTest,
    ::testing::Values(
        SpeedEvent{"FeverStart", [](PlayerMovement&, PlayerFeverController& f) { f.FeverStartEvent.Raise(); },
                   FeverSpeed, FeverSpeed, 1.5f},
        SpeedEvent{"FeverEnd",
                   [](PlayerMovement&, PlayerFeverController& f) {
                       // Fever is started first, so the end has a raised speed and factor to bring
                       // back.
                       f.FeverStartEvent.Raise();
                       f.FeverEndEvent.Raise();
                   },
                   RunSpeed, RunSpeed, 1},
        SpeedEvent{"GetUp", [](PlayerMovement& m, PlayerFeverController&) { m.OnGetUp(); },
                   PlayerMovement::GetUpRunSpeed, RunSpeed, 1},
        SpeedEvent{"GetHit", [](PlayerMovement& m, PlayerFeverController&) { m.OnGetHit(); }, 3, 0, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerMovementTest, TheFinishBrakesToAStopAndTheNextLevelStartsFromTheStartPose) {
    movement->OnLevelStarted(0);
    for (int i = 0; i < 30; ++i) Tick();
    // 30 ticks of 0.02 s at 6 m/s cover about 3.6 m, so the later return to the start pose is a
    // real move.
    ASSERT_GT(movement->GetTransform().GetPosition().z, 2);

    movement->OnEnterFinish(2);
    EXPECT_FALSE(movement->_isLevelStarted);
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), 0);
    EXPECT_FLOAT_EQ(movement->LerpFactor(), PlayerMovement::FinishLerpFactor);
    // The body stops at once, while the current run speed still has to blend down to 0.
    EXPECT_EQ(body->GetVelocity(), glm::vec3(0));
    // Kept because the finish changes the target and the blend factor, and the next tick is
    // measured against this value.
    const float before = movement->CurrentRunSpeed();
    Tick();
    // Running at 6, the first tick after the finish gives 6 - 0.3 x 6 = 4.2.
    EXPECT_NEAR(movement->CurrentRunSpeed(), before * 0.7f, 1e-4) << "30 % of the gap a tick";
    feverController->FeverStartEvent.Raise();
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), 0) << "fever after the finish changes nothing";

    // Tips the racer over by one radian, so the load has a rotation to undo as well as a position.
    body->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 0, 1)));
    movement->OnLevelLoaded();
    // Current and target speed are both 0 after the load, so this tick does not carry the racer
    // away from the start.
    Tick();
    EXPECT_NEAR(glm::length(movement->GetTransform().GetPosition() - start), 0, 0.01f);
    EXPECT_NEAR(glm::dot(movement->GetTransform().GetRotation(), glm::quat(1, 0, 0, 0)), 1, 1e-4);
    EXPECT_FLOAT_EQ(movement->CurrentRunSpeed(), 0);
    // Stays 0 after the load; in these tests the run speed appears as the target again once a
    // level has started.
    EXPECT_FLOAT_EQ(movement->TargetRunSpeed(), 0);
}

}  // namespace
