// The JSON Schemas beside the levels (level.schema.json, catalogue.schema.json): the shipped files
// pass them, and on a table of level files the schema and the game's reader agree, so an editor that
// checks against the schema tells a designer what the game will say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"
#include "support/TestScene.h"

namespace fs = std::filesystem;

namespace {

// The schemas, the catalogue and the shipped level files are all looked up in this one directory;
// KUNAI_ASSETS_DIR has to be defined by the build.
const fs::path Levels = fs::path(KUNAI_ASSETS_DIR) / "levels";

// Runs the validator over `files`; each file's verdict ("ok", or its first error line).
std::map<std::string, std::string> Validate(const fs::path& schema, const std::vector<fs::path>& files) {
    // One shell command takes the schema first and then every file. The single quotes keep each
    // path one argument even when it holds spaces.
    std::string command =
        std::string(KUNAI_PYTHON) + " " + KUNAI_SCHEMA_VALIDATOR + " '" + schema.string() + "'";
    for (const fs::path& file : files) command += " '" + file.string() + "'";
    // Errors go into the same pipe as verdicts. A Python crash then shows up in the loop below:
    // its line "Traceback (most recent call last):" has no ": " and lands under "(validator)".
    command += " 2>&1";
    std::map<std::string, std::string> verdicts;
    FILE* pipe = popen(command.c_str(), "r");
    // With no process the map stays empty, so callers read "(none)" for each file, and a file
    // expected to be "ok" fails its test.
    if (!pipe) return verdicts;
    char line[4096];
    while (std::fgets(line, sizeof(line), pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // The first ": " parts path from verdict: "/tmp/x/case3.json: ok" gives the key
        // "/tmp/x/case3.json" and the verdict "ok". The paths themselves must therefore hold no ":
        // ".
        const size_t colon = text.find(": ");
        if (colon == std::string::npos) {
            // A line without the separator belongs to no file. Such lines are joined under a key
            // that is no level path, and tests can assert that it is absent.
            verdicts["(validator)"] += text;
            continue;
        }
        // The lookup creates an empty entry for a new path; once it holds text, later lines for
        // the same file are dropped, so the first error stands.
        auto& verdict = verdicts[text.substr(0, colon)];
        if (verdict.empty()) verdict = text.substr(colon + 2);
    }
    // Reached only after reading to the end of the output, so the validator is not cut off while
    // still writing; pclose then waits for it to exit.
    pclose(pipe);
    return verdicts;
}

// GoogleTest builds a new fixture for each test, so each one gets its own temporary directory,
// removed with all its files in TearDown.
class LevelSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-schema-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's writable
        // buffer, and `pattern` names the real directory only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
    TestSupport::CapturedLog _log;
};

TEST_F(LevelSchemaTest, TheShippedLevelsAndCataloguePassTheSchemas) {
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(Levels)) {
        const std::string name = entry.path().filename().string();
        // Keeps "level01.json" but not "level.schema.json"; "catalogue.json" fails the prefix
        // check. Subdirectories are not searched, as the iterator is not recursive.
        if (name.starts_with("level") && !name.ends_with(".schema.json")) levels.push_back(entry.path());
    }
    // Guards the loop below, which would pass without checking anything if the directory held no
    // levels.
    ASSERT_GE(levels.size(), 10u);
    const auto verdicts = Validate(Levels / "level.schema.json", levels);
    // The streamed message is evaluated only when the assertion fails, so at() is not called for a
    // missing key.
    ASSERT_EQ(verdicts.count("(validator)"), 0u) << verdicts.at("(validator)");
    // Verdicts are found by the exact path string that was passed in, so the validator has to
    // print paths unchanged.
    for (const fs::path& level : levels)
        EXPECT_EQ(verdicts.count(level.string()) ? verdicts.at(level.string()) : "(none)", "ok") << level;
    const fs::path catalogue = Levels / "catalogue.json";
    const auto catalogueVerdict = Validate(Levels / "catalogue.schema.json", {catalogue});
    EXPECT_EQ(catalogueVerdict.count(catalogue.string()) ? catalogueVerdict.at(catalogue.string()) : "(none)",
              "ok");
}

