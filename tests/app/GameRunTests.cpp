// Building the executable's run from a command line: the data directory from outside (too long, in
// use by another run) and a preferences file another program holds.
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ExitCodes.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TestScene.h"

namespace fs = std::filesystem;

namespace {

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kunai-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        prefsPath = (dir / "prefs.sqlite3").string();
        auto prefs = Engine::PrefsStore::OpenFile(prefsPath);
        prefs->SetInt("CurrentLevel", 20);
        ASSERT_TRUE(prefs->Save());
    }
    void TearDown() override { fs::remove_all(dir); }

    [[nodiscard]] CommandLine Command(bool headless) const {
        CommandLine command;
        command.headless = headless;
        command.autoplay = true;
        command.races = 1;
        command.mute = true;
        command.dataDir = dir.string();
        command.levelsDir = KUNAI_ASSETS_DIR "/levels";
        return command;
    }
    // Builds a run, keeping what it says on stderr.
    std::unique_ptr<GameRun> Build(CommandLine command, int& exitCode, std::string& said) {
        testing::internal::CaptureStderr();
        std::unique_ptr<GameRun> run = GameRun::Build(std::move(command), exitCode);
        said = testing::internal::GetCapturedStderr();
        return run;
    }
    [[nodiscard]] int StoredLevel() const {
        return Engine::PrefsStore::OpenFile(prefsPath)->GetInt("CurrentLevel", -1);
    }

    fs::path dir;
    std::string prefsPath;
    TestSupport::CapturedLog log;
};

TEST_F(GameRunTest, ADataDirectoryTheSystemRefusesIsABadArgument) {
    CommandLine command = Command(true);
    command.dataDir = (dir / std::string(300, 'a')).string();
    int exitCode = -1;
    std::string said;
    std::unique_ptr<GameRun> run;
    EXPECT_NO_THROW(run = Build(command, exitCode, said));
    EXPECT_EQ(run, nullptr);
    EXPECT_EQ(exitCode, ExitCode::BadArguments);
    EXPECT_NE(said.find("cannot use --data-dir"), std::string::npos) << said;
}

// A second run on a data directory in use: the window refuses, a headless run plays on its own copy,
// and the first run's file keeps its progress.
TEST_F(GameRunTest, ASecondRunOnTheSameDataDirectoryNeverTouchesTheFirstsProgress) {
    int exitCode = -1;
    std::string said;
    std::unique_ptr<GameRun> first = Build(Command(true), exitCode, said);
    ASSERT_NE(first, nullptr) << said;

    EXPECT_EQ(Build(Command(false), exitCode, said), nullptr);
    EXPECT_EQ(exitCode, ExitCode::BadArguments);
    EXPECT_NE(said.find("is in use by another kunai-race"), std::string::npos) << said;

    std::unique_ptr<GameRun> second = Build(Command(true), exitCode, said);
    ASSERT_NE(second, nullptr) << said;
    EXPECT_NE(said.find("plays on its own copy"), std::string::npos) << said;
    testing::internal::CaptureStdout();
    EXPECT_EQ(second->Play(), ExitCode::Ok);
    const std::string races = testing::internal::GetCapturedStdout();
    EXPECT_NE(races.find("race 1: level 21,"), std::string::npos) << races;
    second.reset();
    EXPECT_EQ(StoredLevel(), 20) << "the copy's win stays in the copy";

    first.reset();
    EXPECT_NE(Build(Command(true), exitCode, said), nullptr) << "the directory is free again";
}

// A preferences file another program holds at start-up: the window refuses rather than play a run it
// could not save; nothing is written over the file.
TEST_F(GameRunTest, AWindowRunRefusesAPreferencesFileHeldByAnotherProgram) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefsPath.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int exitCode = -1;
    std::string said;
    EXPECT_EQ(Build(Command(false), exitCode, said), nullptr);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(exitCode, ExitCode::BadArguments);
    EXPECT_NE(said.find("is locked by another program"), std::string::npos) << said;
    EXPECT_EQ(StoredLevel(), 20);
}

}  // namespace
