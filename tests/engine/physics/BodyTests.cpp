// Bodies: force modes, the run-speed pattern at the fixed step, moves through the transform
// or the body, kinematic motion, collision enters and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Rotation.h"
#include "engine/physics/Layers.h"
#include "support/MathTestUtil.h"
#include "support/PhysicsTestUtil.h"

namespace {

using Lines = std::vector<std::string>;
using Engine::Testing::VecNear;
using namespace PhysicsTesting;

// GoogleTest builds a new fixture for each test, so every test starts with a world of its own and
// bodies do not carry over.
class BodyTest : public ::testing::Test, public PhysicsFixture {};

// One way of pushing, and the speed it must give.
struct ForceCase {
    const char* name;
    Engine::ForceMode mode;
    float expectedSpeed;  // after one step, for 10 units along +x on a 2 kg body
};

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
    // Force and acceleration act over the step and so carry the factor Step, while impulse and
    // velocity change act at once. Force and impulse are divided by the mass of 2, the other two
    // ignore it: an impulse of 10 gives 5, a velocity change of 10 gives 10.
    const ForceCase cases[] = {
        {"force", Engine::ForceMode::Force, 10.0f / 2.0f * Step},
        {"acceleration", Engine::ForceMode::Acceleration, 10.0f * Step},
        {"impulse", Engine::ForceMode::Impulse, 10.0f / 2.0f},
        {"velocity change", Engine::ForceMode::VelocityChange, 10.0f},
    };
    float y = 0.0f;
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bodies from earlier rows stay in the world, so each one starts 5 higher to keep clear of
        // them.
        auto& object = Object(c.name, {0, y += 5.0f, 0});
        Box(object);
        auto& body = Body(object, false, false);
        body.SetMass(2.0f);
        body.AddForce({10, 0, 0}, c.mode);
        Tick();
        EXPECT_NEAR(body.GetVelocity().x, c.expectedSpeed, 1e-4f);
    }
}

TEST_F(BodyTest, AccelerationTorqueIsTheSameWhateverTheInertia) {
    std::vector<Engine::Rigidbody*> bodies;
    // Masses from 0.2 to 50 and boxes of different size give very different inertias. The x
    // position grows with the size, which keeps the boxes apart at 3, 10 and 30.
    for (auto [mass, size] : {std::pair{1.0f, 1.0f}, std::pair{50.0f, 3.0f}, std::pair{0.2f, 0.3f}}) {
        auto& object = Object("body", {size * 10, 0, 0});
        Box(object, glm::vec3(size, size * 2, size));
        auto& body = Body(object, false, false);
        body.SetMass(mass);
        // Drag would take a little off the spin and hide the exact 5 * Step.
        body.SetAngularDrag(0.0f);
        bodies.push_back(&body);
    }
    for (Engine::Rigidbody* body : bodies) body->AddTorque({0, 5, 0}, Engine::ForceMode::Acceleration);
    Tick();
    for (Engine::Rigidbody* body : bodies) EXPECT_TRUE(VecNear(body->GetAngularVelocity(), {0, 5 * Step, 0}));
}

