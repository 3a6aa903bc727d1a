// Checkpoints: the snapshot written ahead of every other component's creation, on every start or on the
// first one only, and checkpoint files with mistakes in them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"
#include "framework/serialization/checkpoint/GameStateCheckpointLoader.h"
#include "support/TestScene.h"

namespace {

using namespace OsprelGames::GameStateCheckpoint;

// Reads the level index when it is created, as the level manager does.
class LevelReader : public Engine::Component {
public:
    // Stays -1 if the component was never created, which keeps that case apart from 0, the
    // fallback for a missing key.
    int levelAtCreation = -1;

protected:
    void OnCreate() override { levelAtCreation = GetScene().GetPrefs().GetInt("CurrentLevel", 0); }
};

// Builds a checkpoint in code, active and applied on every start unless told otherwise.
std::shared_ptr<GameStateCheckpoint> Checkpoint(std::vector<PrefItem> items, bool alwaysLoadOnAwake = true,
                                                bool isActive = true) {
    auto checkpoint = std::make_shared<GameStateCheckpoint>();
    checkpoint->isActive = isActive;
    checkpoint->alwaysLoadOnAwake = alwaysLoadOnAwake;
    checkpoint->playerPrefsSnapshot = std::move(items);
    // Fills in each item's label from its key and value, which is why the tests can pass empty
    // names.
    checkpoint->OnValidate();
    return checkpoint;
}

class GameStateCheckpointTest : public ::testing::Test {
protected:
    // What one start leaves to look at. The scene is held by pointer, so moving a Start does not
    // move the scene, and the two raw pointers into it hold for as long as the Start lives.
    struct Start {
        std::unique_ptr<TestSupport::TestScene> test = std::make_unique<TestSupport::TestScene>();
        GameStateCheckpointLoader* loader = nullptr;
        LevelReader* reader = nullptr;
    };

    // One start of the game over the shared store: the reader is attached before the loader, and still
    // sees the snapshot.
    Start StartGame(std::shared_ptr<const GameStateCheckpoint> checkpoint) {
        Start start;
        // The store has to be set before Instantiate, because components read and write it while
        // they are created.
        start.test->scene.SetPrefs(_prefs.get());
        start.test->scene.Instantiate([&](Engine::Scene& scene,
                                          Engine::SceneObject* parent) -> Engine::SceneObject& {
            auto& root = scene.CreateObject("Root", parent);
            start.reader = &scene.CreateObject("LevelManager", &root).AddComponent<LevelReader>();
            start.loader = &scene.CreateObject("Checkpoint", &root).AddComponent<GameStateCheckpointLoader>();
            // Given inside the callback, before the new objects are created as components: the
            // loader applies its checkpoint during creation.
            start.loader->SetCheckpoint(checkpoint);
            return root;
        });
        return start;
    }

