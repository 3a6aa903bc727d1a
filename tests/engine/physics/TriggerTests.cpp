// Trigger enter / stay / exit: the sequences, switching colliders off, resizing a sphere
// trigger at run time, ignore pairs, the layer matrix and the delivery order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/Layers.h"
#include "support/PhysicsTestUtil.h"

namespace {

using Lines = std::vector<std::string>;
using namespace PhysicsTesting;

// Moves its object by a fixed offset on every physics tick, before the step.
struct Mover : Engine::Component {
    glm::vec3 perTick{0.0f};
    void OnPhysicsTick() override { GetTransform().Translate(perTick); }
};

class TriggerTest : public ::testing::Test, public PhysicsFixture {};

TEST_F(TriggerTest, AColliderPassingThroughEntersStaysEveryTickAndExits) {
    auto& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 1.0f, true);
    Probe(zone);
    // A kinematic box moved by its transform, 0.5 m per tick, from z = -3.
    auto& box = Object("Box", {0, 0, -3});
    Box(box, glm::vec3(0.5f));
    Body(box, true);
    box.AddComponent<Mover>().perTick = {0, 0, 0.5f};
    Probe(box);

    Tick(10);
    // Overlap while |z| < 1.25: steps 4 (z = -1) to 8 (z = 1). Stay also on the enter's step.
    EXPECT_EQ(Take(), (Lines{"4 Zone enter Box", "4 Box enter Zone",  //
                             "4 Zone stay Box", "4 Box stay Zone",    //
                             "5 Zone stay Box", "5 Box stay Zone",    //
                             "6 Zone stay Box", "6 Box stay Zone",    //
                             "7 Zone stay Box", "7 Box stay Zone",    //
                             "8 Zone stay Box", "8 Box stay Zone",    //
                             "9 Zone exit Box", "9 Box exit Zone"}));
}

TEST_F(TriggerTest, SwitchingAColliderOffMidContactMakesItLeaveAndOnMakesItEnter) {
    auto& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 2.0f, true);
    Probe(zone);
    auto& wall = Object("Wall", {0, 0, 1});
    auto& collider = Box(wall);
    Probe(wall);
    Tick();
    Take();

    collider.SetEnabled(false);
    Tick();
    EXPECT_EQ(Take(), (Lines{"2 Zone exit Wall", "2 Wall exit Zone"}));
    Tick();
    EXPECT_EQ(Take(), Lines{});

    collider.SetEnabled(true);
    Tick();
    EXPECT_EQ(Take(),
              (Lines{"4 Zone enter Wall", "4 Wall enter Zone", "4 Zone stay Wall", "4 Wall stay Zone"}));

    // A deactivated object's components hear nothing; the other side hears it leave.
    wall.SetActive(false);
    Tick();
    EXPECT_EQ(Take(), (Lines{"5 Zone exit Wall"}));
}

// The fever sensor pattern: radius 0, then off, then the new radius, then on, one physics tick
// apart, so that every wall leaves and the walls inside the new radius enter again.
struct SensorRoutine : Engine::Component {
    Engine::SphereCollider* sensor = nullptr;
    float newRadius = 0.0f;
    int step = 0;
    void OnPhysicsTick() override {
        switch (step++) {
            case 0:
                sensor->SetRadius(0.0f);
                break;
            case 1:
                sensor->SetEnabled(false);
                break;
            case 2:
                sensor->SetRadius(newRadius);
                break;
            case 3:
                sensor->SetEnabled(true);
                break;
            default:
                break;
        }
    }
};

