// The level's parts: progress along the track, finish places, the completion detector, the loader
// and the level manager's index and events.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/fx/BreakableBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/FinishLine.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/WinAnimPlayer.h"
#include "support/LevelsTestFixture.h"

using LevelsTest::LevelRig;
using LevelsTest::PlainLevel;

namespace {

// Remembers what its character was told.
class PlaceProbe : public Component, public IPlayerComponent {
public:
    void OnLevelLoaded() override { ++loads; }
    // Keeps each reported place instead of only the last, so a second report to the same character
    // shows up as an extra element.
    void OnEnterFinish(int place) override { places.push_back(place); }
    int loads = 0;
    std::vector<int> places;
};

// The start may lie beyond the finish, so a case can describe a track that runs towards smaller z.
struct ProgressCase {
    float start, finish, z, progress;
};

TEST(FinishLineTest, ProgressRunsFromTheStartLineToTheFinishLine) {
    // Progress is the share of the track covered, held between 0 and 1. From 100 to 0 at z 25 it
    // is (25 - 100) / (0 - 100) = 0.75; from -20 to 20 at z 10 it is 30 / 40 = 0.75; z 130 on a
    // track of 100 stays at 1.
    const ProgressCase cases[] = {
        {0, 100, 50, 0.5f},  {0, 100, 0, 0},      {0, 100, -5, 0},  {0, 100, 100, 1}, {0, 100, 130, 1},
        {0, 100, 25, 0.25f}, {100, 0, 25, 0.75f}, {100, 0, 120, 0}, {100, 0, -3, 1},  {-20, 20, 10, 0.75f},
    };
    for (const ProgressCase& c : cases) {
        TestSupport::TestScene test;
        LevelDescription def = PlainLevel("progress");
        def.startZ = c.start;
        def.finishZ = c.finish;
        SceneObject& root = test.scene.Instantiate(MakeLevelTemplate(def));
        const auto* environment = root.GetComponent<LevelEnvironment>();
        ASSERT_NE(environment, nullptr);
        // The x and y values are away from zero, so progress that depended on anything but z would
        // miss the expected value.
        EXPECT_NEAR(environment->GetProgress({3, 7, c.z}), c.progress, 1e-6)
            << "track " << c.start << " to " << c.finish << ", z " << c.z;
    }
}

// A loaded level with the player and three bots that can be sent over the line by hand.
class FinishPlacesTest : public ::testing::Test {
protected:
    // The constructor builds what must exist before a level is loaded: the confetti chain on the
    // camera and the four characters. The level itself comes later, in SetUp.
    FinishPlacesTest() : rig({PlainLevel("one", 3)}) {
        Engine::ConstructionScope batch(rig.test.scene);
        SceneObject& camera = rig.test.scene.CreateObject("Camera");
        SceneObject& confetti = rig.test.scene.CreateObject("Confetti", &camera);
        effect = &confetti.AddComponent<Engine::ParticleEffect>();
        auto& win = confetti.AddComponent<WinAnimPlayer>();
        // The detector reaches the effect through a chain: camera follower, then win animation
        // player, then this particle effect. All the links have to be set for the confetti checks
        // on effect to mean anything.
        win._threeSources[0] = *effect;
        auto& follower = camera.AddComponent<SimpleCameraFollower>();
        follower._confettiParticle = win;
        rig.detector->_cameraFollower = follower;

        player = &MakeCharacter("Player", true);
        for (int i = 0; i < 3; ++i) bots.push_back(&MakeCharacter("Bot " + std::to_string(i), false));
    }
    // Loading happens here and not in the constructor because ASSERT_NE returns from the function
    // on failure, which a constructor does not allow. A fatal failure here also keeps the test
    // body from running with a null level.
    void SetUp() override {
        rig.manager->LoadCurrentLevel();
        level = rig.manager->CurrentLevelEnvironment();
        ASSERT_NE(level, nullptr);
        // These two events belong to the loaded instance, so they can be subscribed to only after
        // the load. The detector's events below belong to the rig's own detector.
        level->OnPlayerReachFinishEvent.Subscribe([this](int place) { playerEvents.push_back(place); });
        level->OnBotReachFinishEvent.Subscribe([this](int place) { botEvents.push_back(place); });
        rig.detector->LevelCompletedEvent.Subscribe([this] { ++completed; });
        rig.detector->LevelFailedEvent.Subscribe([this] { ++failed; });
    }