    TestSupport::CapturedLog _log;
    // Owned by the fixture and not by a scene, so a second StartGame in the same test finds what
    // the first one left, as a restarted game would.
    std::unique_ptr<Engine::PrefsStore> _prefs = Engine::PrefsStore::CreateInMemory();
};

TEST_F(GameStateCheckpointTest, SnapshotIsWrittenBeforeOtherComponentsAreCreated) {
    const Start start = StartGame(Checkpoint({{"", "CurrentLevel", PrefType::Int, "4"},
                                              {"", "Name", PrefType::String, "a b"},
                                              {"", "Volume", PrefType::Float, " -0.25 "}}));
    // Would be 0 if the snapshot were written only after the reader's creation.
    EXPECT_EQ(start.reader->levelAtCreation, 4);
    EXPECT_EQ(_prefs->GetString("Name"), "a b");
    EXPECT_EQ(_prefs->GetFloat("Volume"), -0.25f);
    // The mark for an applied checkpoint lives in the same store as the game's values, so it lasts
    // from one start to the next.
    EXPECT_EQ(_prefs->GetInt(GameStateCheckpointLoader::CheckpointLoadedOnceKey), 1);
    EXPECT_TRUE(start.loader->IsLoadedOnce());
    // After a complete snapshot the loader flushes the store, leaving nothing pending.
    EXPECT_FALSE(_prefs->IsDirty());
    EXPECT_TRUE(_log.sink.Contains("CurrentLevel : 4"));
    EXPECT_TRUE(_log.sink.Contains("Name : a b"));
}

TEST_F(GameStateCheckpointTest, AppliedOnEveryStartOrOnlyOnTheFirst) {
    struct Case {
        bool alwaysLoadOnAwake;
        int levelOnSecondStart;
    };
    // On the second start the first case writes 4 over the 7 that was played to. The second case
    // finds the mark of the first start and leaves the 7.
    for (const Case c : {Case{true, 4}, Case{false, 7}}) {
        // Removes the loaded-once mark as well. Left over from the first case, it would keep the
        // second case's first start from applying the snapshot.
        _prefs->DeleteAll();
        const auto checkpoint = Checkpoint({{"", "CurrentLevel", PrefType::Int, "4"}}, c.alwaysLoadOnAwake);
        const Start first = StartGame(checkpoint);
        EXPECT_EQ(first.reader->levelAtCreation, 4);
        // Played on to level 7 before the next start.
        _prefs->SetInt("CurrentLevel", 7);
        // The first start logged the same line, which would make the check at the end of the loop
        // meaningless.
        _log.sink.Clear();

        const Start second = StartGame(checkpoint);
        EXPECT_EQ(second.reader->levelAtCreation, c.levelOnSecondStart) << c.alwaysLoadOnAwake;
        EXPECT_TRUE(second.loader->IsLoadedOnce());
        EXPECT_EQ(_log.sink.Contains("CurrentLevel : 4"), c.alwaysLoadOnAwake);
    }
}

TEST_F(GameStateCheckpointTest, InactiveCheckpointTouchesNothing) {
    // The arguments ask for loading on every start but switch the checkpoint off, and being
    // inactive wins.
    const Start start = StartGame(Checkpoint({{"", "CurrentLevel", PrefType::Int, "4"}}, true, false));
    EXPECT_EQ(start.reader->levelAtCreation, 0);
    // Not even the loaded-once mark is written.
    EXPECT_TRUE(_prefs->Keys().empty());
    EXPECT_FALSE(start.loader->IsLoadedOnce());
}

TEST_F(GameStateCheckpointTest, ValueThatDoesNotParseStopsTheSnapshotAtThatItem) {
    // A fraction for an int, a float with a stray letter, and 2147483648, one more than the
    // largest 32-bit int.
    for (const PrefItem& bad :
         {PrefItem{"", "Bad", PrefType::Int, "4.5"}, PrefItem{"", "Bad", PrefType::Float, "1,5x"},
          PrefItem{"", "Bad", PrefType::Int, "2147483648"}}) {
        _prefs->DeleteAll();
        // Saves the deletion so that the store is not dirty beforehand, and IsDirty below reports
        // only what this start wrote.
        _prefs->Save();
        _log.sink.Clear();
        const Start start = StartGame(Checkpoint(
            {{"", "Before", PrefType::String, "x"}, bad, {"", "CurrentLevel", PrefType::Int, "4"}}));
        EXPECT_EQ(_prefs->GetString("Before"), "x");
        EXPECT_FALSE(_prefs->HasKey("Bad"));
        // CurrentLevel stands after the bad item, so it is not written and the reader gets its
        // fallback. Items ahead of the bad one are kept, not rolled back.
        EXPECT_EQ(start.reader->levelAtCreation, 0);
        // Without the mark a stopped snapshot does not count as loaded.
        EXPECT_FALSE(_prefs->HasKey(GameStateCheckpointLoader::CheckpointLoadedOnceKey));
        EXPECT_FALSE(start.loader->IsLoadedOnce());
        // Not flushed: the item written before it is still pending.
        EXPECT_TRUE(_prefs->IsDirty());
        EXPECT_EQ(_log.sink.Count(Engine::LogLevel::Error, "'Bad'"), 1) << bad.Value;
    }
}

TEST(GameStateCheckpointAsset, EditingRelabelsItems) {
    GameStateCheckpoint checkpoint;
    checkpoint.playerPrefsSnapshot = {{"old", "K", PrefType::String, "V"},
                                      {"", "CurrentLevel", PrefType::Int, "9"}};
    checkpoint.OnValidate();
    // The label is the key, a colon, a tab and the value. It is rebuilt on each validation, so the
    // old text is replaced.
    EXPECT_EQ(checkpoint.playerPrefsSnapshot[0].Name, "K:\tV");
    EXPECT_EQ(checkpoint.playerPrefsSnapshot[1].Name, "CurrentLevel:\t9");
}

TEST(GameStateCheckpointAsset, ShippedCheckpointFilesLoad) {
    const std::filesystem::path dir = std::filesystem::path(KUNAI_ASSETS_DIR) / "checkpoints";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string error;
        // Every checkpoint file in the folder is loaded, and a failure prints the loader's own
        // message, so a newly added file is covered without touching this test.
        EXPECT_TRUE(GameStateCheckpoint::LoadFromFile(entry.path().string(), &error)) << error;
    }
    // Keeps the loop from passing on a folder without a single checkpoint file.
    EXPECT_GT(files, 0);

