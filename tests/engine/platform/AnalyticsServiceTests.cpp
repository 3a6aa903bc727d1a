// The JSON-lines analytics backend: the shape of its lines, flushing, rotation and failures.
#include "engine/platform/AnalyticsService.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// 2024-05-31T23:59:58.250Z
std::chrono::system_clock::time_point FixedTime() {
    using namespace std::chrono;
    // A sys_days value is midnight UTC, so the sum lands 1.75 seconds before June. The quarter
    // second shows up as ".250Z" in every expected line, which pins the time text to milliseconds.
    return sys_days{year{2024} / May / 31} + hours{23} + minutes{59} + seconds{58} + milliseconds{250};
}

// Gives each test a scratch directory and a captured log of its own. googletest builds a new
// fixture object per test, so neither files nor log lines carry over from one test to the next.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-analytics-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a
        // mutable string and _dir is set only afterwards. A failure here is fatal, so googletest
        // skips the test body.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }

    [[nodiscard]] std::string FilePath() const { return (_dir / "analytics.jsonl").string(); }

    // A missing file gives an empty list. getline strips the newline and also returns a last line
    // that has none, so this can't tell a whole last line from a cut one; a test that cares has to
    // look at the raw bytes.
    static std::vector<std::string> ReadLines(const fs::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The default limit of 1 << 20 bytes (1,048,576) is far above what the tests using it write,
    // so rotation happens only where a test passes a small limit.
    JsonLinesAnalyticsService::Options FixedClock(std::int64_t maxBytes = 1 << 20, int kept = 3) const {
        JsonLinesAnalyticsService::Options options;
        options.maxFileBytes = maxBytes;
        options.keptFiles = kept;
        options.clock = FixedTime;
        return options;
    }

    fs::path _dir;
    CaptureLogSink _log;
    // Built from _log and so declared after it: members are destroyed in reverse order, and the
    // scope ends while the sink still exists.
    ScopedLogSink _logScope{_log};
};

TEST_F(AnalyticsServiceTest, EveryCallIsOneLineOnDiskAtOnce) {
    JsonLinesAnalyticsService service(FilePath(), FixedClock());
    EXPECT_FALSE(service.IsInitialized());
    service.Initialize();
    // The repeated call must add nothing: the expected lines hold a single "initialize" record.
    service.Initialize();
    EXPECT_TRUE(service.IsInitialized());
    service.ProgressionEvent(ProgressionStatus::Start, "Level_0");
    service.ProgressionEvent(ProgressionStatus::Complete, "Level_0");
    service.ProgressionEvent(ProgressionStatus::Fail, "Level_1");
    PoolJson parameters;
    parameters["Cohort"] = 0;
    parameters["Concat2"] = "None,LvlSrt";
    service.DesignEvent("EED", parameters);
    service.UserProperty("TotalIAPSpent", 2.99);

    // Read while the service is still alive: nothing waits in a buffer.
    const std::vector<std::string> expected = {
        R"({"time":"2024-05-31T23:59:58.250Z","type":"initialize"})",
        R"({"time":"2024-05-31T23:59:58.250Z","type":"progression","status":"start","levelId":"Level_0"})",
        R"({"time":"2024-05-31T23:59:58.250Z","type":"progression","status":"complete","levelId":"Level_0"})",
        R"({"time":"2024-05-31T23:59:58.250Z","type":"progression","status":"fail","levelId":"Level_1"})",
        R"({"time":"2024-05-31T23:59:58.250Z","type":"event","name":"EED",)"
        R"("parameters":{"Cohort":0,"Concat2":"None,LvlSrt"}})",
        R"({"time":"2024-05-31T23:59:58.250Z","type":"user","key":"TotalIAPSpent","value":2.99})",
    };
    // Comparing whole vectors checks the number and order of the lines as well as their text,
    // including the order of the keys within each object.
    EXPECT_EQ(ReadLines(FilePath()), expected);
    EXPECT_EQ(_log.Lines().size(), 0u);
}

