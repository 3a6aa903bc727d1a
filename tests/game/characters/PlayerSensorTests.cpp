// The player's sensors: the wall sphere highlights walls as they enter and drops them as they
// leave or crash, and regrows over three physics ticks for fever; the rival sphere highlights bots
// and drops one that is horizontally out of reach even when no trigger exit comes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Bot.h"
#include "game/characters/PlayerEnemySensor.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerWallSensor.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"
#include "game/scene/Tuning.h"
#include "support/TestScene.h"

namespace {

// A wall is in or out of reach by these two radii: with the player at z = 0, a face at 10 is
// inside both spheres, one at 25 only inside the fever sphere.
constexpr float NormalRadius = 15;
constexpr float FeverRadius = 30;

// A floating body (no gravity) carrying the two sensor spheres, on a track with walls.
class PlayerSensorTest : public ::testing::Test {
protected:
    // The construction scope stays open to the end of the constructor, so the sensors' private
    // fields are all assigned while the batch is still being built. Add new wiring inside it too.
    PlayerSensorTest() {
        Scene& scene = test.scene;
        walls = &scene.CreateObject("Walls");
        Engine::ConstructionScope batch(scene);
        fever = &scene.CreateObject("Fever").AddComponent<PlayerFeverController>();
        player = &scene.CreateObject("Player");
        player->GetTransform().SetPosition({0, 5, 0});
        body = &player->AddComponent<Engine::Rigidbody>();
        // Without gravity the body stays at y = 5, so distances to walls and bots change only when
        // a test moves something.
        body->SetUseGravity(false);
        player->AddComponent<Engine::SphereCollider>().SetRadius(0.4f);

        wallSphere = &Sphere("Wall Sensor", NormalRadius);
        wallSensor = &wallSphere->GetSceneObject().AddComponent<PlayerWallSensor>();
        wallSensor->_feverController = *fever;
        // This matches the radius the sphere starts with, so the regrowth at the end of fever
        // brings it back to its first size.
        wallSensor->_normalScale = NormalRadius;
        wallSensor->_biggerScale = FeverRadius;
        wallSensor->_sensor = *wallSphere;

        rivalSphere = &Sphere("Rival Sensor", NormalRadius);
        rivalSensor = &rivalSphere->GetSceneObject().AddComponent<PlayerEnemySensor>();
        rivalSensor->_playerTransform = player->GetTransform();
        rivalSensor->_sensor = *rivalSphere;
    }

    // The sphere is a child of the player and so travels with the body. Both sensors share this
    // layer, the rival one included.
    Engine::SphereCollider& Sphere(const char* name, float radius) {
        SceneObject& object = test.scene.CreateObject(name, player);
        object.SetLayer(Layers::WallSensor);
        auto& sphere = object.AddComponent<Engine::SphereCollider>();
        sphere.SetTrigger(true);
        sphere.SetRadius(radius);
        return sphere;
    }
    // A wall whose near face is at z = faceZ.
    Wall& MakeWall(float faceZ) {
        WallDescription def;
        // The position is the wall's centre in depth, half of 0.6 behind the face: MakeWall(10) is
        // centred at 10.3 and spans 10 to 10.6.
        def.position = {0, 0, faceZ + 0.3f};
        def.size = {4, 3, 0.6f};
        def.materials = materials;
        return *BuildWall(test.scene, walls, def).GetComponent<Wall>();
    }
    Bot& MakeBot(const glm::vec3& at) {
        Engine::ConstructionScope batch(test.scene);
        SceneObject& root = test.scene.CreateObject("Bot");
        root.SetTag(std::string(Tags::Bot));
        root.SetLayer(Layers::Bot);
        root.GetTransform().SetPosition(at);
        root.AddComponent<Engine::Rigidbody>().SetUseGravity(false);
        root.AddComponent<Engine::CapsuleCollider>();
        auto& renderer = root.AddComponent<Engine::MeshRenderer>();
        auto& bot = root.AddComponent<Bot>();
        // The renderer list and the three material lists run in parallel, one entry each, so index
        // 0 of one belongs to index 0 of the others.
        bot._highlightedRenderers = {Ref<Engine::Renderer>(&renderer)};
        bot._normalMaterials = {Engine::Material::Create("Normal")};
        bot._highlightMaterials = {Engine::Material::Create("Highlight")};
        bot._highlightFeverMaterials = {Engine::Material::Create("Highlight Fever")};
        SceneObject& outline = test.scene.CreateObject("Outline", &root);
        outline.AddComponent<Engine::MeshRenderer>();
        // It starts inactive because Highlighted reads this flag; a bot must count as unlit until
        // a sensor lights it.
        outline.SetActive(false);
        bot._highlightObject = outline;
        return bot;
    }
    static bool Highlighted(const Wall& wall) { return wall._highlightObject->IsActiveSelf(); }
    static bool Highlighted(const Bot& bot) { return bot._highlightObject->IsActiveSelf(); }
    // This moves the rigidbody, keeping x = 0 and y = 5, and the sensor spheres follow as its
    // children.
    void MovePlayerTo(float z) { body->SetPosition({0, 5, z}); }
    // The frame lasts exactly one fixed step, so one Tick stands for one physics tick; the tests
    // that count ticks depend on it.
    void Tick() { test.RunFrame(Engine::Time::DefaultFixedDeltaTime); }

