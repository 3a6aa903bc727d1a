/*
 * Runs the file helpers against a real temporary directory: finding and making the data and state
 * directories, rotating a file through numbered copies, and claiming a directory for one holder.
 * The fixture makes the directory and remembers three environment variables before a test, then
 * puts them back and deletes the tree, so a test may change both freely. Its captured log is in
 * place for the whole test, so tests can check that success logs nothing and that a failure names
 * its path.
 */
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

// A temporary directory, with HOME, XDG_DATA_HOME and XDG_STATE_HOME restored after each test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-files-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer, and
        // `_dir` can be taken from `pattern` only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char* value = std::getenv(name);
            // nullopt records that the variable was unset, so TearDown removes it again instead of
            // leaving it set to an empty text. The value is copied because a later setenv may
            // invalidate getenv's pointer.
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
    // Declared after `_log`, so it is destroyed first and the sink outlives the scope that refers
    // to it.
    ScopedLogSink _logScope{_log};
};

TEST_F(FilesTest, DataAndStateDirectoriesFollowXdgAndAreCreated) {
    const std::string home = (_dir / "home").string();
    const std::string xdg = (_dir / "xdg").string();
    struct Directory {
        const char* variable;
        std::string (*find)();
        std::string fallback;
    };
    const Directory directories[] = {
        {"XDG_DATA_HOME", DefaultDataDirectory, home + "/.local/share/kunai-race"},
        {"XDG_STATE_HOME", DefaultStateDirectory, home + "/.local/state/kunai-race"},
    };
    // Nothing exists under this home yet, so the first fallback case has to make the whole chain
    // of parents.
    SetEnv("HOME", home);
    for (const Directory& directory : directories) {
        struct Case {
            std::optional<std::string> value;
            std::string expected;
        };
        const Case cases[] = {
            {xdg, xdg + "/kunai-race"},
            {std::nullopt, directory.fallback},
            {"", directory.fallback},
            {"relative/path", directory.fallback},  // XDG: relative values are ignored
        };
        // The cases share one tree: the unset variable creates the fallback directory, and the
        // empty and relative values then find it already there.
        for (const Case& c : cases) {
            SetEnv(directory.variable, c.value);
            EXPECT_EQ(directory.find(), c.expected)
                << directory.variable << "=" << c.value.value_or("(unset)");
            EXPECT_TRUE(fs::is_directory(c.expected));
        }
    }
    EXPECT_EQ(_log.Lines().size(), 0u);
}

TEST_F(FilesTest, RotationKeepsTheNewestCopiesAndDropsTheOldest) {
    const std::string path = (_dir / "game.log").string();
    const auto write = [](const std::string& file, const std::string& text) { std::ofstream(file) << text; };
    const auto read = [](const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(RotatedFilePath(path, 2), (_dir / "game.2.log").string());
    // With two copies kept, the third rotation leaves "third" and "second" and drops "first"; the
    // fourth leaves "fourth" in copy 1 and "third" in copy 2.
    for (const char* run : {"first", "second", "third", "fourth"}) {
        write(path, run);
        EXPECT_TRUE(RotateFile(path, 2));
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(read(RotatedFilePath(path, 1)), "fourth");
    EXPECT_EQ(read(RotatedFilePath(path, 2)), "third");
    EXPECT_FALSE(fs::exists(RotatedFilePath(path, 3)));

    // Nothing kept: the file simply starts afresh.
    write(path, "fifth");
    // Keeping zero copies removes the file but does not touch copies from earlier rotations.
    EXPECT_TRUE(RotateFile(path, 0));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(read(RotatedFilePath(path, 1)), "fourth");
}

TEST_F(FilesTest, DataDirectoryThatCannotBeMadeGivesEmptyAndLogs) {
    const fs::path blocker = _dir / "file";
    std::ofstream(blocker) << "x";
    // An absolute value is taken at its word: when it cannot be used, the result is empty rather
    // than the fallback under HOME.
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
    // The first path exists but is no directory; the second would need a file as its parent.
    for (const fs::path& bad : {file, file / "below"}) {
        EXPECT_FALSE(EnsureDirectory(bad.string()));
        EXPECT_EQ(_log.Count(LogLevel::Error, "'" + bad.string() + "'"), 1) << bad;
    }
    EXPECT_FALSE(EnsureDirectory(""));
}

// Paths from outside may be anything: one the system refuses is an error, never an exception.
TEST_F(FilesTest, EnsureDirectoryRefusesPathsTheSystemCannotTake) {
    std::string longPath = _dir.string();
    // Forty parts of 201 characters exceed Linux's 4096-byte path limit although each name is
    // legal; the other path breaks the 255-byte limit for a single name.
    for (int i = 0; i < 40; ++i) longPath += "/" + std::string(200, 'b');
    const std::string paths[] = {(_dir / std::string(300, 'a')).string(), longPath};
    for (const std::string& path : paths) {
        // Starts as true, so a call that throws before assigning fails the second check as well.
        bool made = true;
        EXPECT_NO_THROW(made = EnsureDirectory(path)) << path.size();
        EXPECT_FALSE(made) << path.size();
    }
    EXPECT_EQ(_log.Count(LogLevel::Error, "Cannot create directory"), 2);
}

// One process at a time holds a directory; the claim ends with its holder.
TEST_F(FilesTest, ADirectoryLockHasOneHolderAtATime) {
    long holder = -1;
    std::string error;
    std::optional<DirectoryLock> first = DirectoryLock::TryAcquire(_dir.string(), holder, error);
    ASSERT_TRUE(first.has_value()) << error;
    // The second claim comes from the same process and is still refused. A held lock is no error:
    // the holder's process id is filled in and `error` stays empty.
    EXPECT_FALSE(DirectoryLock::TryAcquire(_dir.string(), holder, error).has_value());
    EXPECT_EQ(holder, static_cast<long>(getpid()));
    EXPECT_TRUE(error.empty()) << error;

    first.reset();
    // The returned lock is a temporary, so this claim ends with the statement.
    EXPECT_TRUE(DirectoryLock::TryAcquire(_dir.string(), holder, error).has_value()) << error;
    EXPECT_FALSE(DirectoryLock::TryAcquire((_dir / "missing").string(), holder, error).has_value());
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine
