// The race flow in the real game scene, run headless: start-up, the first touch, wins and losses,
// the saved level index across runs, the catalogue's random tail and the progress reports.
// The tests teleport characters over the line; they run on from where they are put.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/levels/FinishLine.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/LevelText.h"
#include "game/presentation/RaceResultView.h"
#include "game/presentation/RadarManager.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/UIController.h"
#include "game/presentation/WinAnimPlayer.h"
#include "game/presentation/WinTextController.h"
#include "game/scene/GameSession.h"
#include "support/ShippedCatalogue.h"
#include "support/TestScene.h"

namespace {

using TestSupport::ShippedCatalogue;

// Where the finger goes down in the tests that need a touch but do not care what it hits.
constexpr glm::vec2 Finger{270, 300};

// Each test calls Start before anything else, since the helpers below all reach the game through
// the session. Tests then drive it frame by frame with StartRace, CrossFinish and RunSeconds, and
// compare the journal with the events they expect.
class RaceFlowTest : public ::testing::Test {
protected:
    // A new game run on `prefs` (nullptr: the session's own in-memory store); its level events are
    // written to `journal` from before the first frame.
    GameSession& Start(Engine::PrefsStore* prefs = nullptr,
                       LevelCatalogueDescription catalogue = ShippedCatalogue(), bool autoContinue = false) {
        journal.clear();
        // The old game is destroyed before the next one is built, so a test that calls Start once
        // per case never has two of them alive.
        session.reset();
        GameSession::Options options;
        options.prefs = prefs;
        options.autoContinue = autoContinue;
        options.catalogue = std::move(catalogue);
        session = std::make_unique<GameSession>(std::move(options));
        GameManager& game = Game();
        LevelManager& levels = Levels();
        game.LevelStartEvent.Subscribe([this](int i) { Note("start", i); });
        game.LevelCompletedEvent.Subscribe([this](int i) { Note("completed", i); });
        game.LevelFailEvent.Subscribe([this](int i) { Note("fail", i); });
        game.LevelRestartEvent.Subscribe([this](int i) { Note("restart", i); });
        levels.LevelUpEvent.Subscribe([this](int i) { Note("levelUp", i); });
        levels.LevelFailedEvent.Subscribe([this] { journal.push_back("levelFailed"); });
        return *session;
    }
    void Note(const char* what, int value) {
        journal.push_back(std::string(what) + " " + std::to_string(value));
    }

    GameManager& Game() const { return *session->Refs().gameManager; }
    LevelManager& Levels() const { return *session->Refs().levelManager; }
    UIController& Ui() const { return *session->Refs().ui; }
    PlayableCharacter& Player() const { return *session->Refs().player; }
    // An index outside the bots that were built throws from at() instead of reading past the list.
    PlayableCharacter& Bot(int i) const { return *session->Refs().bots.at(i); }
    // Needs a loaded level. The instance is looked up at each call because a load replaces it, so
    // a reference taken before a load must not be used after it.
    LevelEnvironment& Level() const { return *Levels().CurrentLevelEnvironment(); }
    [[nodiscard]] std::string Label() const { return Ui()._levelText->_levelText->GetText(); }
    // Gives -1 when nothing was stored, which cannot be mistaken for index 0, the first level.
    [[nodiscard]] int Stored() const { return session->GetScene().GetPrefs().GetInt("CurrentLevel", -1); }