// A run killed in the middle of a line leaves it cut; the next run drops it, so every line parses.
TEST_F(AnalyticsServiceTest, AppendsToTheFileOfAnEarlierRunAndDropsACutLastLine) {
    struct Case {
        const char* name;
        std::string earlier;
        std::vector<std::string> kept;
    };
    // In the last case the only newline lies more than 100,000 bytes before the end of the file,
    // so finding where the cut line starts takes a long way back.
    const Case cases[] = {
        {"cut after a line", "{\"type\":\"initialize\"}\n{\"type\":\"progre", {R"({"type":"initialize"})"}},
        {"nothing but a cut line", "{\"type\":\"progre", {}},
        {"whole lines", "{\"n\":1}\n{\"n\":2}\n", {R"({"n":1})", R"({"n":2})"}},
        {"a long cut line", "{\"n\":1}\n{\"s\":\"" + std::string(100000, 'x'), {R"({"n":1})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating makes each case start from exactly its own bytes. The temporary stream closes
        // at the end of this statement, so the bytes are on disk before the service opens the
        // file.
        std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << c.earlier;
        {
            JsonLinesAnalyticsService service(FilePath(), FixedClock());
            // Initialize is not called, so the event is the only line added and the file must hold
            // the kept lines plus one.
            service.ProgressionEvent(ProgressionStatus::Start, "Level_3");
        }
        std::vector<std::string> lines = ReadLines(FilePath());
        ASSERT_EQ(lines.size(), c.kept.size() + 1);
        const auto last = ParseJson(lines.back(), nullptr);
        // The count alone would miss a cut line left in place: in the first case the new record
        // would be glued to the fragment, still giving two lines. Parsing the last line is what
        // catches that.
        ASSERT_TRUE(last.has_value()) << lines.back();
        EXPECT_EQ((*last)["levelId"], "Level_3");
        lines.pop_back();
        EXPECT_EQ(lines, c.kept);
    }
}

// A full disk stops writes part-way through a line: what was written of it is taken back, so the file
// never ends in half a line, and nothing stops the caller. (A file size limit plays the full disk.)
TEST_F(AnalyticsServiceTest, AFullDiskLeavesNoHalfLine) {
    // The limit holds for a whole process, and an unprivileged one can't raise its hard limit
    // again, so a child takes it on and the other tests keep writing freely.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past its file size limit. Ignored, it
        // lets the write fail with an error, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        {
            JsonLinesAnalyticsService service(FilePath(), FixedClock());
            // Lines for levels 0 to 9 take 94 bytes each with the newline, 940 together. The next
            // one needs 95 and only 60 are left, so the limit falls in the middle of a line.
            for (int i = 0; i < 40; ++i)
                service.ProgressionEvent(ProgressionStatus::Start, "Level_" + std::to_string(i));
        }
        // Leaves without returning to googletest; otherwise the child would run TearDown, deleting
        // the directory the parent is about to read, and go on with the remaining tests. The block
        // above has already destroyed the service.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal fails here too, since WIFEXITED is true only for a normal exit.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(FilePath(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(bytes.empty());
    EXPECT_LE(bytes.size(), 1000u);
    EXPECT_EQ(bytes.back(), '\n');
    const std::vector<std::string> lines = ReadLines(FilePath());
    for (const std::string& line : lines) EXPECT_TRUE(ParseJson(line, nullptr).has_value()) << line;
    // Levels count up from 0, so with ten lines the last must be Level_9. A higher number would
    // mean a line was lost before it.
    EXPECT_NE(lines.back().find("Level_" + std::to_string(lines.size() - 1)), std::string::npos);
}

TEST_F(AnalyticsServiceTest, RotationBoundsTheFilesAndKeepsTheNewestLines) {
    constexpr std::int64_t MaxBytes = 400;
    constexpr int Kept = 2;
    constexpr int Count = 60;
    // Lines take 94 or 95 bytes, so at most four fit in 400. The current file and two kept ones
    // hold no more than twelve of the 60 events, which forces many rotations.
    JsonLinesAnalyticsService service(FilePath(), FixedClock(MaxBytes, Kept));
    for (int i = 0; i < Count; ++i)
        service.ProgressionEvent(ProgressionStatus::Start, "Level_" + std::to_string(i));

    EXPECT_EQ(service.RotatedPath(1), (_dir / "analytics.1.jsonl").string());
    EXPECT_TRUE(fs::exists(service.RotatedPath(2)));
    EXPECT_FALSE(fs::exists(service.RotatedPath(3)));

    // Oldest to newest, the kept files hold one unbroken run of the last lines, none over the limit.
    std::vector<std::string> levels;
    for (const std::string& path : {service.RotatedPath(2), service.RotatedPath(1), FilePath()}) {
        EXPECT_LE(static_cast<std::int64_t>(fs::file_size(path)), MaxBytes) << path;
        for (const std::string& line : ReadLines(path)) {
            const auto record = ParseJson(line, nullptr);
            ASSERT_TRUE(record.has_value()) << line;
            levels.push_back((*record)["levelId"].get<std::string>());
        }
    }
    ASSERT_FALSE(levels.empty());
    // Fewer lines than events proves that old ones were really dropped; otherwise the run check
    // below would pass with nothing rotated away.
    ASSERT_LT(levels.size(), static_cast<size_t>(Count));
    // The run must end at level 59, so its length fixes its start: twelve lines would begin at
    // Level_48.
    const int first = Count - static_cast<int>(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], "Level_" + std::to_string(first + i));
}

TEST_F(AnalyticsServiceTest, WithNoKeptFilesTheFileStartsAfresh) {
    // Three of these lines fit in 300 bytes and a fourth doesn't, so 20 events pass the limit
    // several times.
    JsonLinesAnalyticsService service(FilePath(), FixedClock(300, 0));
    for (int i = 0; i < 20; ++i)
        service.ProgressionEvent(ProgressionStatus::Fail, "Level_" + std::to_string(i));
    EXPECT_LE(fs::file_size(FilePath()), 300u);
    EXPECT_FALSE(fs::exists(service.RotatedPath(1)));
    EXPECT_NE(ReadLines(FilePath()).back().find("Level_19"), std::string::npos);
}

TEST_F(AnalyticsServiceTest, AnUnwritableFileIsReportedOnceAndNeverStopsTheCaller) {
    // The parent directory doesn't exist, so the file can't be created there.
    const std::string path = (_dir / "missing-dir" / "analytics.jsonl").string();
    JsonLinesAnalyticsService service(path, FixedClock());
    service.Initialize();
    for (int i = 0; i < 5; ++i) service.ProgressionEvent(ProgressionStatus::Start, "Level_0");
    // Six calls have failed by now, Initialize and five events, yet they share one error line.
    EXPECT_EQ(_log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(_log.Contains(path));

    // Once the directory exists the next call gets through.
    fs::create_directory(_dir / "missing-dir");
    service.ProgressionEvent(ProgressionStatus::Complete, "Level_0");
    // One line and not seven: the calls that failed earlier are lost, not held back and written
    // later.
    EXPECT_EQ(ReadLines(path).size(), 1u);
}

}  // namespace
}  // namespace Engine