TEST_F(TriggerTest, ASphereTriggerShrunkToZeroAndGrownAgainMakesWallsLeaveAndEnter) {
    auto& player = Object("Sensor", {0, 0, 0});
    auto& sensor = Sphere(player, 3.0f, true);
    Probe(player);
    for (auto [name, z] : {std::pair{"Near", 1.5f}, std::pair{"Mid", 2.8f}, std::pair{"Far", 5.0f}}) {
        Box(Object(name, {0, 0, z}));
    }
    Tick();
    EXPECT_EQ(Take(), (Lines{"1 Sensor enter Near", "1 Sensor enter Mid", "1 Sensor stay Near",
                             "1 Sensor stay Mid"}));

    auto& routine = player.AddComponent<SensorRoutine>();
    routine.sensor = &sensor;
    routine.newRadius = 6.0f;
    Tick(4);
    EXPECT_EQ(Take(), (Lines{"2 Sensor exit Near", "2 Sensor exit Mid",                          // radius 0
                             "5 Sensor enter Near", "5 Sensor enter Mid", "5 Sensor enter Far",  // on at 6 m
                             "5 Sensor stay Near", "5 Sensor stay Mid", "5 Sensor stay Far"}));
    EXPECT_FLOAT_EQ(sensor.GetRadius(), 6.0f);
}

TEST_F(TriggerTest, ShrinkingASphereTriggerMakesOnlyTheCollidersNoLongerTouchedLeave) {
    auto& player = Object("Sensor", {0, 0, 0});
    auto& sensor = Sphere(player, 3.0f, true);
    Probe(player);
    Box(Object("Near", {0, 0, 1.5f}));
    Box(Object("Mid", {0, 0, 2.8f}));
    Tick();
    Take();

    sensor.SetRadius(2.0f);  // Mid's near face is at 2.3 m
    Tick();
    EXPECT_EQ(Take(), (Lines{"2 Sensor exit Mid", "2 Sensor stay Near"}));
}

TEST_F(TriggerTest, IgnoringAPairEndsItsContactAndConsideringItAgainRestoresIt) {
    auto& zone = Object("Zone", {0, 0, 0});
    auto& trigger = Sphere(zone, 2.0f, true);
    Probe(zone);
    auto& wall = Object("Wall", {0, 0, 1});
    auto& collider = Box(wall);
    auto& other = Object("Other", {0, 0, -1});
    Box(other);
    Tick();
    Take();

    world.IgnoreCollision(trigger, collider);
    EXPECT_TRUE(world.GetIgnoreCollision(collider, trigger));
    Tick(2);
    EXPECT_EQ(Take(), (Lines{"2 Zone exit Wall", "2 Zone stay Other", "3 Zone stay Other"}));

    world.IgnoreCollision(trigger, collider, false);
    EXPECT_FALSE(world.GetIgnoreCollision(collider, trigger));
    Tick();
    EXPECT_EQ(Take(), (Lines{"4 Zone enter Wall", "4 Zone stay Wall", "4 Zone stay Other"}));
}

TEST_F(TriggerTest, TheLayerMatrixKeepsLayersApartUntilAllowedAgain) {
    auto& zone = Object("Zone", {0, 0, 0});
    zone.SetLayer(Layers::WallSensor);
    Sphere(zone, 2.0f, true);
    Probe(zone);
    auto& wall = Object("Wall", {0, 0, 1});
    wall.SetLayer(Layers::Wall);
    Box(wall);

    world.IgnoreLayerCollision(Layers::WallSensor, Layers::Wall);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(Layers::Wall, Layers::WallSensor));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(Layers::Wall, Layers::Player));
    Tick(2);
    EXPECT_EQ(Take(), Lines{});

    world.IgnoreLayerCollision(Layers::WallSensor, Layers::Wall, false);
    Tick();
    EXPECT_EQ(Take(), (Lines{"3 Zone enter Wall", "3 Zone stay Wall"}));
}

