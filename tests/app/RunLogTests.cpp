// The run's log file: in the user's state directory, information lines included whatever the
// terminal shows, and nothing after the run lets go of it.
#include "app/RunLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(RunLogTest, TheRunIsLoggedToTheStateDirectoryWithItsInformationLines) {
    std::string pattern = (fs::temp_directory_path() / "kunai-runlog-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string previous = saved ? saved : "";
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    const Engine::LogLevel terminal = Engine::Log::TerminalLevel();
    Engine::Log::SetTerminalLevel(Engine::LogLevel::Warning);

    const char* argv[] = {"kunai-race", "--headless", "--frames", "5"};
    testing::internal::CaptureStderr();
    {
        const auto scope = OpenRunLog(4, argv);
        ASSERT_NE(scope, nullptr);
        Engine::Log::Info("Audio: a quiet detail");
        Engine::Log::Warning("Window: something to see");
    }
    Engine::Log::Info("after the run");
    const std::string shown = testing::internal::GetCapturedStderr();
    Engine::Log::SetTerminalLevel(terminal);
    if (saved) {
        setenv("XDG_STATE_HOME", previous.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }

    std::ifstream in(dir / "kunai-race" / RunLogFile::FileName);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[Info] kunai-race " KUNAI_VERSION " started: --headless --frames 5"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Info] Audio: a quiet detail"), std::string::npos) << text;
    EXPECT_NE(text.find("[Warning] Window: something to see"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the run"), std::string::npos) << text;
    // The terminal showed only the warning: a normal start prints no information line.
    EXPECT_EQ(shown, "[Warning] Window: something to see\n");
    fs::remove_all(dir);
}

}  // namespace