    // Runs to the first eligible frame and touches: the race is on.
    void StartRace() {
        // The frame count is also the number of the next frame to run. With a threshold of 30 and
        // one frame already run, 30 more are run and the tap lands on frame 31. A session already
        // past that point waits for nothing, as the maximum with 0 shows.
        session->RunFrames(std::max(0, GameManager::StartFrameThreshold + 1 - session->FrameCount()));
        const int frame = session->FrameCount();
        session->Finger().Tap(frame, Finger);
        session->RunFrame();
        // A failed assertion here leaves only this helper; the calling test goes on and may report
        // further failures.
        ASSERT_TRUE(Game().IsGameStarted());
    }
    // Puts the character just past the finish line and runs until the level has recorded it, then
    // sends it back to the start line (nothing else moves racers home yet).
    void CrossFinish(PlayableCharacter& character) {
        // The count is compared with its value before the move, so the helper works for the first
        // finisher and for later ones alike.
        const int before = Level().FinishedCount();
        const glm::vec3 home = character.GetTransform().GetPosition();
        const float finishZ = Level()._finishLine->GetTransform().GetPosition().z;
        GameSession::Teleport(character, {home.x, home.y, finishZ + 0.2f});
        // Stops at the first frame in which the count changes and gives up after five. The count
        // must then be exactly one higher, so a second racer finishing in the same frame would
        // fail the check.
        for (int i = 0; i < 5 && Level().FinishedCount() == before; ++i) session->RunFrame();
        ASSERT_EQ(Level().FinishedCount(), before + 1) << character.GetSceneObject().GetName();
        // Keeps the character's own x and y, which hold it in its lane, but puts z at 0 instead of
        // at the place it was taken from.
        GameSession::Teleport(character, {home.x, home.y, 0});
    }
    // Adding a half rounds to the nearest frame, so a product that falls just under a whole number
    // loses none: 1.6 seconds are 96 frames.
    void RunSeconds(float seconds) { session->RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // Declared before the session, so it is destroyed after it and still captures what the session
    // logs while it is torn down.
    TestSupport::CapturedLog log;
    std::unique_ptr<GameSession> session;
    // One list for the events of both managers, so that tests can check the order between them. An
    // entry is the event and its number, such as "start 0"; "levelFailed" has no number. After a
    // win at index 0, "levelUp 1" carries the next index and "completed 0" the one just played.
    std::vector<std::string> journal;
};

TEST_F(RaceFlowTest, FirstRunLoadsLevelOneAndWaitsWithTheTutorial) {
    Start();
    session->RunFrame();
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_EQ(Label(), "1");
    EXPECT_TRUE(Ui().IsTutorialShown());
    EXPECT_FALSE(Game().IsGameStarted());
    ASSERT_NE(Levels().CurrentLevelEnvironment(), nullptr);
    EXPECT_EQ(Level().botCount, ShippedCatalogue().levels[0].botCount);
    // The first level's bots race, the others are hidden.
    for (int i = 0; i < Tuning::BotCount; ++i) {
        EXPECT_EQ(Bot(i).GetSceneObject().IsActiveSelf(), i < Level().botCount) << "bot " << i;
    }
    EXPECT_EQ(session->GetScene().GetTime().TargetFrameRate(), 60);
    EXPECT_FALSE(session->GetScene().GetInput().IsMultiTouchEnabled());
    // Loading a level stores nothing; the key first appears with a win.
    EXPECT_FALSE(session->GetScene().GetPrefs().HasKey("CurrentLevel"));
}

TEST_F(RaceFlowTest, AFingerHeldFromTheStartBeginsTheRaceOnFrame31) {
    Start();
    session->Finger().Press(0, Finger);
    session->RunFrames(31);  // frames 0 to 30
    EXPECT_FALSE(Game().IsGameStarted());
    EXPECT_TRUE(journal.empty());

    session->RunFrame();  // frame 31
    EXPECT_TRUE(Game().IsGameStarted());
    EXPECT_EQ(journal, std::vector<std::string>{"start 0"});
    EXPECT_FALSE(Ui().IsTutorialShown());
    // The finger stays down for the 30 frames that follow, and the unchanged journal shows that a
    // held touch starts the race once, not on each frame.
    EXPECT_FALSE(Game().IsEnabled());

    session->RunFrames(30);
    EXPECT_EQ(journal, std::vector<std::string>{"start 0"});
}

TEST_F(RaceFlowTest, ATapDuringTheFirst30FramesStartsNothing) {
    Start();
    // The tap is over before the first frame that may start a race. The 120 frames run well past
    // that frame, which shows that an early touch is not remembered and acted on later.
    session->Finger().Tap(20, Finger);
    session->RunFrames(120);
    EXPECT_FALSE(Game().IsGameStarted());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RaceFlowTest, AWinStoresTheNextIndexAtOnceAndShowsTheLevelUpPopupLater) {
    Start();
    StartRace();
    CrossFinish(Player());

    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "levelUp 1", "completed 0"}));
    EXPECT_FALSE(Game().IsGameStarted());
    // Between the finish and the button press the stored index is already 1 while the level in the
    // scene is still index 0. Code that needs the level being shown must not read the stored
    // value.
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_TRUE(session->Refs().camera->_confettiParticle->_threeSources[0]->IsPlaying());
    EXPECT_TRUE(session->Refs().camera->InEndZone()) << "the camera frames the finish";

    // Touches while the pop-up is pending start nothing; the pop-up comes 1.5 s after the finish.
    session->Finger().Tap(session->FrameCount() + 5, Finger);
    // These 84 frames fall short of the 90 that 1.5 seconds take, and the 12 run next bring the
    // total to 96, so the two checks close in on the delay from both sides.
    RunSeconds(1.4f);
    EXPECT_FALSE(Ui().IsLevelUpShown());
    RunSeconds(0.2f);
    EXPECT_TRUE(Ui().IsLevelUpShown());
    // Still the three entries of the win: the tap made while the pop-up was pending added no
    // start.
    EXPECT_EQ(journal.size(), 3u);

    Ui().OnNextLevelBtnClick();
    EXPECT_FALSE(Ui().IsLevelUpShown());
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
    EXPECT_FALSE(session->Refs().camera->InEndZone()) << "the level load puts the camera back";
    EXPECT_TRUE(Ui().IsTutorialShown());
    EXPECT_EQ(Label(), "2") << "the label shows the loaded level while the tutorial waits";
    StartRace();
    EXPECT_EQ(Label(), "2");
    EXPECT_EQ(journal.back(), "start 1");
}

