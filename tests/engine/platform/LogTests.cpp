/*
 * Checks how log messages are filtered, formatted and kept. Messages go to the terminal from a
 * chosen level upwards and to added sinks at all the levels tried here, while the file sink stamps
 * each line with a time and rotates its file by size. The file tests use a temporary directory and
 * read the files back line by line, some of them while the sink is still open.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// A file that cannot be opened gives an empty list, so callers check the size before indexing.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LogLevels, NamesReadBackIgnoringCase) {
    struct Case {
        const char* name;
        std::optional<LogLevel> level;
    };
    // Only whole names match: neither the short form "warn" nor the longer "infos" is accepted.
    const Case cases[] = {
        {"info", LogLevel::Info},   {"Warning", LogLevel::Warning},
        {"ERROR", LogLevel::Error}, {"exception", LogLevel::Exception},
        {"warn", std::nullopt},     {"", std::nullopt},
        {"infos", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LogLevelFromName(c.name), c.level) << c.name;
}

TEST(LogLevels, TheTerminalShowsItsLevelAndAboveWhileSinksGetEverything) {
    // The level and the list of sinks are shared by the process, so the test puts both back. The
    // sink is added by address and has to be removed before it goes out of scope.
    const LogLevel previous = Log::TerminalLevel();
    CaptureLogSink sink;
    Log::AddSink(&sink);
    Log::SetTerminalLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log::Info("quiet start");
    Log::Warning("a warning");
    Log::Error("an error");
    const std::string terminal = testing::internal::GetCapturedStderr();
    Log::SetTerminalLevel(previous);
    Log::RemoveSink(&sink);

    // Compared in full: terminal lines carry the level but no time.
    EXPECT_EQ(terminal, "[Warning] a warning\n[Error] an error\n");
    EXPECT_EQ(sink.Lines().size(), 3u);
    EXPECT_TRUE(sink.Contains("quiet start"));
}

class FileLogSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(FileLogSinkTest, LinesCarryTimeAndLevelAndAppendAcrossRuns) {
    const std::string path = (_dir / "kunai-race.log").string();
    // Each round closes its sink before the next opens the same path, so the second must append
    // rather than truncate.
    for (const char* run : {"first run", "second run"}) {
        FileLogSink sink(path);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(LogLevel::Info, run);
    }
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // "2026-05-31T23:59:58Z [Info] first run"
    EXPECT_EQ(lines[0].size(), 20 + std::string(" [Info] first run").size()) << lines[0];
    // The time is 20 characters: a ten-character date, "T" at index 10, eight for the clock and
    // "Z" at index 19.
    EXPECT_EQ(lines[0].substr(10, 1), "T");
    EXPECT_EQ(lines[0].substr(19), "Z [Info] first run");
    EXPECT_EQ(lines[1].substr(19), "Z [Info] second run");
}

TEST_F(FileLogSinkTest, AFilePastItsSizeRotatesBeforeTheLineThatWouldOverflowIt) {
    const std::string path = (_dir / "kunai-race.log").string();
    // Each line is 40 bytes (time 20, " [Warning] " 11, text 8, newline); three fit in 120.
    FileLogSink sink(path, {.maxFileBytes = 120, .keptFiles = 2});
    for (int i = 0; i < 10; ++i) sink.Write(LogLevel::Warning, "line " + std::to_string(i) + "..");
    // The sink is still open here, so each line has to reach the file as it is written.
    const auto current = ReadLines(path);
    const auto newest = ReadLines(RotatedFilePath(path, 1));
    const auto older = ReadLines(RotatedFilePath(path, 2));
    ASSERT_EQ(current.size(), 1u);
    ASSERT_EQ(newest.size(), 3u);
    ASSERT_EQ(older.size(), 3u);
    EXPECT_NE(current[0].find("line 9.."), std::string::npos);
    EXPECT_NE(newest[0].find("line 6.."), std::string::npos);
    EXPECT_NE(older[0].find("line 3.."), std::string::npos);
    EXPECT_FALSE(fs::exists(RotatedFilePath(path, 3)));
    EXPECT_LE(fs::file_size(RotatedFilePath(path, 1)), 120u);

    // A later run starts from the size on disk, not from zero.
    FileLogSink next(path, {.maxFileBytes = 120, .keptFiles = 2});
    for (int i = 10; i < 13; ++i) next.Write(LogLevel::Warning, "line " + std::to_string(i) + ".");
    EXPECT_EQ(ReadLines(path).size(), 1u);
    EXPECT_NE(ReadLines(RotatedFilePath(path, 1))[0].find("line 9.."), std::string::npos);
}

}  // namespace
}  // namespace Engine
