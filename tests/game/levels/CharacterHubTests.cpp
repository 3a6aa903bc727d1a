// The character hub: which components hear of level loads and finishes, and how the players'
// manager switches the level's bots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/PlayersManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"
#include "support/LevelsTestFixture.h"

using LevelsTest::LevelRig;
using LevelsTest::PlainLevel;

namespace {

// Writes what it hears into a shared journal, with whether its object was active at that moment.
class HubProbe : public Component, public IPlayerComponent {
public:
    // Not owned. It must be set before the first message, as both handlers use it unchecked;
    // AddProbe does this.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void OnLevelLoaded() override {
        journal->push_back(label + ":loaded" + (GetSceneObject().IsActiveInHierarchy() ? "" : "(hidden)"));
    }
    void OnEnterFinish(int place) override { journal->push_back(label + ":finish" + std::to_string(place)); }
};

// Level indexes matter here: 0 has two bots, 1 has none and 2 has nine, more than the four that
// BotCountTest builds.
class CharacterHubTest : public ::testing::Test {
protected:
    CharacterHubTest() : rig({PlainLevel("two bots", 2), PlainLevel("no bots", 0), PlainLevel("many", 9)}) {}

    HubProbe& AddProbe(SceneObject& object, const std::string& label) {
        auto& probe = object.AddComponent<HubProbe>();
        probe.journal = &journal;
        probe.label = label;
        return probe;
    }
    // Inside a construction batch, as the scene wiring builds, so the flag is set before creation.
    PlayableCharacter& MakeCharacter(const std::string& name, bool main) {
        SceneObject& root = rig.test.scene.CreateObject(name);
        AddProbe(root, name);
        auto& character = root.AddComponent<PlayableCharacter>();
        character.isMainCharacter = main;
        return character;
    }

    TestSupport::CapturedLog log;
    LevelRig rig;
    std::vector<std::string> journal;
};

TEST_F(CharacterHubTest, CollectsActiveComponentsInHierarchyOrderOnCreation) {
    PlayableCharacter* character = nullptr;
    {
        // The character gathers its components when the batch closes, not when it is added: root-b
        // comes after it and is still told.
        Engine::ConstructionScope batch(rig.test.scene);
        SceneObject& root = rig.test.scene.CreateObject("Runner");
        AddProbe(root, "root-a");
        SceneObject& body = rig.test.scene.CreateObject("Body", &root);
        SceneObject& hand = rig.test.scene.CreateObject("Hand", &body);
        AddProbe(hand, "hand");
        AddProbe(body, "body");
        SceneObject& hidden = rig.test.scene.CreateObject("Hidden", &root);
        AddProbe(hidden, "hidden");
        hidden.SetActive(false);
        character = &root.AddComponent<PlayableCharacter>();
        AddProbe(root, "root-b");
    }
    // Activated or added after creation: never told.
    rig.test.scene.FindObject("Runner")->FindChild("Hidden")->SetActive(true);
    AddProbe(*rig.test.scene.FindObject("Runner"), "late");

    character->OnLevelLoaded();
    character->OnEnterFinish(2);
    // A parent comes before its children, so body precedes hand although hand got its probe first.
    // Probes on one object keep the order in which they were added.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"root-a:loaded", "root-b:loaded", "body:loaded", "hand:loaded",
                                        "root-a:finish2", "root-b:finish2", "body:finish2", "hand:finish2"}));
    EXPECT_TRUE(character->HasEnteredFinish());
}

TEST_F(CharacterHubTest, CharacterWithoutComponentsStillRecordsItsFinish) {
    auto& character = rig.test.scene.CreateObject("Bare").AddComponent<PlayableCharacter>();
    EXPECT_FALSE(character.HasEnteredFinish());
    character.OnEnterFinish(1);
    EXPECT_TRUE(character.HasEnteredFinish());
    character.OnLevelLoaded();
    // A level load does not clear the recorded finish.
    EXPECT_TRUE(character.HasEnteredFinish());
}

TEST_F(CharacterHubTest, OnlyThePlayersCharacterListensForLevelLoads) {
    {
        Engine::ConstructionScope batch(rig.test.scene);
        MakeCharacter("player", true);
        MakeCharacter("bot", false);
    }
    // No PlayersManager is built in this test, so nothing passes the load on to the bot; the
    // player's character hears it by itself.
    rig.manager->LoadCurrentLevel();
    EXPECT_EQ(journal, std::vector<std::string>{"player:loaded"});
}