TEST_F(RaceFlowTest, ALossStoresNothingAndReplayRestartsTheSameIndex) {
    Start();
    StartRace();
    ASSERT_GE(Level().botCount, 1);
    // This handle does not keep the level alive. It turns false once the level is destroyed, which
    // is how the test sees the old instance go after the replay.
    Ref<LevelEnvironment> lostLevel = Level();
    // With one bot over the line first the player can only come second, and that is what makes the
    // race a loss.
    CrossFinish(Bot(0));
    EXPECT_EQ(journal, std::vector<std::string>{"start 0"}) << "a bot's finish ends nothing";
    EXPECT_TRUE(Game().IsGameStarted());
    CrossFinish(Player());

    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "levelFailed", "fail 0"}));
    EXPECT_TRUE(session->Refs().camera->InEndZone()) << "the camera frames the finish";
    EXPECT_FALSE(session->GetScene().GetPrefs().HasKey("CurrentLevel"));
    EXPECT_EQ(Bot(0).GetSceneObject().GetComponent<PlayableCharacter>()->HasEnteredFinish(), true);
    RunSeconds(1.4f);
    EXPECT_FALSE(Ui().IsGameOverShown());
    RunSeconds(0.2f);
    ASSERT_TRUE(Ui().IsGameOverShown());

    Ui().OnReplayBtnClick();
    EXPECT_EQ(journal.back(), "restart 0");
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);
    EXPECT_TRUE(Game().IsEnabled());
    // The replaced level is destroyed at the end of the frame, not inside the button's call, so a
    // frame has to run before its handle is checked.
    session->RunFrame();
    EXPECT_FALSE(lostLevel) << "the lost level's instance is gone";
    EXPECT_EQ(Level().FinishedCount(), 0);
    StartRace();
    EXPECT_EQ(journal.back(), "start 0");
    EXPECT_EQ(Label(), "1");
}

// A replay's level is built while the lost one, with its lying pieces, still stands until the end of
// the frame: the storage it takes was held aside for it after the load before.
TEST_F(RaceFlowTest, AReplaysLoadTakesTheStorageHeldForItNotTheHeap) {
    Start();
    // The second round shows that the replay's own load set storage aside again; one round would
    // only prove it for the load at start-up.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StartRace();
        std::vector<Wall*> walls;
        Level().GetSceneObject().GetComponentsInChildren(walls, true);
        ASSERT_GE(walls.size(), 3u);
        // Crashed walls leave their pieces in the lost level, so the new one is built while more
        // than the level's initial objects are still standing.
        for (size_t i = 0; i < 3; ++i) walls[i]->Crash();
        session->RunFrames(5);
        CrossFinish(Bot(0));
        CrossFinish(Player());
        RunSeconds(1.6f);
        ASSERT_TRUE(Ui().IsGameOverShown());

        // Read right before the call and compared right after it, with no frame in between, so the
        // difference belongs to the load alone.
        const long long before = Engine::Memory::GetStats().heapBlocks;
        Ui().OnReplayBtnClick();
        EXPECT_EQ(Engine::Memory::GetStats().heapBlocks - before, 0);
        // The lost level goes at the end of this frame; the next holds storage for the next load.
        session->RunFrames(2);
    }
}