    // The probe sits on the same object as the character, since Places looks for it there.
    PlayableCharacter& MakeCharacter(const std::string& name, bool main) {
        SceneObject& object = rig.test.scene.CreateObject(name);
        object.AddComponent<PlaceProbe>();
        auto& character = object.AddComponent<PlayableCharacter>();
        character.isMainCharacter = main;
        return character;
    }
    // Returns the probe's own list, not a copy, and expects a character made by MakeCharacter,
    // because the probe is not checked for null.
    static const std::vector<int>& Places(PlayableCharacter* character) {
        return character->GetSceneObject().GetComponent<PlaceProbe>()->places;
    }

    // Declared before the rig, so log capture begins before the rig is built and ends after it is
    // destroyed.
    TestSupport::CapturedLog log;
    LevelRig rig;
    Engine::ParticleEffect* effect = nullptr;
    PlayableCharacter* player = nullptr;
    std::vector<PlayableCharacter*> bots;
    // Points at the instance loaded in SetUp. A test that loads another level must fetch the
    // environment again, as the old instance goes away with the next frame.
    LevelEnvironment* level = nullptr;
    std::vector<int> playerEvents, botEvents;
    int completed = 0, failed = 0;
};

TEST_F(FinishPlacesTest, PlayerFirstOutsideARaceGetsConfettiButEndsNothing) {
    // Calls the level directly, so places are tested without physics, colliders or tags.
    level->OnEnteredFinish(*player);
    EXPECT_EQ(Places(player), std::vector<int>{1});
    EXPECT_TRUE(player->HasEnteredFinish());
    EXPECT_EQ(playerEvents, std::vector<int>{1});
    EXPECT_TRUE(effect->IsPlaying());
    // The race flow has not started a race, so the detector decides nothing.
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 0);
}