TEST_F(BodyTest, FrozenAxesDoNotTurnWhateverTurnsThem) {
    struct Case {
        const char* name;
        void (*turn)(Engine::Rigidbody&);
    };
    // Each way of turning a body is tried, since each may reach the spin by a different path. All
    // push about x, y and z together, so the frozen axes really are asked to move.
    const Case cases[] = {
        {"angular velocity",
         [](Engine::Rigidbody& b) {
             b.SetAngularVelocity({3, 2, 1});
         }},
        {"velocity-change torque",
         [](Engine::Rigidbody& b) {
             b.AddTorque({3, 2, 1}, Engine::ForceMode::VelocityChange);
         }},
        {"acceleration torque",
         [](Engine::Rigidbody& b) {
             b.AddTorque({150, 100, 50}, Engine::ForceMode::Acceleration);
         }},
        {"force torque",
         [](Engine::Rigidbody& b) {
             b.AddTorque({30, 20, 10});
         }},
        {"impulse torque",
         [](Engine::Rigidbody& b) {
             b.AddTorque({3, 2, 1}, Engine::ForceMode::Impulse);
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& object = Object(c.name, {x += 5, 5, 0});
        Box(object);
        auto& body = Body(object, false, false);
        // x and z are held and y stays free, the set-up of a character that may turn but not tip
        // over.
        body.SetFreezeRotation(true, false, true);
        c.turn(body);
        // Several steps, so that a small leak into a frozen axis would add up.
        Tick(3);
        const glm::vec3 spin = body.GetAngularVelocity();
        // Exactly zero, not nearly: the axis must be held, not slowed down. The spin about y below
        // shows that the push did arrive.
        EXPECT_EQ(spin.x, 0.0f);
        EXPECT_EQ(spin.z, 0.0f);
        EXPECT_GT(spin.y, 0.0f);
        EXPECT_NEAR(body.GetTransform().Up().y, 1.0f, 1e-5f) << "still upright";
    }
}

TEST_F(BodyTest, AFrozenBodyLandingOnItsEdgeStaysUpright) {
    auto& ground = Object("Ground", {0, -0.5f, 0});
    Box(ground, {20, 1, 20});
    auto& object = Object("Box", {0, 2, 0});
    object.GetTransform().SetRotation(Engine::AngleAxis(30, Engine::Forward()));  // tilted: lands on an edge
    Box(object);
    auto& body = Body(object);
    // Freezing holds the rotation the body has now, here the tilt of 30 degrees; it does not
    // straighten it.
    body.SetFreezeRotation(true, true, true);
    Tick(100);
    // Resting on one edge, an unfrozen box would be tipped flat by the contact.
    EXPECT_NEAR(Engine::Angle(body.GetRotation(), Engine::AngleAxis(30, Engine::Forward())), 0.0f, 1e-3f);
    EXPECT_EQ(body.GetFreezeRotation(), glm::bvec3(true));
}

// The run-speed pattern: each physics tick a velocity change of forward x speed x step x 50
// minus the current horizontal velocity.
struct RunSpeed : Engine::Component {
    // Not owned, and used without a null check, so it has to be set before the first physics tick.
    Engine::Rigidbody* body = nullptr;
    float speed = 0.0f;
    void OnPhysicsTick() override {
        const glm::vec3 v = body->GetVelocity();
        // Inside a physics tick this is the fixed step of 0.02 s, so step * 50 is 1 and the target
        // is the plain speed.
        const float step = GetScene().GetTime().DeltaTime();
        // Taking off the current x and z makes the new velocity equal the target after one tick,
        // whatever it was before. The 0 for y keeps the fall out of the sum, otherwise gravity
        // would be cancelled on each tick.
        body->AddForce(Engine::Forward() * speed * step * 50.0f - glm::vec3(v.x, 0, v.z),
                       Engine::ForceMode::VelocityChange);
    }
};

TEST_F(BodyTest, VelocityChangesHoldAHorizontalSpeedAtTheFixedStep) {
    for (float speed : {0.0f, 4.0f, 8.0f, -10.0f}) {
        SCOPED_TRACE(speed);
        // Spreads the runners out along x, so that they do not meet.
        auto& object = Object("runner", {speed * 100, 10, 0});
        Box(object);
        auto& body = Body(object);
        body.SetVelocity({3, 0, -1});  // sideways and backwards drift to be cancelled
        auto& run = object.AddComponent<RunSpeed>();
        run.body = &body;
        run.speed = speed;
        Tick(25);
        const glm::vec3 v = body.GetVelocity();
        EXPECT_NEAR(v.x, 0.0f, 1e-4f);
        EXPECT_NEAR(v.z, speed, 1e-4f);
        EXPECT_NEAR(v.y, -9.81f * Step * 25, 1e-3f);  // gravity is left alone
        // The speed is right from the first step on, so the distance has no run-up in it: at 8
        // units a second, 25 steps of 0.02 s make 4 units.
        EXPECT_NEAR(object.GetTransform().GetPosition().z, speed * Step * 25, 1e-3f);
        object.SetActive(false);
    }
}

TEST_F(BodyTest, MovingTheTransformTeleportsADynamicBody) {
    auto& object = Object("body", {0, 0, 0});
    Box(object);
    auto& body = Body(object, false, false);
    body.SetVelocity({1, 0, 0});
    Tick();
    EXPECT_TRUE(VecNear(body.GetPosition(), {Step, 0, 0}));

    // The body takes up a changed transform at the next tick and then moves on from there. Hence 5
    // + Step below: the jump, and one step at the velocity it kept.
    object.GetTransform().SetPosition({5, 2, 0});
    object.GetTransform().SetRotation(Engine::AngleAxis(30, Engine::Up()));
    Tick();
    EXPECT_TRUE(VecNear(body.GetPosition(), {5 + Step, 2, 0}));
    EXPECT_TRUE(Engine::Testing::SameRotation(body.GetRotation(), Engine::AngleAxis(30, Engine::Up())));
    EXPECT_TRUE(VecNear(body.GetVelocity(), {1, 0, 0}));

    // Setting the body moves the transform at once.
    body.SetPosition({-3, 0, 0});
    EXPECT_TRUE(VecNear(object.GetTransform().GetPosition(), {-3, 0, 0}));
}

TEST_F(BodyTest, AKinematicBodyTravelsToItsMoveTargetAndPushesWhatIsInTheWay) {
    auto& pusher = Object("pusher", {0, 0.5f, 0});
    Box(pusher);
    auto& kinematic = Body(pusher, true);
    auto& crate = Object("crate", {1.5f, 0.5f, 0});
    Box(crate);
    auto& crateBody = Body(crate, false, false);
    crateBody.SetDrag(0.0f);

    // The pusher moves 0.1 per step. Its front starts at 0.5 and the crate's near side at 1.0, so
    // they meet around the fifth step.
    for (int i = 1; i <= 20; ++i) {
        kinematic.MovePosition({i * 0.1f, 0.5f, 0});
        EXPECT_NEAR(kinematic.GetPosition().x, (i - 1) * 0.1f, 1e-5f);  // not before the step
        Tick();
    }
    EXPECT_NEAR(pusher.GetTransform().GetPosition().x, 2.0f, 1e-5f);
    // Nobody set a velocity: it follows from the move, 0.1 in one step of 0.02 s, or 5 units a
    // second.
    EXPECT_NEAR(kinematic.GetVelocity().x, 0.1f / Step, 1e-3f);
    // With the pusher at 2.0 two unit boxes side by side put the crate at 3.0 or further; the 0.1
    // allows for slight overlap.
    EXPECT_GT(crate.GetTransform().GetPosition().x, 2.9f);  // shoved ahead of the pusher
}

TEST_F(BodyTest, ALandingReportsOneCollisionEnterToEachSide) {
    auto& floor = Object("Floor", {0, -0.5f, 0});
    floor.SetTag(std::string(Tags::Wall));
    Box(floor, {10, 1, 10});
    Probe(floor);
    auto& crate = Object("Crate", {0, 1, 0});
    auto& crateBox = Box(crate);
    Body(crate);
    Probe(crate);

    // Keeps the whole collision for a closer look, while the probes only log a line for each
    // event.
    struct Landing : Engine::Component {
        std::vector<Engine::Collision> seen;
        void OnCollisionEnter(const Engine::Collision& collision) override { seen.push_back(collision); }
    };
    auto& landing = crate.AddComponent<Landing>();
    // Long enough to land and then lie still for many steps. The resting contact must not report
    // further enters, so the counts below stay at one for each side.
    Tick(100);
    const Lines lines = Take();
    ASSERT_EQ(lines.size(), 2u);
    // The part up to the first space is cut off, leaving who was hit by whom. The order, floor
    // first, is part of what is checked.
    EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "Floor hit Crate");
    EXPECT_EQ(lines[1].substr(lines[1].find(' ') + 1), "Crate hit Floor");
    ASSERT_EQ(landing.seen.size(), 1u);
    const Engine::Collision& hit = landing.seen.front();
    EXPECT_TRUE(hit.collider->CompareTag(Tags::Wall));
    // Each side gets the collision from its own point of view: thisCollider is the crate's box and
    // collider is the floor's. GetRigidbody speaks of the other side, and the floor has no body.
    EXPECT_EQ(hit.thisCollider, &crateBox);
    EXPECT_EQ(hit.GetRigidbody(), nullptr);
    // For the crate the normal points out of the floor towards it.
    EXPECT_TRUE(VecNear(hit.normal, Engine::Up(), 1e-3f));
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, IgnoredPairsPassThroughUntilConsideredAgain) {
    auto& floor = Object("Floor", {0, -0.5f, 0});
    auto& floorBox = Box(floor, {10, 1, 10});
    auto& ghost = Object("Ghost", {-2, 2, 0});
    auto& ghostBox = Box(ghost);
    Body(ghost);
    auto& late = Object("Late", {2, 2, 0});
    auto& lateBox = Box(late);
    Body(late);
    world.IgnoreCollision(ghostBox, floorBox);
    world.IgnoreCollision(lateBox, floorBox);
    Tick(5);  // both still well above the floor
    // Passing false lifts the rule for this pair only; the ghost's pair stays ignored.
    world.IgnoreCollision(lateBox, floorBox, false);
    Tick(100);
    // The ghost falls for 105 steps, about 2 s, which takes it well below the floor.
    EXPECT_LT(ghost.GetTransform().GetPosition().y, -5.0f);
    EXPECT_NEAR(late.GetTransform().GetPosition().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, TheCentreOfMassIsThatOfTheSolidColliders) {
    auto& character = Object("character", {1, 0, 0});
    auto& capsule = character.AddComponent<Engine::CapsuleCollider>();
    // The capsule sits 1 above the object's origin, so its centre is at (1, 1, 0) in the world.
    capsule.SetCenter({0, 1, 0});
    auto& sensor = Object("sensor", {0, 0, 0}, &character);
    Sphere(sensor, 5.0f, true);  // triggers have no mass
    auto& body = Body(character, false, false);
    EXPECT_TRUE(VecNear(body.GetWorldCenterOfMass(), {1, 1, 0}));
    // Spinning about the centre of mass swings the object's origin around it.
    body.SetAngularDrag(0.0f);
    body.SetAngularVelocity({0, 0, Engine::Pi / 2 / (10 * Step)});  // a quarter turn in ten steps
    Tick(10);
    EXPECT_TRUE(VecNear(body.GetWorldCenterOfMass(), {1, 1, 0}, 1e-3f));
    // The origin starts 1 below the centre of mass. A quarter turn about +z swings down to right,
    // which puts it 1 to the right of the centre, at (2, 1, 0).
    EXPECT_TRUE(VecNear(character.GetTransform().GetPosition(), {2, 1, 0}, 1e-3f));
}

// Same scene, same calls, same result, bit for bit.
std::vector<float> RunPile() {
    // A fixture of its own gives each run a fresh world, with nothing left from the run before.
    PhysicsFixture fixture;
    auto& floor = fixture.Object("floor", {0, -0.5f, 0});
    fixture.Box(floor, {20, 1, 20});
    std::vector<Engine::SceneObject*> crates;
    // Boxes 0.8 wide stand in columns only 0.6 apart, each tilted 17 degrees more than the last.
    // They strike each other and tumble, so a change in the order of contacts would grow into a
    // visible difference.
    for (int i = 0; i < 12; ++i) {
        auto& crate = fixture.Object("crate", {(i % 3) * 0.6f, 0.6f + i * 0.9f, (i % 2) * 0.3f});
        crate.GetTransform().SetRotation(Engine::AngleAxis(i * 17.0f, {1, 1, 0}));
        fixture.Box(crate, {0.8f, 0.8f, 0.8f});
        fixture.Body(crate);
        crates.push_back(&crate);
    }
    fixture.Tick(150);
    // Seven numbers for each crate, three for place and four for rotation, in the order the crates
    // were made: 84 in all.
    std::vector<float> state;
    for (auto* crate : crates) {
        const glm::vec3 p = crate->GetTransform().GetPosition();
        const glm::quat q = crate->GetTransform().GetRotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
}

TEST(BodyDeterminismTest, TwoRunsOfTheSameSceneEndTheSame) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    // Compared with == on every float. A tolerance would let small differences pass that grow over
    // a longer run.
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// Adds a floor to the physics fixture, with its top at y = 0, so a unit box rests with its centre
// at 0.5.
class BodyEntryTest : public ::testing::Test, public PhysicsFixture {
protected:
    BodyEntryTest() {
        auto& ground = Object("Ground", {0, -0.5f, 0});
        ground.SetLayer(Layers::Ground);
        Box(ground, {40, 1, 40});
    }
    // A box with its body built in one construction batch, as templates and fragments are.
    Engine::SceneObject& BoxWithBody(const std::string& name, const glm::vec3& at, bool bodyEnabled = true) {
        // The batch lasts until this variable goes out of scope at the return. Collider and body
        // are therefore both made, and the body switched off if asked, before the batch ends.
        Engine::ConstructionScope batch(test.scene);
        auto& object = Object(name, at);
        Box(object);
        Body(object).SetEnabled(bodyEnabled);
        return object;
    }
    // True only if the first thing below `from`, within 20 units, is the expected collider;
    // something else in between gives false.
    bool RayHits(const glm::vec3& from, const Engine::Collider& expected) {
        // Carries transforms changed since the last tick over to the world, so the cast does not
        // look at old places.
        world.SyncTransforms();
        Engine::RaycastHit hit;
        return world.Raycast(from, {0, -1, 0}, hit, 20.0f, Layers::AllMask) && hit.collider == &expected;
    }
};

// A collider whose body is created after it in the same batch waits for that body; one whose body
// never comes (switched off before the batch ended) still enters the world, as a static collider.
TEST_F(BodyEntryTest, ABatchedColliderJoinsItsBodyOrGoesInAlone) {
    auto& falling = BoxWithBody("falling", {0, 5, 0});
    auto* fallingBox = falling.GetComponent<Engine::Collider>();
    // Checked before any tick: the link is in place as soon as the batch has ended.
    EXPECT_EQ(fallingBox->GetAttachedRigidbody(), falling.GetComponent<Engine::Rigidbody>());
    EXPECT_TRUE(RayHits({0, 10, 0}, *fallingBox));

    auto& still = BoxWithBody("still", {5, 5, 0}, false);
    auto* stillBox = still.GetComponent<Engine::Collider>();
    EXPECT_EQ(stillBox->GetAttachedRigidbody(), nullptr);
    EXPECT_TRUE(RayHits({5, 10, 0}, *stillBox));

    // Half a second of falling is about 1.3 units, from 5 to below 4. The box without an active
    // body has to stay at exactly 5.
    Tick(25);
    EXPECT_LT(falling.GetTransform().GetPosition().y, 4.0f) << "the body falls with its collider";
    EXPECT_FLOAT_EQ(still.GetTransform().GetPosition().y, 5.0f);
    // Destroying the body with its collider, and a collider under a body that stays, leave the
    // world consistent: the remaining body still falls, the destroyed one is gone from casts.
    auto& pair = BoxWithBody("pair", {10, 8, 0});
    auto& extra = Object("extra", {10, 8, 2}, &pair);
    Box(extra);
    Tick();
    // Removes only the collider; its object stays, and so does the body of the parent.
    test.scene.Destroy(*extra.GetComponent<Engine::Collider>());
    test.scene.Destroy(falling);
    Tick(10);
    EXPECT_FALSE(RayHits({0, 10, 0}, *fallingBox));
    // Eleven steps of falling make about 0.26 units, so 7.9 is passed only if the body kept moving
    // after the removals.
    EXPECT_LT(pair.GetTransform().GetPosition().y, 7.9f);
    EXPECT_TRUE(RayHits({10, 10, 0}, *pair.GetComponent<Engine::Collider>()));
}

// Bodies allowed to sleep do so once they rest and wake when hit; others never sleep.
TEST_F(BodyEntryTest, RestingBodiesSleepOnlyWhenAllowedAndWakeWhenHit) {
    // Both start at their resting height, so neither has to land or settle first.
    auto& sleeper = BoxWithBody("sleeper", {0, 0.5f, 0});
    auto& awake = BoxWithBody("awake", {5, 0.5f, 0});
    auto* sleeperBody = sleeper.GetComponent<Engine::Rigidbody>();
    sleeperBody->SetSleepAllowed(true);
    // The time to fall asleep plus half a second to spare, turned into a number of steps.
    Tick(static_cast<int>((Engine::PhysicsWorld::SleepAfter + 0.5f) / Step));
    EXPECT_TRUE(sleeperBody->IsSleeping());
    EXPECT_FALSE(awake.GetComponent<Engine::Rigidbody>()->IsSleeping());
    const glm::vec3 rest = sleeper.GetTransform().GetPosition();

    // The gap to the sleeper is 1.5, which takes about 28 steps to fall, so the 30 below just
    // cover the landing.
    auto& dropped = BoxWithBody("dropped", {0, 3, 0});
    Tick(30);
    // Being asleep again is allowed, but not in exactly the old place: that would mean the hit
    // never reached it.
    EXPECT_FALSE(sleeperBody->IsSleeping() && sleeper.GetTransform().GetPosition() == rest)
        << "a body landing on a sleeping one wakes it";
    // Resting on top would put the centre at 1.5. Above 1.0 it has not sunk into or through the
    // sleeper.
    EXPECT_GT(dropped.GetTransform().GetPosition().y, 1.0f) << "the sleeper still holds what lands on it";
}

}  // namespace