// Trigger reports switched off between two layers: the sensor hears nothing of the ground (alone or
// as a body) while it still hears the wall, solids on those layers still collide, and the reports
// come back when switched on again.
TEST_F(TriggerTest, IgnoredTriggerReportsSilenceOnlyThoseLayers) {
    auto& zone = Object("Zone", {0, 0, 0});
    zone.SetLayer(Layers::WallSensor);
    Sphere(zone, 2.0f, true);
    Probe(zone);
    auto& ground = Object("Ground", {0, -1, 0});
    ground.SetLayer(Layers::Ground);
    Box(ground, {10, 1, 10});
    Probe(ground);
    auto& wall = Object("Wall", {0, 0, 1});
    wall.SetLayer(Layers::Wall);
    Box(wall);
    auto& lift = Object("Lift", {-1, 0, 0});
    lift.SetLayer(Layers::Ground);
    Box(lift, glm::vec3(0.5f));
    Body(lift, true);
    // A ball dropped on the ground away from the sensor.
    auto& ball = Object("Ball", {4, 0, 0});
    Sphere(ball, 0.25f);
    Body(ball);

    world.IgnoreLayerTriggers(Layers::WallSensor, Layers::Ground);
    EXPECT_TRUE(world.GetIgnoreLayerTriggers(Layers::Ground, Layers::WallSensor));
    EXPECT_FALSE(world.GetIgnoreLayerTriggers(Layers::Wall, Layers::WallSensor));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(Layers::Ground, Layers::WallSensor));
    Tick(30);
    Lines heard = Take();
    const auto wallStays =
        std::erase_if(heard, [](const std::string& line) { return line.ends_with(" Zone stay Wall"); });
    EXPECT_EQ(wallStays, 30u);
    EXPECT_EQ(heard, (Lines{"1 Zone enter Wall", "12 Ground hit Ball"}));
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, -0.25f, 0.02f) << "the ball rests on the ground";

    world.IgnoreLayerTriggers(Layers::WallSensor, Layers::Ground, false);
    Tick();
    EXPECT_EQ(Take(), (Lines{"31 Zone enter Ground", "31 Ground enter Zone", "31 Zone enter Lift",
                             "31 Zone stay Ground", "31 Ground stay Zone", "31 Zone stay Wall",
                             "31 Zone stay Lift"}));
}

TEST_F(TriggerTest, NotificationsFollowColliderCreationOrderAndExitsComeFirst) {
    auto& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 2.0f, true);
    Probe(zone);
    // Created in this order, placed in the opposite order along the axis.
    auto& c = Object("C", {0, 0, -1});
    Box(c);
    auto& a = Object("A", {0, 0, 1});
    Box(a);
    auto& b = Object("B", {0, 0, 0});
    auto& bBox = Box(b);
    bBox.SetEnabled(false);
    Tick();
    EXPECT_EQ(Take(), (Lines{"1 Zone enter C", "1 Zone enter A", "1 Zone stay C", "1 Zone stay A"}));

    c.GetTransform().SetPosition({0, 0, -10});
    bBox.SetEnabled(true);
    Tick();
    EXPECT_EQ(Take(), (Lines{"2 Zone exit C", "2 Zone enter B", "2 Zone stay A", "2 Zone stay B"}));
}

// Like the kunai: disarms (its collider off) at the first contact it is told about.
struct Disarm : Engine::Component {
    Engine::Collider* own = nullptr;
    std::vector<std::string>* log = nullptr;
    void OnTriggerStay(Engine::Collider& other) override {
        log->push_back("stay " + other.GetSceneObject().GetName());
        own->SetEnabled(false);
    }
    void OnTriggerExit(Engine::Collider& other) override {
        log->push_back("exit " + other.GetSceneObject().GetName());
    }
};

TEST_F(TriggerTest, ATriggerSwitchedOffDuringThePassHearsNoMoreOfIt) {
    auto& kunai = Object("Kunai", {0, 0, 0});
    auto& disarm = kunai.AddComponent<Disarm>();
    disarm.own = &Sphere(kunai, 1.0f, true);
    disarm.log = &log;
    Box(Object("First", {0, 0, 0.5f}));
    Box(Object("Second", {0, 0, -0.5f}));
    Tick();
    EXPECT_EQ(Take(), Lines{"stay First"});
    Tick();
    EXPECT_EQ(Take(), (Lines{"exit First", "exit Second"}));
}