TEST_F(FinishPlacesTest, BotsBeforeThePlayerPushItsPlaceAndRaiseOnlyTheBotEvent) {
    // One running count serves bots and player alike. The arrival order bot, bot, player, bot
    // gives places 1, 2, 3 and 4, and the events then split them: the bots get 1, 2 and 4, the
    // player gets 3.
    level->OnEnteredFinish(*bots[0]);
    level->OnEnteredFinish(*bots[1]);
    // Checked before the player arrives, since afterwards the list could not show which arrival
    // raised the event.
    EXPECT_TRUE(playerEvents.empty());
    level->OnEnteredFinish(*player);
    level->OnEnteredFinish(*bots[2]);

    EXPECT_EQ(Places(bots[0]), std::vector<int>{1});
    EXPECT_EQ(Places(bots[1]), std::vector<int>{2});
    EXPECT_EQ(Places(player), std::vector<int>{3});
    EXPECT_EQ(Places(bots[2]), std::vector<int>{4});
    EXPECT_EQ(botEvents, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(playerEvents, std::vector<int>{3});
    // The wiring is the same as in the first-place test, so it is the player's third place that
    // keeps the confetti still.
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(bots[2]->HasEnteredFinish());
}

TEST_F(FinishPlacesTest, ACharacterTouchingTheLineAgainKeepsItsPlace) {
    level->OnEnteredFinish(*bots[0]);
    // Were the repeated touch counted, this bot would hold places 1 and 2 and the player would
    // come third.
    level->OnEnteredFinish(*bots[0]);
    level->OnEnteredFinish(*player);
    EXPECT_EQ(Places(bots[0]), std::vector<int>{1});
    EXPECT_EQ(Places(player), std::vector<int>{2});
    EXPECT_EQ(level->FinishedCount(), 2);
}

TEST_F(FinishPlacesTest, TestButtonsRaiseWithoutARaceAndProgressReachesTheManager) {
    std::vector<float> progress;
    std::vector<int> levelUps;
    int levelFails = 0;
    rig.manager->LevelProgressUpdateEvent.Subscribe([&](float value) { progress.push_back(value); });
    rig.manager->LevelUpEvent.Subscribe([&](int next) { levelUps.push_back(next); });
    rig.manager->LevelFailedEvent.Subscribe([&] { ++levelFails; });

    rig.detector->TestProgressEvent();
    rig.detector->TestFailEvent();
    EXPECT_EQ(progress, std::vector<float>{0.5f});
    EXPECT_EQ(levelFails, 1);
    // This has to come before the complete event, which writes the key. It shows that failing a
    // level stores nothing.
    EXPECT_FALSE(rig.test.scene.GetPrefs().HasKey("CurrentLevel"));

    rig.detector->TestCompleteEvent();
    EXPECT_EQ(levelUps, std::vector<int>{1});
    // Winning level 0 stores 1 as the next index while the manager itself stays at 0. The default
    // of -1 tells a missing key from a stored value.
    EXPECT_EQ(rig.test.scene.GetPrefs().GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(rig.manager->CurrentLevelIndex(), 0);
}

// Racers whose bodies really enter the finish trigger.
TEST(FinishTriggerTest, RecordsTaggedCharactersWhoseColliderIsOnTheirOwnObject) {
    TestSupport::CapturedLog log;
    LevelRig rig({PlainLevel("trigger", 3, 30)});
    // The first three fields describe the case; the pointers are filled in while the scene is
    // built below.
    struct Racer {
        const char* name;
        std::string_view tag;
        bool colliderOnChild;
        PlayableCharacter* character = nullptr;
        Engine::Rigidbody* body = nullptr;
    };
    // Bot and Player meet both conditions. Runner lacks only the tag and Nested lacks only a
    // collider on its own object, so each refusal has a single cause.
    Racer racers[] = {{"Bot", Tags::Bot, false},
                      {"Player", Tags::Player, false},
                      {"Runner", Tags::Untagged, false},
                      {"Nested", Tags::Bot, true}};
    {
        // The braces end this scope before the level is loaded and frames are run.
        Engine::ConstructionScope batch(rig.test.scene);
        float x = -4;
        for (Racer& racer : racers) {
            SceneObject& object = rig.test.scene.CreateObject(racer.name);
            object.SetTag(std::string(racer.tag));
            // x grows by 2 before each use, giving lanes at -2, 0, 2 and 4, so the capsules do not
            // start on top of each other.
            object.GetTransform().SetPosition({x += 2, 1, 5});
            racer.body = &object.AddComponent<Engine::Rigidbody>();
            // Without gravity the bodies keep their height of 1 while frames run.
            racer.body->SetUseGravity(false);
            SceneObject& shape =
                racer.colliderOnChild ? rig.test.scene.CreateObject("Shape", &object) : object;
            // The child carries the tag too, so Nested cannot be refused merely because its
            // collider's object is untagged.
            shape.SetTag(std::string(racer.tag));
            shape.AddComponent<Engine::CapsuleCollider>();
            racer.character = &object.AddComponent<PlayableCharacter>();
            racer.character->isMainCharacter = racer.tag == Tags::Player;
        }
    }
    rig.manager->LoadCurrentLevel();
    rig.test.RunFrames(3);
    // Nobody may count as finished while still at z 5; otherwise the later checks would prove
    // nothing about the trigger.
    for (const Racer& racer : racers) EXPECT_FALSE(racer.character->HasEnteredFinish()) << racer.name;

    // The bot first, then the rest together.
    racers[0].body->SetPosition({-2, 1, 30});
    // The trigger is noticed while frames run, not at the moment the body is moved.
    rig.test.RunFrames(2);
    // Adding 25 to the starting z of 5 brings the others to z 30 and leaves each in its own lane.
    for (int i = 1; i < 4; ++i)
        racers[i].body->SetPosition(racers[i].body->GetPosition() + glm::vec3(0, 0, 25));
    rig.test.RunFrames(2);

    EXPECT_TRUE(racers[0].character->HasEnteredFinish());
    EXPECT_TRUE(racers[1].character->HasEnteredFinish());
    EXPECT_FALSE(racers[2].character->HasEnteredFinish()) << "untagged";
    EXPECT_FALSE(racers[3].character->HasEnteredFinish()) << "collider on a child";
    EXPECT_EQ(rig.manager->CurrentLevelEnvironment()->FinishedCount(), 2);
}

TEST(LevelLoaderTest, TwoLoadsInOneFrameLeaveOnlyTheNewestInstanceAtLocalZero) {
    TestSupport::CapturedLog log;
    LevelRig rig({PlainLevel("a"), PlainLevel("b"), PlainLevel("c")});
    // An offset container makes local and world positions differ, so the two position checks below
    // cannot stand in for each other.
    rig.Container().GetTransform().SetPosition({5, 1, -2});
    rig.manager->LoadLevel(0);
    rig.test.RunFrame();
    ASSERT_EQ(rig.Container().GetChildCount(), 1);

    rig.manager->LoadLevel(1);
    rig.manager->LoadLevel(2);
    // Replaced instances leave with the next frame, not at once. Here a and b are still present
    // beside c, and one frame later only c remains.
    EXPECT_EQ(rig.Container().GetChildCount(), 3);
    rig.test.RunFrame();

    ASSERT_EQ(rig.Container().GetChildCount(), 1);
    SceneObject& instance = rig.Container().GetChild(0);
    EXPECT_EQ(instance.GetName(), "Level c");
    EXPECT_EQ(instance.GetTransform().GetLocalPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(instance.GetTransform().GetPosition(), glm::vec3(5, 1, -2));
    EXPECT_EQ(rig.manager->CurrentLevelEnvironment(), instance.GetComponent<LevelEnvironment>());
}

TEST(LevelLoaderTest, EmptyTemplateGivesNoInstance) {
    LevelRig rig({});
    // Goes to the loader directly, past the manager, whose own handling of an empty catalogue has
    // a separate test.
    EXPECT_EQ(rig.loader->LoadLevel(Engine::Template{}), nullptr);
    EXPECT_EQ(rig.Container().GetChildCount(), 0);
}

TEST(LevelManagerTest, ReadsTheStoredIndexOnceOnCreation) {
    constexpr int top = LevelManager::MaxLevelIndex;
    struct Case {
        const char* name;
        // Writes to the store before the manager exists, which is the only moment at which the
        // index is read.
        std::function<void(Engine::PrefsStore&)> store;
        int index;
        int warnings;
    };
    // The inner lambda holds value by copy, because it runs after storeInt has returned.
    const auto storeInt = [](int value) {
        return [value](Engine::PrefsStore& prefs) { prefs.SetInt("CurrentLevel", value); };
    };
    // Numbers out of range are pulled to the nearest end: -4 becomes 0 and the largest int becomes
    // the top, each with one warning. A value of another type gives 0 and a warning, even the text
    // "12". An absent key is normal and stays silent.
    const Case cases[] = {
        {"absent", [](Engine::PrefsStore&) {}, 0, 0},
        {"stored", storeInt(6), 6, 0},
        {"negative", storeInt(-4), 0, 1},
        {"the top", storeInt(top), top, 0},
        {"past the top", storeInt(std::numeric_limits<int>::max()), top, 1},
        {"text", [](Engine::PrefsStore& prefs) { prefs.SetString("CurrentLevel", "12"); }, 0, 1},
        {"float", [](Engine::PrefsStore& prefs) { prefs.SetFloat("CurrentLevel", 3.0f); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::CapturedLog log;
        // Created before the rig, which receives only a raw pointer, so the store outlives it.
        auto prefs = Engine::PrefsStore::CreateInMemory();
        c.store(*prefs);
        LevelRig rig({PlainLevel("a")}, prefs.get());
        EXPECT_EQ(rig.manager->CurrentLevelIndex(), c.index);
        // The index counts from 0 and the level number from 1, so a stored 6 reads as level 7.
        EXPECT_EQ(rig.manager->GetCurrentLevel(), c.index + 1);
        EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, "\"CurrentLevel\""), c.warnings);
        // A write made behind the manager's back must not change the index it already holds.
        prefs->SetInt("CurrentLevel", 40);
        EXPECT_EQ(rig.manager->CurrentLevelIndex(), c.index);
    }
}

// The index never wraps: a win or a next level at the top stays there.
TEST(LevelManagerTest, TheIndexStopsAtTheTop) {
    auto prefs = Engine::PrefsStore::CreateInMemory();
    prefs->SetInt("CurrentLevel", LevelManager::MaxLevelIndex);
    LevelRig rig({PlainLevel("a")}, prefs.get());
    std::vector<int> levelUps;
    rig.manager->LevelUpEvent.Subscribe([&](int next) { levelUps.push_back(next); });
    rig.detector->TestCompleteEvent();
    // The win announces and stores the top itself, not top + 1.
    EXPECT_EQ(levelUps, std::vector<int>{LevelManager::MaxLevelIndex});
    EXPECT_EQ(prefs->GetInt("CurrentLevel"), LevelManager::MaxLevelIndex);
    rig.manager->LoadNextLevel();
    EXPECT_EQ(rig.manager->CurrentLevelIndex(), LevelManager::MaxLevelIndex);
    // The catalogue holds a single level while the index is at the top, so an index beyond the
    // catalogue still has to yield a level.
    EXPECT_NE(rig.manager->CurrentLevelEnvironment(), nullptr);
}

TEST(LevelManagerTest, LoadingArmsTheDetectorAndAnnouncesTheInstance) {
    LevelRig rig({PlainLevel("a", 1), PlainLevel("b", 3)});
    std::vector<std::pair<std::string, int>> loaded;
    rig.manager->LevelLoadedEvent.Subscribe([&](LevelEnvironment& level) {
        // Name and bot count are copied out at once because the first instance is soon replaced by
        // the second.
        loaded.emplace_back(level.GetSceneObject().GetName(), level.botCount);
    });

    rig.manager->LoadCurrentLevel();
    rig.manager->LoadNextLevel();
    EXPECT_EQ(rig.manager->CurrentLevelIndex(), 1);
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"Level a", 1}, {"Level b", 3}}));
    EXPECT_EQ(rig.manager->LevelDataPrefab().name, "b.json");
    // Loading leaves the stored index alone.
    EXPECT_FALSE(rig.test.scene.GetPrefs().HasKey("CurrentLevel"));

    // The detector listens to the new instance.
    EXPECT_EQ(rig.manager->CurrentLevelEnvironment()->OnPlayerReachFinishEvent.SubscriberCount(), 1);
}

