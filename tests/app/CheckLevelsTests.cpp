// The level checker over the shipped levels and over folders broken in the ways a designer breaks
// them: every error is listed with its file, field and reason, and the exit code says whether the
// folder is playable.
#include "app/CheckLevels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Built from a path fixed at compile time, so the tests do not depend on the directory they are
// started from.
const fs::path ShippedLevels = fs::path(KUNAI_ASSETS_DIR) / "levels";

// Gives each test its own temporary folder holding two shipped levels and a catalogue that lists
// both. The folder starts out playable, so whatever the checker reports comes from what the test
// then writes, and the shipped files are never changed.
class CheckLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder's path.
        std::string pattern = (fs::temp_directory_path() / "kunai-check-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        fs::copy_file(ShippedLevels / "level01.json", _dir / "level01.json");
        fs::copy_file(ShippedLevels / "level02.json", _dir / "level02.json");
        Write("catalogue.json", R"({"levels": ["level01.json", "level02.json"]})");
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Opening the stream empties a file that already exists, so this replaces a level as well as
    // adding one. The temporary stream closes at the end of the statement, before the checker
    // reads the file.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(_dir / name) << text; }
    int Check(std::string& output) const {
        std::ostringstream out;
        const int code = CheckLevels(_dir.string(), out);
        output = out.str();
        return code;
    }
    // The checker's messages carry the full path, so expected lines are built with it.
    [[nodiscard]] std::string File(const std::string& name) const { return (_dir / name).string(); }

    fs::path _dir;
};

TEST(CheckLevels, TheShippedLevelsArePlayable) {
    std::ostringstream out;
    // Zero warnings are asked for as well, which the exit code alone would not show, since a
    // folder with only warnings also gives 0.
    EXPECT_EQ(CheckLevels(ShippedLevels.string(), out), 0) << out.str();
    EXPECT_NE(out.str().find(" 0 error(s), 0 warning(s)"), std::string::npos) << out.str();
}

TEST_F(CheckLevelsTest, EveryErrorIsListedWithFileFieldAndReason) {
    // Two faults in one level and one in the catalogue: all three are printed, not only the first.
    Write("level02.json", R"({"botCount": 9, "track": {"start": 0, "finish": 50},
                              "walls": [{"position": [0, 0, 80], "size": [1, 1, 1]}]})");
    Write("catalogue.json", R"({"levels": ["level01.json", "level02.json", "gone.json"]})");
    std::string output;
    // Three errors give the same code as one; the count is only in the text.
    EXPECT_EQ(Check(output), 3) << output;
    // These are beginnings of lines, not whole ones. The bot count 9 is above 4, the wall at z 80
    // lies past the finish at 50, and for the absent file only its name is fixed, not the reason.
    const std::string expected[] = {
        "error: Level file '" + File("level02.json") + "': field 'botCount': must be 0 to 4",
        "error: Level file '" + File("level02.json") + "': field 'walls[0].position': z 80 lies outside",
        "error: Level file '" + File("gone.json"),
    };
    for (const std::string& line : expected)
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_NE(output.find("3 error(s)"), std::string::npos) << output;
}

TEST_F(CheckLevelsTest, FoldersBrokenInOtherWays) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        int exitCode;
        // A fragment of the line that must be printed.
        const char* printed;
    };
    const Case cases[] = {
        {"not JSON", "level01.json", "{\"botCount\": 1,", 3, "level01.json"},
        {"catalogue without levels", "catalogue.json", "{}", 3, "field 'levels': is missing"},
        {"unlisted good level: only a warning", "extra.json",
         R"({"botCount": 0, "track": {"start": 0, "finish": 40}, "walls": []})", 0,
         "warning: Level file '%DIR%/extra.json': not listed in catalogue.json"},
        {"unlisted broken level: still an error", "draft.json", R"({"botCount": "two"})", 3,
         "error: Level file '%DIR%/draft.json': field 'botCount': must be a whole number"},
        {"an unknown field warns", "level02.json",
         R"({"botCount": 0, "track": {"start": 0, "finish": 40}, "walls": [], "wals": []})", 0,
         "warning: Level file '%DIR%/level02.json': field 'wals': unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a fresh folder for each case; otherwise extra.json or a broken level would remain
        // and change the result of the cases after it. The framework's own SetUp and TearDown
        // still surround the whole test.
        TearDown();
        SetUp();
        Write(c.file, c.text);
        std::string output;
        EXPECT_EQ(Check(output), c.exitCode) << output;
        std::string printed = c.printed;
        // The folder's name is known only at run time, so the table holds the 5-character mark
        // %DIR% in its place. Cases without the mark are searched for as they stand.
        if (const size_t at = printed.find("%DIR%"); at != std::string::npos)
            printed.replace(at, 5, _dir.string());
        EXPECT_NE(output.find(printed), std::string::npos) << printed << "\n" << output;
    }
}

TEST_F(CheckLevelsTest, AMissingFolderIsBadContent) {
    std::ostringstream out;
    // A folder that is not there gives the same code as one with broken levels.
    EXPECT_EQ(CheckLevels((_dir / "nowhere").string(), out), 3);
    EXPECT_NE(out.str().find("nowhere' is not a directory"), std::string::npos) << out.str();
}

}  // namespace
