// The executable's start options on the real game scene: a checkpoint applied before every other
// component's creation, and the analytics wired to the race flow.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/AnalyticsService.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/UIController.h"
#include "game/scene/GameSession.h"
#include "support/ShippedCatalogue.h"
#include "support/TestScene.h"

namespace {

using OsprelGames::GameStateCheckpoint::GameStateCheckpoint;

using TestSupport::ShippedCatalogue;

// Records what the game sends to the analytics service.
struct RecordingService : Engine::AnalyticsService {
    // One entry per progression event, in order of arrival: the status as a number, a space, then
    // the level id.
    std::vector<std::string> progression;
    // Stays false until Initialize is called, so the test can tell that the game did so.
    bool initialized = false;
    void Initialize() override { initialized = true; }
    [[nodiscard]] bool IsInitialized() const override { return initialized; }
    void ProgressionEvent(Engine::ProgressionStatus status, std::string_view levelId) override {
        progression.push_back(std::to_string(static_cast<int>(status)) + " " + std::string(levelId));
    }
    // No test here reads design events or user properties, so they are dropped.
    void DesignEvent(std::string_view, const Engine::PoolJson&) override {}
    void UserProperty(std::string_view, const Engine::PoolJson&) override {}
};

TEST(StartOptionsTest, TheShippedLevelTenCheckpointStartsAtLevelTen) {
    TestSupport::CapturedLog log;
    std::string error;
    auto checkpoint =
        GameStateCheckpoint::LoadFromFile(KUNAI_ASSETS_DIR "/checkpoints/level_10.json", &error);
    ASSERT_TRUE(checkpoint) << error;

    GameSession::Options options;
    options.catalogue = ShippedCatalogue();
    options.checkpoint = std::make_shared<const GameStateCheckpoint>(std::move(*checkpoint));
    GameSession session(std::move(options));
    session.RunFrames(2);
    // The index counts from 0 and the level number from 1: index 9 is level 10.
    EXPECT_EQ(session.Refs().levelManager->CurrentLevelIndex(), 9) << "read after the checkpoint wrote it";
    EXPECT_EQ(session.Refs().levelManager->GetCurrentLevel(), 10);
    EXPECT_EQ(session.Refs().ui->_levelText->_levelText->GetText(), "10");
    // The development menu's next level from there.
    session.Refs().levelManager->LoadNextLevel();
    // One frame runs between the load and the look at the label.
    session.RunFrame();
    EXPECT_EQ(session.Refs().ui->_levelText->_levelText->GetText(), "11");
}

TEST(StartOptionsTest, ARaceStartReachesTheAnalyticsServiceAndTheTerminal) {
    TestSupport::CapturedLog log;
    RecordingService service;
    std::ostringstream terminal;
    GameSession::Options options;
    options.catalogue = ShippedCatalogue();
    // The options take bare pointers to the service and the stream, so both are declared before
    // the session and outlive it.
    options.analytics.service = &service;
    options.analytics.printTo = &terminal;
    GameSession session(std::move(options));

    // A touch can start the race only once the frame count is past StartFrameThreshold; these
    // frames bring a new session to one above it.
    session.RunFrames(GameManager::StartFrameThreshold + 1);
    session.Finger().Tap(session.FrameCount(), {270, 300});
    // The first of these frames sees the tap go down, the second sees it go up.
    session.RunFrames(2);
    ASSERT_TRUE(session.Refs().gameManager->IsGameStarted());
    EXPECT_TRUE(service.initialized);
    // Calling back() on an empty vector is undefined, so this check has to stop the test first.
    ASSERT_FALSE(service.progression.empty());
    // The entry starts with the status number, so the level id is searched for rather than
    // compared.
    EXPECT_NE(service.progression.back().find("Level_0"), std::string::npos);
    EXPECT_NE(terminal.str().find("FirstRun"), std::string::npos);
    EXPECT_NE(terminal.str().find("Level_Start"), std::string::npos);
}

}  // namespace