TEST(LevelManagerTest, EmptyCatalogueIsReportedAndLoadsNothing) {
    TestSupport::CapturedLog log;
    LevelRig rig({});
    int loaded = 0;
    rig.manager->LevelLoadedEvent.Subscribe([&](LevelEnvironment&) { ++loaded; });
    // The load must end quietly: one error in the log, no loaded event and no environment, even
    // after a frame has run.
    rig.manager->LoadLevel(0);
    rig.test.RunFrame();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(rig.manager->CurrentLevelEnvironment(), nullptr);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "catalogue is empty"), 1);
}

}  // namespace

TEST(LevelLoaderTest, AReplayTakesItsCrashesMemoryFromTheLevelItReplacesNotTheHeap) {
    // Ten walls, all crashed: their pieces lie on the track when the level is loaded again.
    LevelDescription level = PlainLevel("walls", 0, 200);
    for (int i = 0; i < 10; ++i) {
        LevelWallEntry wall;
        // Puts the walls at z 20, 35 and so on up to 155, short of the 200 given for the track.
        wall.position = {0, 0, 20.0f + 15.0f * static_cast<float>(i)};
        wall.size = {6, 3, 0.6f};
        level.walls.push_back(wall);
    }
    LevelRig rig({level});
    rig.manager->LoadLevel(0);
    rig.test.RunFrames(2);
    std::vector<Wall*> walls;
    rig.Container().GetComponentsInChildren(walls, true);
    ASSERT_EQ(walls.size(), 10u);
    // Taken while the walls stand, so that subtracting it later leaves only what crashing added.
    const long long standing = Engine::Memory::GetStats().liveBlocks;
    for (Wall* wall : walls) wall->Crash();
    rig.test.RunFrames(10);
    // Guards the measurement: with few pieces alive, the comparison at the end would say little.
    ASSERT_GT(rig.test.scene.GetSystem<Engine::FragmentSystem>().LiveCount(), 100);
    // What the pieces hold beyond the standing walls they replaced.
    const long long pieces = Engine::Memory::GetStats().liveBlocks - standing;

    // Read after the crash, so the difference counts only the blocks requested from the heap
    // during the reload and its two frames.
    const long long before = Engine::Memory::GetStats().heapBlocks;
    rig.manager->LoadLevel(0);
    rig.test.RunFrames(2);
    // The limit is a quarter of what the pieces held. If they held 800 blocks, the reload would
    // have to ask for fewer than 200.
    const long long asked = Engine::Memory::GetStats().heapBlocks - before;
    // The new level's walls are built while the old level still stands; the pieces' blocks are
    // made ready once it has gone, out of what it gave back, not asked of the heap again.
    EXPECT_LT(asked, pieces / 4);
}