    std::string error;
    const auto level10 = GameStateCheckpoint::LoadFromFile((dir / "level_10.json").string(), &error);
    ASSERT_TRUE(level10) << error;
    // Must hold before the first item is taken by reference.
    ASSERT_EQ(level10->playerPrefsSnapshot.size(), 1u);
    const PrefItem& item = level10->playerPrefsSnapshot[0];
    EXPECT_EQ(item.Key, "CurrentLevel");
    EXPECT_EQ(item.Type, PrefType::Int);
    // Level 10 is stored as 9, because the level index starts at 0. The value is text in the file
    // even for an int.
    EXPECT_EQ(item.Value, "9");
    EXPECT_EQ(item.Name, "CurrentLevel:\t9");
}

TEST(GameStateCheckpointAsset, MistakesAreReportedWithFileFieldAndReason) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each case pairs a JSON text with the field the error must name, with array positions counted
    // from 0. Unknown fields such as "snapshot" and "Note" are errors too, a Value must be text
    // even for a Float, and an item needs both its Key and its Value.
    const Case cases[] = {
        {R"([])", "(top level)"},
        {R"({"isActive": 1})", "isActive"},
        {R"({"alwaysLoadOnAwake": true, "snapshot": []})", "snapshot"},
        {R"({"playerPrefsSnapshot": {}})", "playerPrefsSnapshot"},
        {R"({"playerPrefsSnapshot": [{"Key": "A", "Type": "Bool", "Value": "1"}]})",
         "playerPrefsSnapshot[0].Type"},
        {R"({"playerPrefsSnapshot": [{"Key": "A", "Type": "Int", "Value": "1"},
                                     {"Key": "B", "Type": "Int", "Value": "x"}]})",
         "playerPrefsSnapshot[1].Value"},
        {R"({"playerPrefsSnapshot": [{"Key": "A", "Type": "Float", "Value": 1.5}]})",
         "playerPrefsSnapshot[0].Value"},
        {R"({"playerPrefsSnapshot": [{"Type": "String", "Value": "1"}]})", "playerPrefsSnapshot[0].Key"},
        {R"({"playerPrefsSnapshot": [{"Key": "A", "Type": "String"}]})", "playerPrefsSnapshot[0].Value"},
        {R"({"playerPrefsSnapshot": [{"Key": "A", "Type": "String", "Value": "", "Note": ""}]})",
         "playerPrefsSnapshot[0].Note"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(
            GameStateCheckpoint::FromJson(nlohmann::ordered_json::parse(c.json), "start.json", &error))
            << c.json;
        // Finding the prefix at position 0 means the message begins with it, for example
        // "start.json: playerPrefsSnapshot[1].Value: ", followed by the reason.
        EXPECT_EQ(error.rfind(std::string("start.json: ") + c.field + ": ", 0), 0u) << error;
    }

    std::string error;
    // A file that cannot be opened has no field to name, so the message needs to contain only the
    // path.
    EXPECT_FALSE(GameStateCheckpoint::LoadFromFile("/nonexistent/start.json", &error));
    EXPECT_NE(error.find("/nonexistent/start.json"), std::string::npos) << error;
}

}  // namespace