// Reader and schema are not compared with each other directly: both are held to the same `valid`
// flag, so a failure also tells which of the two strayed.
TEST_F(LevelSchemaTest, TheSchemaAndTheReaderAgreeOnEveryFieldTheSchemaCanSay) {
    // Each case is a whole level file; the reader's verdict counts a warning about an unknown field
    // as a refusal, as the schema (which allows no unknown field) does.
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // Wall entries without the surrounding brackets, so that more can be appended. Walls stand 4
    // apart, at z = 1, 5, ... 797, short of the finish at 900; each entry but the first starts
    // with a comma.
    const std::string walls200 = [] {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += std::string(i ? "," : "") + R"({"position":[0,0,)" + std::to_string(1 + i * 4) +
                    R"(],"size":[1,1,1]})";
        return text;
    }();
    // The extra wall is at z = 999 and its case moves the finish to 1000, which leaves the number
    // of walls as the reason for refusal.
    const std::string walls201 = walls200 + R"(,{"position":[0,0,999],"size":[1,1,1]})";
    // `fields` is spliced in after the walls array, so it must be empty or begin with a comma.
    const auto level = [](const std::string& fields) {
        return R"({"botCount": 1, "track": {"start": 0, "finish": 40}, "walls": [])" + fields + "}";
    };
    // Refused values sit just past accepted ones: botCount 5 against 4, width 101 against 100,
    // runSpeed 10.5 against 10, throwDistance 7 against 8. If a limit changes in the reader or in
    // Tuning::BotLimits, the schema and these rows must follow.
    const Case cases[] = {
        {"the least a level holds", level(""), true},
        {"every optional field",
         R"({"name": "All", "botCount": 4, "track": {"start": 0, "finish": 60, "width": 100},
           "colors": {"ground": "#102030", "wall": "#ff000080", "finish": "#FFFFFF"},
           "walls": [{"position": [2, 0, 20], "size": [3, 3, 0.5], "mover": true, "color": "#00ff00"}],
           "placers": [{"walls": [0], "range": [-2, 2]}],
           "bots": [{"runSpeed": 3, "throwDistance": 30}, {"runSpeed": 10}, {}, {"throwDistance": 8}]})",
         true},
        {"200 walls", R"({"botCount": 0, "track": {"start": 0, "finish": 900}, "walls": [)" + walls200 + "]}",
         true},
        {"201 walls",
         R"({"botCount": 0, "track": {"start": 0, "finish": 1000}, "walls": [)" + walls201 + "]}", false},
        {"no botCount", R"({"track": {"start": 0, "finish": 40}, "walls": []})", false},
        {"botCount past the bots", R"({"botCount": 5, "track": {"start": 0, "finish": 40}, "walls": []})",
         false},
        {"botCount not whole", R"({"botCount": 1.5, "track": {"start": 0, "finish": 40}, "walls": []})",
         false},
        {"botCount as text", R"({"botCount": "1", "track": {"start": 0, "finish": 40}, "walls": []})", false},
        {"no finish line", R"({"botCount": 1, "track": {"start": 0}, "walls": []})", false},
        {"no walls array", R"({"botCount": 1, "track": {"start": 0, "finish": 40}})", false},
        {"a track of no width",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40, "width": 0}, "walls": []})", false},
        {"too wide a track",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40, "width": 101}, "walls": []})", false},
        {"a number past a million",
         R"({"botCount": 1, "track": {"start": -1000001, "finish": 40}, "walls": []})", false},
        {"a colour by name", level(R"(, "colors": {"ground": "red"})"), false},
        {"a five-digit colour", level(R"(, "colors": {"wall": "#12345"})"), false},
        {"a flat wall",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40}, "walls": [{"position": [0, 0, 9], "size": [1, 0, 1]}]})",
         false},
        {"a wall placed by two numbers",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40}, "walls": [{"position": [0, 9], "size": [1, 1, 1]}]})",
         false},
        {"a mover that is text",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40}, "walls": [{"position": [1, 0, 9], "size": [1, 1, 1], "mover": "yes"}]})",
         false},
        {"a placer of no walls", level(R"(, "placers": [{"walls": [], "range": [-1, 1]}])"), false},
        {"a placer range of three",
         R"({"botCount": 1, "track": {"start": 0, "finish": 40}, "walls": [{"position": [0, 0, 9], "size": [1, 1, 1]}], "placers": [{"walls": [0], "range": [-1, 0, 1]}]})",
         false},
        {"a bot faster than any", level(R"(, "bots": [{"runSpeed": 10.5}])"), false},
        {"a bot that throws too short", level(R"(, "bots": [{"throwDistance": 7}])"), false},
        {"a mistyped field", level(R"(, "wals": [])"), false},
        {"a mistyped bot field", level(R"(, "bots": [{"speed": 5}])"), false},
        {"not an object", R"([1, 2, 3])", false},
    };
    std::vector<fs::path> files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        files.push_back(_dir / ("case" + std::to_string(i) + ".json"));
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the validator or the reader opens the file.
        std::ofstream(files.back()) << cases[i].text;
    }
    // One validator run covers all cases, which saves starting Python for each.
    const auto verdicts = Validate(Levels / "level.schema.json", files);
    ASSERT_EQ(verdicts.count("(validator)"), 0u) << verdicts.at("(validator)");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A new report for each case keeps one file's warnings from counting against the next.
        ContentReport report;
        const bool read = LoadLevelFile(files[i].string(), Tuning::BotLimits, report).has_value();
        // Depends on the wording of the reader's warning. For "wals" the file may still load, and
        // only the text "unknown field" turns that into the expected refusal.
        bool unknownField = false;
        for (const std::string& warning : report.warnings)
            unknownField |= warning.find("unknown field") != std::string::npos;
        const std::string verdict =
            verdicts.count(files[i].string()) ? verdicts.at(files[i].string()) : "(none)";
        // The message is empty when the reader accepted a file it should have refused, as there is
        // no error to show; the trace still names the case.
        EXPECT_EQ(read && !unknownField, c.valid) << (report.errors.empty() ? "" : report.errors.front());
        EXPECT_EQ(verdict == "ok", c.valid) << verdict;
    }
}