TEST(LevelTemplateTest, EveryBuildSharesTheLevelsMaterialsAndBuildsTheSameWalls) {
    LevelDescription level = PlainLevel("shared", 0, 100);
    LevelWallEntry plain, red;
    plain.position = {1, 0, 30};
    red.position = {-1, 0, 60};
    // Only this wall sets a colour; the other keeps the default, which gives one wall of each kind
    // to compare.
    red.color = Engine::Color{1, 0, 0};
    level.walls = {plain, red};
    const Engine::Template prefab = MakeLevelTemplate(level);
    TestSupport::TestScene test;
    // Both instances come from one template and stand in the same scene, so any difference between
    // them would come from the build itself.
    SceneObject& first = test.scene.Instantiate(prefab);
    SceneObject& second = test.scene.Instantiate(prefab);

    const auto material = [](SceneObject& root, const char* path) {
        return root.FindDescendant(path)->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial();
    };
    EXPECT_EQ(material(first, "Ground"), material(second, "Ground"));
    EXPECT_EQ(material(first, "Finish Stripe"), material(second, "Finish Stripe"));
    std::vector<Wall*> firstWalls, secondWalls;
    first.GetComponentsInChildren(firstWalls, true);
    second.GetComponentsInChildren(secondWalls, true);
    // Stops the test before the loop below indexes into a list that is too short.
    ASSERT_EQ(firstWalls.size(), 2u);
    ASSERT_EQ(secondWalls.size(), 2u);
    // Relies on the walls being found in the order of level.walls, so index 0 is the plain wall at
    // z 30 and index 1 the red one at z 60.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(firstWalls[i]->GetSceneObject().GetName(), "Wall");
        EXPECT_EQ(firstWalls[i]->GetTransform().GetLocalPosition(), level.walls[i].position);
        EXPECT_EQ(secondWalls[i]->GetTransform().GetLocalPosition(), level.walls[i].position);
        EXPECT_EQ(firstWalls[i]->_normalMaterials, secondWalls[i]->_normalMaterials);
    }
    // A wall of its own colour has materials of its own.
    EXPECT_NE(firstWalls[0]->_normalMaterials, firstWalls[1]->_normalMaterials);
}
