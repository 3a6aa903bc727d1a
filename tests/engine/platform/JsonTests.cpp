/*
 * Checks the path from text or file to an ordered JSON value and back to compact text. Failures
 * are expected as an empty optional with a readable reason, not as exceptions, and the limits on
 * nesting depth and file size must hold at their exact edge. Most tests walk a table of cases,
 * where a null expectation stands for success. The file tests add a temporary directory and a
 * captured log, since they need real files, a folder and a pipe.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"
#include "support/Watchdog.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

TEST(JsonTest, ParseKeepsMemberOrderAndWritesCompactText) {
    // Filled beforehand, so the last check shows that a successful parse leaves the caller's text
    // alone.
    std::string error = "untouched";
    const auto value =
        ParseJson("{ \"b\": 1,\n  \"a\": [true, null, \"x\\ny\"], \"c\": {\"z\": 0.5} }", &error);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(ToJsonText(*value), R"({"b":1,"a":[true,null,"x\ny"],"c":{"z":0.5}})");
    EXPECT_EQ(error, "untouched");
}

TEST(JsonTest, ParseErrorsAreReportedNotThrown) {
    struct Case {
        const char* text;
        const char* expected;  // part of the reason
    };
    // Places count from 1 and name where parsing stopped: in "[1, 2,]" the closing bracket is the
    // seventh character. The byte 0xff cannot occur in UTF-8, so the string holding it is refused.
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\"a\": 1", "end of input"},
        {"{\"a\": 1} trailing", "expected end of input"},
        {"{\n  \"a\": 1,\n  \"b\": nope\n}", "line 3, column"},
        {"[1, 2,]", "line 1, column 7"},
        {"\"\xff\"", "invalid string"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        // nlohmann::json starts its exception texts with this tag; it must be stripped from the
        // reason.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    // The reason is optional: null is accepted for it even when parsing fails.
    EXPECT_FALSE(ParseJson("{", nullptr).has_value());
}

// Repeats `open` and then `close`, so depth 2 gives "[[]]". With the object pieces the innermost
// member has no value and the text is not valid JSON; the depth check has to refuse it before the
// parser meets that point.
std::string Nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Deep nesting is refused before a value is built: writing, comparing or copying one recurses.
TEST(JsonTest, NestingPastTheLimitIsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // part of the reason; nullptr when it parses
    };
    // The limit is 64, so the 65th bracket at column 65 is the first one refused. On the later
    // line the object is already level one and `"a": ` takes five columns, so the 64th bracket is
    // level 65 at column 69. Brackets inside a string do not count, and the escaped quote there
    // must not end the string.
    const Case cases[] = {
        {"at the limit", Nested(MaxJsonDepth), nullptr},
        {"one past", Nested(MaxJsonDepth + 1), "line 1, column 65"},
        {"a 120 KB file", Nested(60000), "nested deeper than 64 levels"},
        {"objects", Nested(MaxJsonDepth + 1, "{\"a\":", "}"), "nested deeper"},
        {"on a later line", "{\n\"a\": " + Nested(MaxJsonDepth), "line 2, column 69"},
        {"brackets in text", "[\"" + std::string(1000, '[') + "\\\"\"]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto value = ParseJson(c.text, &error);
        if (!c.expected) {
            EXPECT_TRUE(value.has_value()) << error;
            continue;
        }
        EXPECT_FALSE(value.has_value());
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Error messages show a value's start; a preview never writes the whole value first.
TEST(JsonTest, PreviewShowsTheStartOfAnyValue) {
    nlohmann::ordered_json deep = nlohmann::ordered_json::array();
    // Each turn wraps the value in one more array. Moving keeps this cheap; a copy would walk
    // every level built so far.
    for (int i = 0; i < 100000; ++i) {
        nlohmann::ordered_json outer = nlohmann::ordered_json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    nlohmann::ordered_json many = nlohmann::ordered_json::array();
    for (int i = 0; i < 100000; ++i) many.push_back(i);
    struct Case {
        const char* name;
        // A reference, because copying the deep value into the table would recurse through 100000
        // levels.
        const nlohmann::ordered_json& value;
        std::string expected;
    };
    // nlohmann::json reads a list of pairs that each start with a string as an object, and any
    // other list as an array, so `b` holds an array.
    const nlohmann::ordered_json small = {{"a", 1}, {"b", {true, nullptr}}};
    const nlohmann::ordered_json longText = std::string(1 << 20, 'x');
    // The largest unsigned 64-bit number, which would show as something else if it passed through
    // a signed or floating type.
    const nlohmann::ordered_json number = 18446744073709551615ull;
    // The limit of 40 includes the dots: a longer value is cut to 37 characters plus "...". For
    // the long text that is the opening quote and 36 letters.
    const Case cases[] = {
        {"small", small, R"({"a":1,"b":[true,null]})"},
        {"deep", deep, std::string(37, '[') + "..."},
        {"many", many, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1..."},
        {"long text", longText, "\"" + std::string(36, 'x') + "..."},
        {"unsigned", number, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonPreview(c.value, 40), c.expected);
    }
}

TEST(JsonTest, TextWithInvalidUtf8IsWrittenNotThrown) {
    // The invalid byte comes out as the replacement character U+FFFD, bytes ef bf bd, so the
    // written text can be parsed again.
    nlohmann::ordered_json value = {{"name", std::string("bad \xff byte")}};
    std::string text;
    ASSERT_NO_THROW(text = ToJsonText(value));
    EXPECT_EQ(text, "{\"name\":\"bad \xef\xbf\xbd byte\"}");
    EXPECT_TRUE(ParseJson(text, nullptr).has_value());
}

class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-json-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Returns the full path, so a case table can create its files in place.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path _dir;
    CaptureLogSink _log;
    ScopedLogSink _logScope{_log};
};

TEST_F(JsonFileTest, ReadsAFile) {
    const std::string path = Write("good.json", "{\"level\": 3, \"name\": \"Dojo\"}\n");
    std::string error;
    const auto value = ReadJsonFile(path, &error);
    ASSERT_TRUE(value.has_value()) << error;
    EXPECT_EQ((*value)["level"], 3);
    EXPECT_EQ(ToJsonText(*value), R"({"level":3,"name":"Dojo"})");
}

TEST_F(JsonFileTest, FileErrorsNameTheFileAndTheReason) {
    struct Case {
        std::string path;
        const char* expected;
    };
    // A folder is reported with the system's own reason, unlike the pipe and the device in the
    // next test.
    fs::create_directory(_dir / "folder");
    const Case cases[] = {
        {(_dir / "missing.json").string(), "No such file or directory"},
        {(_dir / "folder").string(), "Is a directory"},
        {Write("empty.json", ""), "line 1, column 1"},
        {Write("broken.json", "{\n  \"level\": 3,\n  \"name\": Dojo\n}\n"), "line 3, column"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadJsonFile(c.path, &error).has_value()) << c.path;
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Only a regular file is read, and only up to the cap: a FIFO would block forever, /dev/zero would
// read until memory runs out.
TEST_F(JsonFileTest, OnlyRegularFilesUpToTheCapAreRead) {
    const std::string fifo = (_dir / "pipe.json").string();
    // Nobody opens the pipe for writing, so an ordinary blocking open for reading would wait
    // without end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Two brackets and the spaces make exactly the cap; the next file is one byte longer. Both are
    // valid JSON, so only the size decides.
    const std::string atCap = Write("cap.json", "[" + std::string(MaxJsonFileBytes - 2, ' ') + "]");
    const std::string overCap = Write("big.json", "[" + std::string(MaxJsonFileBytes - 1, ' ') + "]");
    struct Case {
        std::string path;
        const char* expected;  // nullptr: it reads
    };
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {overCap, "larger than 1048576 bytes"},
        {atCap, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The guarded read comes first: if it hangs, the assertion ends the test before the plain
        // read below can hang the whole run.
        ASSERT_TRUE(TestSupport::EndsWithin(10, [&] { (void)ReadJsonFile(c.path, nullptr); }))
            << "reading it did not end";
        std::string error;
        const auto value = ReadJsonFile(c.path, &error);
        if (!c.expected) {
            EXPECT_TRUE(value.has_value()) << error;
            continue;
        }
        EXPECT_FALSE(value.has_value());
        EXPECT_NE(error.find("'" + c.path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(JsonFileTest, AppendLineAddsOneLineAtATime) {
    const std::string path = (_dir / "analytics.jsonl").string();
    // The caller passes the text without a newline; AppendLine adds it, and the second call must
    // not replace the first line.
    EXPECT_TRUE(AppendLine(path, R"({"n":1})"));
    EXPECT_TRUE(AppendLine(path, R"({"n":2})"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"n\":1}\n{\"n\":2}\n");
    EXPECT_EQ(_log.Lines().size(), 0u);

    // The parent folder is not created on the way: the call fails and logs one error with the
    // path.
    const std::string unreachable = (_dir / "no-such-folder" / "analytics.jsonl").string();
    EXPECT_FALSE(AppendLine(unreachable, "{}"));
    EXPECT_EQ(_log.Count(LogLevel::Error, unreachable), 1);
}

}  // namespace
}  // namespace Engine
