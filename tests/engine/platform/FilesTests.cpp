#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// A temporary directory, with HOME and XDG_DATA_HOME restored after each test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            _savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : _savedEnv) SetEnv(name, value);
        fs::remove_all(_dir);
    }

    static void SetEnv(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    fs::path _dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> _savedEnv;
    CaptureLogSink _log;
    ScopedLogSink _logScope{_log};
};

TEST_F(FilesTest, DataDirectoryFollowsXdgAndIsCreated) {
    const std::string home = (_dir / "home").string();
    const std::string xdg = (_dir / "xdg").string();
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {xdg, xdg + "/kunai-race"},
        {std::nullopt, home + "/.local/share/kunai-race"},
        {"", home + "/.local/share/kunai-race"},
        {"relative/path", home + "/.local/share/kunai-race"},  // XDG: relative values are ignored
    };
    SetEnv("HOME", home);
    for (const Case& c : cases) {
        SetEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DefaultDataDirectory(), c.expected) << c.xdgDataHome.value_or("(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_EQ(_log.Lines().size(), 0u);
}

TEST_F(FilesTest, DataDirectoryThatCannotBeMadeGivesEmptyAndLogs) {
    const fs::path blocker = _dir / "file";
    std::ofstream(blocker) << "x";
    SetEnv("XDG_DATA_HOME", blocker.string());
    EXPECT_EQ(DefaultDataDirectory(), "");
    EXPECT_EQ(_log.Count(LogLevel::Error, (blocker / "kunai-race").string()), 1);
}

TEST_F(FilesTest, EnsureDirectoryMakesParentsAndRejectsFiles) {
    const fs::path nested = _dir / "a" / "b" / "c";
    EXPECT_TRUE(EnsureDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureDirectory(nested.string()));
    EXPECT_EQ(_log.Lines().size(), 0u);

    const fs::path file = _dir / "a" / "file";
    std::ofstream(file) << "x";
    for (const fs::path& bad : {file, file / "below"}) {
        EXPECT_FALSE(EnsureDirectory(bad.string()));
        EXPECT_EQ(_log.Count(LogLevel::Error, "'" + bad.string() + "'"), 1) << bad;
    }
    EXPECT_FALSE(EnsureDirectory(""));
}

}  // namespace
}  // namespace Engine