TEST_F(TriggerTest, ATriggerOnABodysChildTellsTheChildAndTheBodysObject) {
    auto& character = Object("Character", {0, 0, 0});
    Body(character, true);
    Probe(character);
    auto& sensor = Object("Sensor", {0, 0, 0}, &character);
    Sphere(sensor, 1.0f, true);
    Probe(sensor);
    auto& wall = Object("Wall", {0, 0, 5});
    Box(wall);
    Tick();
    EXPECT_EQ(Take(), Lines{});

    character.GetTransform().SetPosition({0, 0, 4});
    Tick();
    EXPECT_EQ(Take(), (Lines{"2 Sensor enter Wall", "2 Character enter Wall", "2 Sensor stay Wall",
                             "2 Character stay Wall"}));
}

// Notifications go only to classes that override their handler; a handler overridden in a base
// between, or out of reach (private), still counts.
struct StayOnly : Engine::Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerStay(Engine::Collider& other) override {
        log->push_back("stay " + other.GetSceneObject().GetName());
    }
};
struct BelowStayOnly : StayOnly {};
class PrivateEnter : public Engine::Component {
public:
    std::vector<std::string>* log = nullptr;

private:
    void OnTriggerEnter(Engine::Collider& other) override {
        log->push_back("enter " + other.GetSceneObject().GetName());
    }
};
struct NoHandlers : Engine::Component {};

TEST(PhysicsHandlersTest, AClassHandlesWhatItOrABaseOverrides) {
    using namespace Engine::PhysicsHandler;
    struct Case {
        const char* name;
        std::uint8_t handlers, expected;
    };
    const Case cases[] = {
        {"none", Engine::detail::PhysicsHandlersOf<NoHandlers>(), 0},
        {"stay", Engine::detail::PhysicsHandlersOf<StayOnly>(), TriggerStay},
        {"stay in a base", Engine::detail::PhysicsHandlersOf<BelowStayOnly>(), TriggerStay},
        {"private enter", Engine::detail::PhysicsHandlersOf<PrivateEnter>(), TriggerEnter},
        {"probe", Engine::detail::PhysicsHandlersOf<EventProbe>(), All},
        {"collider", Engine::detail::PhysicsHandlersOf<Engine::BoxCollider>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.handlers, c.expected) << c.name;
}

class HandlerDeliveryTest : public ::testing::Test, public PhysicsFixture {};

TEST_F(HandlerDeliveryTest, EachHandlerStillHearsItsNotificationsInOrder) {
    auto& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 2.0f, true);
    zone.AddComponent<NoHandlers>();
    zone.AddComponent<BelowStayOnly>().log = &log;
    zone.AddComponent<PrivateEnter>().log = &log;
    zone.AddComponent<StayOnly>().log = &log;
    auto& wall = Object("Wall", {0, 0, 1});
    Box(wall);
    wall.AddComponent<NoHandlers>();
    Tick(2);
    EXPECT_EQ(Take(), (Lines{"enter Wall", "stay Wall", "stay Wall", "stay Wall", "stay Wall"}));
}

}  // namespace

namespace {

using Lines = std::vector<std::string>;
using namespace PhysicsTesting;

class LifetimeTest : public ::testing::Test, public PhysicsFixture {};

TEST_F(LifetimeTest, DestroyingTouchingCollidersAndBodiesLeavesNothingBehind) {
    auto& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 2.0f, true);
    Probe(zone);
    auto& crate = Object("Crate", {0, 0, 1});
    Box(crate);
    Body(crate, false, false);
    auto& cart = Object("Cart", {0, 0, -1});
    auto& cartBox = Box(cart);
    auto& cartBody = Body(cart, true);
    Tick();
    Take();

    // A destroyed collider has nothing left to report with; the pair just ends.
    test.scene.Destroy(crate);
    // Without its body the cart's collider stays where it is, static.
    test.scene.Destroy(cartBody);
    Tick(3);  // both go at the end of the first of these frames
    EXPECT_EQ(Take(),
              (Lines{"2 Zone stay Crate", "2 Zone stay Cart", "3 Zone stay Cart", "4 Zone stay Cart"}));
    EXPECT_EQ(cartBox.GetAttachedRigidbody(), nullptr);
    Engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider, &cartBox);
}

}  // namespace