// Only the schema runs here, not the game's catalogue reader, so the expected results have to be
// kept in step with the game by hand.
TEST_F(LevelSchemaTest, TheCatalogueSchemaRefusesWhatTheGameRefuses) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A subfolder is fine, but a path may not climb with "..", at its start or further in, nor be
    // absolute or empty. For fixedLevelIndex, -1 is accepted and -2 is not.
    const Case cases[] = {
        {R"({"levels": ["level01.json", "more/level02.json"], "repeatLevelIndex": 0, "fixedLevelIndex": -1})",
         true},
        {R"({"levels": []})", false},
        {R"({"levels": ["../elsewhere.json"]})", false},
        {R"({"levels": ["more/../../elsewhere.json"]})", false},
        {R"({"levels": ["/etc/passwd"]})", false},
        {R"({"levels": [""]})", false},
        {R"({"levels": ["a.json"], "fixedLevelIndex": -2})", false},
        {R"({"levels": ["a.json"], "repeatLevelIndex": 1.5})", false},
        {R"({"levels": ["a.json"], "repeat": 1})", false},
    };
    std::vector<fs::path> files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        files.push_back(_dir / ("catalogue" + std::to_string(i) + ".json"));
        std::ofstream(files.back()) << cases[i].text;
    }
    const auto verdicts = Validate(Levels / "catalogue.schema.json", files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string verdict =
            verdicts.count(files[i].string()) ? verdicts.at(files[i].string()) : "(none)";
        EXPECT_EQ(verdict == "ok", cases[i].valid) << cases[i].text << " -> " << verdict;
    }
}

}  // namespace