    // Declared first, so the scene is built before the members that point into it and destroyed
    // after them. The raw pointers below own nothing.
    TestSupport::TestScene test;
    SceneObject* walls = nullptr;
    WallMaterials materials = MakeWallMaterials(Engine::Color(0.9f, 0.6f, 0.2f));
    PlayerFeverController* fever = nullptr;
    SceneObject* player = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::SphereCollider* wallSphere = nullptr;
    Engine::SphereCollider* rivalSphere = nullptr;
    PlayerWallSensor* wallSensor = nullptr;
    PlayerEnemySensor* rivalSensor = nullptr;
};

TEST_F(PlayerSensorTest, WallsAreHighlightedWhileInsideAndDroppedAsTheyLeaveOrCrash) {
    Wall& near = MakeWall(10);
    Wall& far = MakeWall(25);
    Tick();
    Tick();
    EXPECT_TRUE(wallSensor->Contains(near));
    EXPECT_TRUE(Highlighted(near));
    EXPECT_FALSE(wallSensor->Contains(far));
    EXPECT_FALSE(Highlighted(far));

    // Forward: the far wall comes into reach.
    MovePlayerTo(14);
    // From z = 14 the sphere reaches to 29, past the far face at 25, while the near wall, about 4
    // m behind, is still inside. Hence two listed walls.
    Tick();
    Tick();
    EXPECT_TRUE(Highlighted(far));
    ASSERT_EQ(wallSensor->Walls().size(), 2u);

    // The near wall crashes: it leaves the list and stays unlit.
    near.Crash();
    // No tick has run since the crash, so the sensor must drop the wall in the crash event itself.
    // The tick that follows shows that a wall still within the radius is not picked up again.
    EXPECT_FALSE(wallSensor->Contains(near));
    EXPECT_FALSE(Highlighted(near));
    Tick();
    EXPECT_FALSE(Highlighted(near));

    // Far past the far wall: it leaves.
    MovePlayerTo(60);
    // At z = 60 the sphere covers 45 to 75, which leaves the far wall at 25 well outside.
    Tick();
    Tick();
    EXPECT_FALSE(wallSensor->Contains(far));
    EXPECT_FALSE(Highlighted(far));
    EXPECT_EQ(far.WallCrashedEvent.SubscriberCount(), 0) << "no crash subscription is left behind";
}

TEST_F(PlayerSensorTest, FeverRegrowsTheWallSphereOverThreePhysicsTicks) {
    Wall& far = MakeWall(25);
    Tick();
    ASSERT_FALSE(Highlighted(far));

    // The flag is set before the event is raised, so a listener that reads it already sees fever.
    // The outline material checked below depends on that.
    fever->_inFeverMode = true;
    fever->FeverStartEvent.Raise();
    EXPECT_FLOAT_EQ(wallSphere->GetRadius(), 0) << "shrinks at once";
    // The regrowth takes one step per tick: the sphere is disabled on the first, gets radius 30
    // while still disabled on the second, and is enabled on the third. Only the fourth tick
    // reports the wall at 25 as entered.
    Tick();
    EXPECT_FALSE(wallSphere->IsEnabled());
    Tick();
    EXPECT_FLOAT_EQ(wallSphere->GetRadius(), FeverRadius);
    EXPECT_FALSE(wallSphere->IsEnabled());
    Tick();
    EXPECT_TRUE(wallSphere->IsEnabled());
    Tick();
    EXPECT_TRUE(Highlighted(far)) << "walls inside the bigger sphere enter again";
    EXPECT_EQ(far._highlightObject->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(),
              materials.outlineFever)
        << "in the fever outline";

    fever->_inFeverMode = false;
    fever->FeverEndEvent.Raise();
    // Three ticks go to the same regrowth back to 15, and the other two let the wall at 25 show up
    // as out of reach.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_FLOAT_EQ(wallSphere->GetRadius(), NormalRadius);
    EXPECT_FALSE(Highlighted(far));
}

TEST_F(PlayerSensorTest, FeverStartingAndEndingWithinThreeTicksEndsAtTheLastRoutinesRadius) {
    // Only the events are raised here and the fever flag stays untouched, as the test looks at the
    // sphere alone.
    fever->FeverStartEvent.Raise();
    Tick();
    fever->FeverEndEvent.Raise();
    // The start's routine would set radius 30 on its second tick, and the end's sets 15 one tick
    // later. The end's routine therefore has the last word, and six ticks outlast both.
    for (int i = 0; i < 6; ++i) Tick();
    EXPECT_FLOAT_EQ(wallSphere->GetRadius(), NormalRadius);
    EXPECT_TRUE(wallSphere->IsEnabled());
}

TEST_F(PlayerSensorTest, RivalsAreHighlightedInReachAndDroppedOnceHorizontallyOutOfIt) {
    // The offset from the player at {0, 5, 0} is {2, -4, 8}, about 9.2 m, well within the radius
    // of 15.
    Bot& rival = MakeBot({2, 1, 8});
    Tick();
    Tick();
    EXPECT_TRUE(rivalSensor->Contains(rival));
    EXPECT_TRUE(Highlighted(rival));
    EXPECT_EQ(rival._highlightedRenderers[0]->GetSharedMaterial(), rival._highlightMaterials[0]);

    // Listed while out of the sphere (no exit will come): gone on the next physics tick.
    Bot& stray = MakeBot({0, 5, 40});
    Tick();
    // AddBot lists and lights the bot at once, without a trigger contact. At 40 m ahead the bot is
    // beyond the radius, so the sensor's own distance check has to remove it.
    rivalSensor->AddBot(stray);
    EXPECT_TRUE(Highlighted(stray));
    Tick();
    EXPECT_FALSE(rivalSensor->Contains(stray));
    EXPECT_FALSE(Highlighted(stray));
    EXPECT_EQ(stray._highlightedRenderers[0]->GetSharedMaterial(), stray._normalMaterials[0]);

    // Straight above within the radius counts as in reach.
    rival.GetSceneObject().GetComponent<Engine::Rigidbody>()->SetPosition({0, 5 + 12, 0});
    // The bot is now 12 m above the player with no horizontal offset. Several ticks give the
    // distance check repeated chances to drop it wrongly.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_TRUE(rivalSensor->Contains(rival));

    rival.GetSceneObject().GetComponent<Engine::Rigidbody>()->SetPosition({0, 1, -30});
    Tick();
    Tick();
    EXPECT_FALSE(rivalSensor->Contains(rival));
    EXPECT_FALSE(Highlighted(rival));
}

// Rivals come into reach mid-race: the list has room for every bot a level can have from the start,
// so listing them never moves it to storage of its own.
TEST_F(PlayerSensorTest, EveryBotALevelCanHaveIsListedInTheRoomTheSensorWasMadeWith) {
    std::vector<Bot*> bots;
    // The bots stand 2 m apart, so later ones may lie beyond the sphere. That does not matter: no
    // tick runs in this test, so neither triggers nor the distance check touch the list.
    for (int i = 0; i < Tuning::BotCount; ++i) bots.push_back(&MakeBot({2.0f * static_cast<float>(i), 1, 8}));
    // The address is taken while nothing has been listed yet. It must already be non-null, meaning
    // storage was reserved up front, and an unchanged address after the adds proves that the list
    // never reallocated.
    const Ref<Bot>* room = rivalSensor->Bots().data();
    ASSERT_NE(room, nullptr);
    for (Bot* bot : bots) rivalSensor->AddBot(*bot);
    EXPECT_EQ(rivalSensor->Bots().data(), room);
    EXPECT_EQ(rivalSensor->Bots().size(), bots.size());
}

}  // namespace