// Whatever loads a level (the pop-ups' buttons, the development menu's next level), the tutorial's
// label names the level now loaded.
TEST_F(RaceFlowTest, TheLevelLabelNamesTheLoadedLevelAtEveryLoad) {
    struct Case {
        const char* name;
        std::function<void()> load;
        int index;
    };
    // The functions run after Start has made a new game for their case. They capture the fixture,
    // not a session, so each works on the current one. A failed assertion inside one leaves only
    // that function, and the label checks after it still run.
    const Case cases[] = {
        {"next-level button after a win",
         [this] {
             StartRace();
             CrossFinish(Player());
             RunSeconds(1.6f);
             ASSERT_TRUE(Ui().IsLevelUpShown());
             Ui().OnNextLevelBtnClick();
         },
         1},
        {"replay after a loss",
         [this] {
             StartRace();
             CrossFinish(Bot(0));
             CrossFinish(Player());
             RunSeconds(1.6f);
             ASSERT_TRUE(Ui().IsGameOverShown());
             Ui().OnReplayBtnClick();
         },
         0},
        {"the development menu's next level while the tutorial waits", [this] { Levels().LoadNextLevel(); },
         1},
        {"the development menu's next level twice during a race",
         [this] {
             StartRace();
             // No frame runs between the two loads, so the second replaces a level that never had
             // a frame of its own. The index goes from 0 to 2 and the label must read "3".
             Levels().LoadNextLevel();
             Levels().LoadNextLevel();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Lets the first level load, so that a case which calls LoadNextLevel at once has a level
        // to move on from.
        session->RunFrame();
        c.load();
        session->RunFrame();
        EXPECT_EQ(Levels().CurrentLevelIndex(), c.index);
        EXPECT_EQ(Label(), std::to_string(c.index + 1));
    }
}

TEST_F(RaceFlowTest, FinishesAfterTheRaceEndedRaiseNothing) {
    Start();
    StartRace();
    CrossFinish(Player());
    // A copy, so that anything the bot's late finish might add to the journal shows up as a
    // difference.
    const auto afterWin = journal;
    CrossFinish(Bot(0));
    RunSeconds(2);
    EXPECT_EQ(journal, afterWin);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RaceFlowTest, QuittingAfterAWinResumesAtTheNextLevel) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kunai-resume-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an interrupted earlier run may have left, since a stored index in an old file
    // would change the level the game starts at.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite3").string();
    {
        auto prefs = Engine::PrefsStore::OpenFile(path);
        Start(prefs.get());
        StartRace();
        CrossFinish(Player());
        // Quit before the next-level button.
        EXPECT_TRUE(session->Quit());
        // The session was given a plain pointer to the store, which is destroyed at the closing
        // brace, while the session belongs to the fixture and would live on. It therefore goes
        // first, and the next block can learn of the win only from the file.
        session.reset();
    }
    {
        auto prefs = Engine::PrefsStore::OpenFile(path);
        Start(prefs.get());
        session->RunFrame();
        EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
        EXPECT_EQ(Label(), "2");
        EXPECT_EQ(Level().GetSceneObject().GetName(), "Level " + ShippedCatalogue().levels[1].name);
        session.reset();
    }
    std::filesystem::remove_all(dir);
}

// A stored index past the top starts at the top, and a win there neither wraps nor moves on.
TEST_F(RaceFlowTest, AWinAtTheTopOfTheLevelIndexStaysThere) {
    auto prefs = Engine::PrefsStore::CreateInMemory();
    // The largest int is pulled down to MaxLevelIndex when it is read, which leaves room for the
    // label to add 1 without overflowing.
    prefs->SetInt("CurrentLevel", std::numeric_limits<int>::max());
    Start(prefs.get());
    StartRace();
    EXPECT_EQ(Label(), std::to_string(LevelManager::MaxLevelIndex + 1));
    CrossFinish(Player());
    EXPECT_EQ(Stored(), LevelManager::MaxLevelIndex);
    const std::string top = std::to_string(LevelManager::MaxLevelIndex);
    // All three events carry the same number here. Below the top, levelUp would be one higher than
    // the other two.
    EXPECT_EQ(journal, (std::vector<std::string>{"start " + top, "levelUp " + top, "completed " + top}));
    // The out-of-range value is reported once, by its key, and not again at the win or the next
    // load.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, "\"CurrentLevel\""), 1);
    RunSeconds(1.6f);
    Ui().OnNextLevelBtnClick();
    EXPECT_EQ(Levels().CurrentLevelIndex(), LevelManager::MaxLevelIndex);
}

// A preferences file another process held at start-up: the race is played from level 1, and its win
// never replaces the progress in the file.
TEST_F(RaceFlowTest, AWinNeverOverwritesAFileThatWasLockedAtStartUp) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kunai-locked-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite3").string();
    {
        auto prefs = Engine::PrefsStore::OpenFile(path);
        prefs->SetInt("CurrentLevel", 29);
        ASSERT_TRUE(prefs->Save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection plays the part of the other process and
    // keeps the store from using the file while it opens.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The short wait keeps the test quick. The lock is released straight after this, so from here
    // on the file could be written again: what keeps the 29 in place is the store's own refusal to
    // write, not the lock.
    auto prefs = Engine::PrefsStore::OpenFile(path, {.lockWait = std::chrono::milliseconds(50)});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Start(prefs.get());
    StartRace();
    CrossFinish(Player());
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "levelUp 1", "completed 0"}));
    RunSeconds(2);
    // Quitting reports failure because the win could not be kept. The test of resuming after a win
    // expects true from the same call.
    EXPECT_FALSE(session->Quit());
    session.reset();
    // The store is closed before the file is read again, so a write made while closing would be
    // caught as well.
    prefs.reset();
    EXPECT_EQ(Engine::PrefsStore::OpenFile(path)->GetInt("CurrentLevel"), 29);
    std::filesystem::remove_all(dir);
}

