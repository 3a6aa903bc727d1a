#include "engine/platform/Json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

TEST(JsonTest, ParseKeepsMemberOrderAndWritesCompactText) {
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
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    EXPECT_FALSE(ParseJson("{", nullptr).has_value());
}

TEST(JsonTest, TextWithInvalidUtf8IsWrittenNotThrown) {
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

TEST_F(JsonFileTest, AppendLineAddsOneLineAtATime) {
    const std::string path = (_dir / "analytics.jsonl").string();
    EXPECT_TRUE(AppendLine(path, R"({"n":1})"));
    EXPECT_TRUE(AppendLine(path, R"({"n":2})"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"n\":1}\n{\"n\":2}\n");
    EXPECT_EQ(_log.Lines().size(), 0u);

    const std::string unreachable = (_dir / "no-such-folder" / "analytics.jsonl").string();
    EXPECT_FALSE(AppendLine(unreachable, "{}"));
    EXPECT_EQ(_log.Count(LogLevel::Error, unreachable), 1);
}

}  // namespace
}  // namespace Engine