// Adds a players' manager with four bots, whose probes write to the same journal as the player's.
class BotCountTest : public CharacterHubTest {
protected:
    BotCountTest() {
        // The characters and the manager share this batch, so `_player` and `_bots` are filled in
        // before the manager is created.
        Engine::ConstructionScope batch(rig.test.scene);
        player = &MakeCharacter("player", true);
        SceneObject& managerObject = rig.test.scene.CreateObject("Players");
        manager = &managerObject.AddComponent<PlayersManager>();
        manager->_player = *player;
        for (int i = 0; i < 4; ++i)
            manager->_bots.emplace_back(MakeCharacter("bot" + std::to_string(i), false));
    }
    // Reads each bot's own active flag, in list order.
    [[nodiscard]] std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& bot : manager->_bots) shown.push_back(bot->GetSceneObject().IsActiveSelf());
        return shown;
    }

    PlayableCharacter* player = nullptr;
    PlayersManager* manager = nullptr;
};

TEST_F(BotCountTest, LevelLoadShowsAndResetsTheLevelsBots) {
    rig.manager->LoadLevel(0);  // 2 bots
    // The player is told first, then the bots that race, in list order. Bots 2 and 3 are hidden
    // without being told.
    EXPECT_EQ(journal, (std::vector<std::string>{"player:loaded", "bot0:loaded", "bot1:loaded"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false}));

    journal.clear();
    rig.manager->LoadLevel(1);  // 0 bots
    EXPECT_EQ(journal, std::vector<std::string>{"player:loaded"});
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));

    // Bots hidden in the last level are reset before they are shown again; a count beyond the
    // list shows them all.
    journal.clear();
    rig.manager->LoadLevel(2);  // 9 bots
    // Nine is cut to the four bots there are. The `(hidden)` marks prove that each bot is told of
    // the load while still inactive and shown afterwards; the previous level had hidden them all.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"player:loaded", "bot0:loaded(hidden)", "bot1:loaded(hidden)",
                                        "bot2:loaded(hidden)", "bot3:loaded(hidden)"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(BotCountTest, GivesThePlayersTransformAndNoFeverYet) {
    // Addresses are compared, so it must be the very transform of the player and not an equal one.
    EXPECT_EQ(&manager->MainPlayerTransform(), &player->GetTransform());
    EXPECT_EQ(manager->FeverController(), nullptr);
    EXPECT_FALSE(manager->InFeverMode());
}

TEST_F(CharacterHubTest, RunningIntoAWallCrashesItOnce) {
    Engine::Rigidbody* body = nullptr;
    Wall* wall = nullptr;
    {
        Engine::ConstructionScope batch(rig.test.scene);
        SceneObject& runner = rig.test.scene.CreateObject("Runner");
        runner.SetTag(std::string(Tags::Player));
        runner.SetLayer(Layers::Player);
        runner.GetTransform().SetPosition({0, 1.5f, 0});
        body = &runner.AddComponent<Engine::Rigidbody>();
        // Without gravity the runner needs no ground to stay level with the wall.
        body->SetUseGravity(false);
        runner.AddComponent<Engine::CapsuleCollider>();
        runner.AddComponent<PlayableCharacter>();
        // The wall is 0.6 m deep and centred on z 4, so its near face is at 3.7 m.
        wall = BuildWall(rig.test.scene, nullptr,
                         WallDescription{.position = {0, 0, 4}, .size = {4, 3, 0.6f}, .materials = {}})
                   .GetComponent<Wall>();
    }
    int crashes = 0;
    // HasBeenCrashed would look the same after a second crash, so the events are counted as well.
    wall->WallCrashedEvent.Subscribe([&](Wall&) { ++crashes; });

    // Standing still in front of the wall must not crash it.
    rig.test.RunFrames(5);
    EXPECT_FALSE(wall->HasBeenCrashed());
    // Pushed into the wall and held against it for a while.
    for (int frame = 0; frame < 60; ++frame) {
        // Set again every frame, because the contact can take the speed away and the runner must
        // keep pressing on the wall.
        body->SetVelocity({0, 0, 6});
        rig.test.RunFrame();
    }
    EXPECT_TRUE(wall->HasBeenCrashed());
    EXPECT_EQ(crashes, 1);
}

}  // namespace