TEST_F(RaceFlowTest, PastTheCatalogueTheRandomTailNeverRepeatsNorPlaysTheFirstLevel) {
    auto prefs = Engine::PrefsStore::CreateInMemory();
    const int count = static_cast<int>(ShippedCatalogue().levels.size());
    // The catalogue's last index is one less than its size, so this is the first index that the
    // random choice has to fill.
    prefs->SetInt("CurrentLevel", count);
    Start(prefs.get());
    std::vector<std::string> played;
    // Subscribed before the first frame so that the opening load is recorded too: that one and the
    // 60 button presses make the 61 names expected below.
    Levels().LevelLoadedEvent.Subscribe(
        [&](LevelEnvironment& level) { played.push_back(level.GetSceneObject().GetName()); });
    session->RunFrame();
    for (int i = 0; i < 60; ++i) {
        // Calling the button's handler loads the next level without a race, which makes 60 loads
        // cheap.
        Ui().OnNextLevelBtnClick();
        session->RunFrame();
    }
    ASSERT_EQ(played.size(), 61u);
    EXPECT_EQ(Levels().CurrentLevelIndex(), count + 60);
    const std::string first = "Level " + ShippedCatalogue().levels[0].name;
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_NE(played[i], first) << "load " << i;
        // The first load has no predecessor to differ from, but it is still checked against the
        // catalogue's first level.
        if (i > 0) {
            EXPECT_NE(played[i], played[i - 1]) << "load " << i;
        }
    }
    // One level instance at a time under the container.
    EXPECT_EQ(session->Refs().levelContainer->GetSceneObject().GetChildCount(), 1);
}

TEST_F(RaceFlowTest, ProgressIsReportedOnEveryEighthFrameUntilThePlayerFinishes) {
    Start();
    std::vector<std::pair<int, float>> reports;
    Levels().LevelProgressUpdateEvent.Subscribe(
        [&](float progress) { reports.emplace_back(session->FrameCount(), progress); });
    // Runs frames 0 to 39, in which the multiples of 8 are 0, 8, 16, 24 and 32.
    session->RunFrames(40);
    std::vector<int> frames;
    for (const auto& [frame, progress] : reports) frames.push_back(frame);
    EXPECT_EQ(frames, (std::vector<int>{0, 8, 16, 24, 32}));
    EXPECT_NEAR(reports.back().second, 0.0f, 1e-3);

    StartRace();
    const float finishZ = Level()._finishLine->GetTransform().GetPosition().z;
    const glm::vec3 start = Player().GetTransform().GetPosition();
    GameSession::Teleport(Player(), {start.x, start.y, finishZ * 0.5f});
    // Up to and including the next frame whose number is a multiple of 8.
    do {
        // The count is one past the frame just run, so a remainder of 1 means that a reporting
        // frame has passed. The race starts on frame 40 and leaves the count at 41, which already
        // has that remainder; running before testing carries on through frame 48, to a count of
        // 49. A test made first would stop before any report of the new position.
        session->RunFrame();
    } while (session->FrameCount() % 8 != 1);
    // Placed at the halfway mark; the player runs on for up to 8 frames before the report.
    EXPECT_NEAR(reports.back().second, 0.5f, 0.02f);

    CrossFinish(Player());
    // CrossFinish has put the player back at the start by now, so a level that went on reporting
    // would add entries during the next 40 frames.
    const size_t atFinish = reports.size();
    session->RunFrames(40);
    EXPECT_EQ(reports.size(), atFinish) << "reports stop at the player's finish";
    for (const auto& [frame, progress] : reports) EXPECT_EQ(frame % 8, 0) << frame;
}

TEST_F(RaceFlowTest, BadLevelFilesAreReportedAndTheGoodOnesStillPlay) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kunai-badlevels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(KUNAI_ASSETS_DIR "/levels/level01.json", dir / "good.json");
    std::ofstream(dir / "bad.json") << R"({"botCount": 9, "track": {"start": 0, "finish": 50}, "walls": []})";
    // The bad file is listed first, so the good one has to become level 1: a rejected entry is
    // dropped and leaves no gap in the order.
    std::ofstream(dir / "catalogue.json") << R"({"levels": ["bad.json", "good.json"]})";

    ContentReport report;
    LevelCatalogueDescription catalogue = LoadLevelCatalogue(dir.string(), Tuning::BotLimits, report);
    // Stops the test unless there is exactly one error, because the next checks read the first.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find((dir / "bad.json").string() + "': field 'botCount': must be 0 to 4"),
              std::string::npos)
        << report.errors[0];
    EXPECT_TRUE(log.sink.Contains(report.errors[0]));

    Start(nullptr, catalogue);
    session->RunFrame();
    EXPECT_EQ(Level().GetSceneObject().GetName(), "Level " + ShippedCatalogue().levels[0].name);
    session.reset();
    std::filesystem::remove_all(dir);
}

// The pop-ups say how the race went: the player's place and the level; a win also shows a praise
// word in the scene, which the next level's load takes away again.
TEST_F(RaceFlowTest, ThePopupsShowThePlayersPlaceAndTheLevelAndAWinIsPraised) {
    struct Case {
        const char* name;
        int botsFirst;  // bots over the line before the player
        const char* place;
    };
    for (const Case& c : {Case{"a win", 0, "1st"}, Case{"second", 1, "2nd"}}) {
        SCOPED_TRACE(c.name);
        Start();
        StartRace();
        ASSERT_GE(Level().botCount, c.botsFirst);
        // The bots cross before the player, so their number alone decides the outcome: none gives
        // place 1 and a win, one gives place 2 and a loss.
        for (int i = 0; i < c.botsFirst; ++i) CrossFinish(Bot(i));
        CrossFinish(Player());
        RunSeconds(1.6f);
        const bool won = c.botsFirst == 0;
        ASSERT_EQ(Ui().IsLevelUpShown(), won);
        // Both pop-ups name their place and level texts alike, so the same checks serve a win and
        // a loss.
        SceneObject& popup = *(won ? Ui()._levelUpPanel : Ui()._gameOverPanel);
        EXPECT_EQ(popup.FindDescendant("Place")->GetComponent<Engine::Text>()->GetText(), c.place);
        EXPECT_EQ(popup.FindDescendant("Level")->GetComponent<Engine::Text>()->GetText(), "LEVEL 1");
        const Engine::TextRenderer& praise = *session->Refs().winText->_winText;
        EXPECT_EQ(praise.IsEnabled(), won);
        // No pointer to a rival over the end framing.
        const RadarManager& radar = *RadarManager::Instance(session->GetScene());
        EXPECT_FALSE(radar.IsEnabled());
        for (const Ref<Engine::Image>& image : radar._images) EXPECT_FALSE(image->IsEnabled());
        if (won) {
            // Which word is shown is not fixed, so the test only asks that it comes from the list.
            const std::vector<std::string>& words = session->Refs().winText->_winTexts;
            EXPECT_NE(std::find(words.begin(), words.end(), praise.GetText()), words.end());
            Ui().OnNextLevelBtnClick();
            session->RunFrame();
            EXPECT_FALSE(praise.IsEnabled()) << "gone with the next level";
            EXPECT_TRUE(radar.IsEnabled());
        }
    }
}

TEST(RaceResultViewTest, PlacesReadAsOrdinals) {
    // Numbers ending in 11, 12 or 13 take "th" whatever their last digit says. 101 and 111 tell
    // the two rules apart: the last two digits are 01 in the first, giving "st", and 11 in the
    // second, giving "th".
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},
                                                 {5, "5th"},   {11, "11th"}, {12, "12th"},   {13, "13th"},
                                                 {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(RaceResultView::PlaceText(place), text) << place;
}

// The racer panel has a row for each racer in the level, level after level.
TEST_F(RaceFlowTest, TheRacerPanelShowsARowForEachRacerInTheLevel) {
    Start();
    session->RunFrame();
    SceneObject& panel = session->Refs().hud.botProgress->GetSceneObject();
    for (int load = 0; load < 10; ++load) {
        SCOPED_TRACE(load);
        const int bots = Level().botCount;
        for (int i = 0; i < Tuning::BotCount; ++i) {
            // A row beyond the level's bots is hidden, not removed, so each one must be found at
            // every load and only its active state follows the bot count.
            SceneObject* row = panel.FindChild("BotBar" + std::to_string(i));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->IsActiveSelf(), i < bots) << "bot " << i;
        }
        EXPECT_TRUE(panel.FindChild("PlayerBar")->IsActiveSelf());
        Levels().LoadNextLevel();
        session->RunFrame();
    }
}

TEST_F(RaceFlowTest, TheHeadlessRunRecordsEachRaceAndPressesThePopupsButton) {
    // The last argument turns on automatic continuing, so the test itself never presses a pop-up's
    // button.
    Start(nullptr, ShippedCatalogue(), true);
    std::vector<int> places;
    session->RaceFinishedEvent.Subscribe([&](const RaceResult& race) { places.push_back(race.place); });

    StartRace();
    RunSeconds(2);
    CrossFinish(Player());
    ASSERT_EQ(session->Races().size(), 1u);
    EXPECT_EQ(session->Races()[0].levelNumber, 1);
    EXPECT_EQ(session->Races()[0].place, 1);
    // The race is timed from its start, not from the session's. The crossing may add up to five
    // frames to the two seconds, about 0.08 seconds, which the tolerance covers.
    EXPECT_NEAR(session->Races()[0].seconds, 2.0, 0.1);
    // After a win the level-up pop-up's next-level button is pressed as soon as it shows.
    RunSeconds(1.6f);
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
    EXPECT_FALSE(Ui().IsLevelUpShown());
    EXPECT_TRUE(Game().IsEnabled());

    StartRace();
    CrossFinish(Bot(0));
    CrossFinish(Player());
    RunSeconds(1.6f);
    // After a loss it is the replay button.
    EXPECT_EQ(journal.back(), "restart 1");
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
    // The event and the session's own list must agree: a win, then a second place, once each and
    // in the order raced.
    EXPECT_EQ(places, (std::vector<int>{1, 2}));
    // The level number is the index plus 1, so the race on index 1 is recorded as level 2.
    EXPECT_EQ(session->Races()[1].levelNumber, 2);
}

}  // namespace
