// Level content files: what a good file gives, how a bad one is reported, and the shipped levels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Json.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"
#include "support/TestScene.h"
#include "support/Watchdog.h"

namespace {

// Runs level texts and catalogue files through the content readers and checks both what they
// return and what they report. The parsing tests start from GoodLevel, change one thing in it and
// pass it to the level parser with the bot limits below. The ContentDirectory tests write real
// files to a scratch directory and load them through a catalogue or by path. A rejected level
// gives no description and at least one error in the ContentReport, while warnings leave it
// usable. The last test loads the game's own levels with the game's own limits.
constexpr LevelBotLimits Bots{
    .maxCount = 4, .minRunSpeed = 3, .maxRunSpeed = 8, .minThrowDistance = 8, .maxThrowDistance = 30};

// The other tests edit this text by searching for exact pieces of it and take the first match. A
// change in spacing, order or values here can therefore break or redirect their replacements.
const char* const GoodLevel = R"({
  "name": "Sample",
  "botCount": 2,
  "track": {"start": 0, "finish": 80, "width": 10},
  "colors": {"ground": "#102030", "wall": "#ff000080"},
  "walls": [
    {"position": [2, 0, 20], "size": [3, 3, 0.5], "mover": true, "color": "#00ff00"},
    {"position": [0, 0, 40], "size": [4, 3, 0.5]}
  ],
  "placers": [{"walls": [1], "range": [-2, 2]}],
  "bots": [{"runSpeed": 5.5, "throwDistance": 18}, {"throwDistance": 12}]
})";

// Text that is not JSON fails the test at once, so an empty result in a test that otherwise passes
// means that the description itself was refused.
std::optional<LevelDescription> Parse(const std::string& text, ContentReport& report) {
    std::string error;
    auto json = Engine::ParseJson(text, &error);
    EXPECT_TRUE(json) << error;
    return json ? ParseLevelDescription(*json, "sample.json", Bots, report) : std::nullopt;
}

TEST(LevelFileTest, GoodFileGivesEveryField) {
    TestSupport::CapturedLog log;
    ContentReport report;
    const auto level = Parse(GoodLevel, report);
    ASSERT_TRUE(level);
    EXPECT_TRUE(report.Ok());
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(level->name, "Sample");
    EXPECT_EQ(level->botCount, 2);
    EXPECT_EQ(level->startZ, 0);
    EXPECT_EQ(level->finishZ, 80);
    EXPECT_EQ(level->trackWidth, 10);
    // Each pair of hex digits is one channel out of 255. Without a fourth pair the colour compares
    // equal to one built from three channels.
    EXPECT_EQ(level->colors.ground, Engine::Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f));
    // The fourth pair is alpha: 80 in hex is 128, which gives about 0.502.
    EXPECT_NEAR(level->colors.wall.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(level->walls.size(), 2u);
    EXPECT_EQ(level->walls[0].position, glm::vec3(2, 0, 20));
    EXPECT_TRUE(level->walls[0].mover);
    EXPECT_EQ(level->walls[0].color, Engine::Color(0, 1, 0));
    EXPECT_FALSE(level->walls[1].mover);
    // A wall without a colour stays unset and is not given the level's wall colour at this stage.
    EXPECT_FALSE(level->walls[1].color.has_value());
    ASSERT_EQ(level->placers.size(), 1u);
    EXPECT_EQ(level->placers[0].walls, std::vector<int>{1});
    EXPECT_EQ(level->placers[0].min, -2);
    ASSERT_EQ(level->bots.size(), 2u);
    EXPECT_EQ(level->bots[0].runSpeed, 5.5f);
    EXPECT_EQ(level->bots[0].throwDistance, 18.0f);
    EXPECT_FALSE(level->bots[1].runSpeed.has_value()) << "an unset value keeps the character's own";
    EXPECT_EQ(level->bots[1].throwDistance, 12.0f);
}

TEST(LevelFileTest, AFileWithoutBotSettingsLoadsWithEveryBotAsBuilt) {
    TestSupport::CapturedLog log;
    ContentReport report;
    std::string text = GoodLevel;
    // Must match the end of GoodLevel to the character, line break included, or the erase below
    // throws. It takes the comma before the field with it, so that the rest is still valid JSON.
    const std::string bots = R"(,
  "bots": [{"runSpeed": 5.5, "throwDistance": 18}, {"throwDistance": 12}])";
    text.erase(text.find(bots), bots.size());
    const auto level = Parse(text, report);
    ASSERT_TRUE(level);
    EXPECT_TRUE(report.Ok());
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_TRUE(level->bots.empty());
}

// One fault per case: the first error names the file, the field and the reason.
struct BadLevelCase {
    const char* name;
    std::string from, to;  // replaced in GoodLevel
    // The field is the full path with indexes, such as `walls[1].size`; the reason is only a
    // fragment of the message.
    std::string field, reason;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of BadLevelCase.
// It makes a failure show the case's name and not a dump of its bytes.
void PrintTo(const BadLevelCase& c, std::ostream* out) {
    *out << c.name;
}

class BadLevelTest : public ::testing::TestWithParam<BadLevelCase> {};

TEST_P(BadLevelTest, IsRejectedWithFileFieldAndReason) {
    const BadLevelCase& c = GetParam();
    std::string text = GoodLevel;
    const size_t at = text.find(c.from);
    // Stops a case whose search text no longer occurs in GoodLevel, which would otherwise test an
    // unchanged file.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);

    TestSupport::CapturedLog log;
    ContentReport report;
    EXPECT_FALSE(Parse(text, report));
    // Later errors may follow from the first (walls off a track that has no width).
    ASSERT_FALSE(report.errors.empty());
    const std::string& message = report.errors.front();
    // The closing quote after the field matters: without it, an expected `walls[1]` would also
    // match a message about `walls[1].size`.
    EXPECT_NE(message.find("Level file 'sample.json': field '" + c.field + "'"), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // Each error in the report is also logged exactly once, follow-up errors included.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), static_cast<int>(report.errors.size()));
}

// The cases sit just past a limit where they can: a start of 1081 with the finish at 80 is a track
// of 1001 m, run backwards. The huge bot count is the largest unsigned 64-bit value, which would
// turn into -1 if it were narrowed to int before the check, so the message must show it whole. The
// cases that replace a list move the old one to a key `x` to keep the text valid JSON.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadLevelTest,
    ::testing::Values(
        BadLevelCase{"MissingBotCount", "\"botCount\": 2,", "", "botCount", "is missing"},
        BadLevelCase{"TooManyBots", "\"botCount\": 2", "\"botCount\": 5", "botCount", "must be 0 to 4"},
        BadLevelCase{"FractionalBots", "\"botCount\": 2", "\"botCount\": 1.5", "botCount", "whole number"},
        BadLevelCase{"HugeUnsignedBots", "\"botCount\": 2", "\"botCount\": 18446744073709551615", "botCount",
                     "got 18446744073709551615"},
        BadLevelCase{"TrackTooLong", "\"finish\": 80", "\"finish\": 1000000", "track.finish",
                     "at most 1000 m from track.start"},
        BadLevelCase{"TrackTooLongBackwards", "\"start\": 0", "\"start\": 1081", "track.finish",
                     "at most 1000 m from track.start"},
        BadLevelCase{"TrackTooWide", "\"width\": 10", "\"width\": 101", "track.width", "at most 100"},
        BadLevelCase{"StartEqualsFinish", "\"finish\": 80", "\"finish\": 0", "track.finish", "must differ"},
        BadLevelCase{"TrackWithoutWidth", "\"width\": 10", "\"width\": 0", "track.width", "greater than 0"},
        BadLevelCase{"TextForNumber", "\"start\": 0", "\"start\": \"zero\"", "track.start",
                     "must be a number"},
        BadLevelCase{"ShortVector", "[4, 3, 0.5]", "[4, 3]", "walls[1].size", "3 numbers"},
        BadLevelCase{"FlatWall", "[4, 3, 0.5]", "[4, 0, 0.5]", "walls[1].size", "greater than 0"},
        BadLevelCase{"WallPastTheFinish", "[0, 0, 40]", "[0, 0, 95]", "walls[1].position",
                     "outside the track"},
        BadLevelCase{"WallOffTheSide", "[0, 0, 40]", "[7, 0, 40]", "walls[1].position", "off the track"},
        BadLevelCase{"MoverNotBool", "\"mover\": true", "\"mover\": 1", "walls[0].mover", "true or false"},
        BadLevelCase{"BadColour", "\"#00ff00\"", "\"green\"", "walls[0].color", "#RRGGBB"},
        BadLevelCase{"PlacerIndexOutOfRange", "\"walls\": [1]", "\"walls\": [2]", "placers[0].walls[0]",
                     "index of a wall"},
        BadLevelCase{"PlacerRangeReversed", "[-2, 2]", "[2, -2]", "placers[0].range", "greater than max"},
        BadLevelCase{"WallsNotAList", "\"walls\": [", "\"walls\": 3, \"x\": [", "walls", "must be an array"},
        BadLevelCase{"BotsNotAList", "\"bots\": [", "\"bots\": 2, \"x\": [", "bots", "must be an array"},
        BadLevelCase{"MoreBotSettingsThanBots", "\"botCount\": 2", "\"botCount\": 1", "bots",
                     "lists 2 bots but only 1 race"},
        BadLevelCase{"BotSettingNotAnObject", "{\"throwDistance\": 12}", "12", "bots[1]",
                     "must be an object"},
        BadLevelCase{"BotTooSlow", "\"runSpeed\": 5.5", "\"runSpeed\": 2", "bots[0].runSpeed",
                     "must be 3 to 8 m/s (what the bots can run), got 2"},
        BadLevelCase{"BotTooFast", "\"runSpeed\": 5.5", "\"runSpeed\": 8.5", "bots[0].runSpeed", "got 8.5"},
        BadLevelCase{"BotThrowsTooFar", "\"throwDistance\": 12", "\"throwDistance\": 31",
                     "bots[1].throwDistance", "must be 8 to 30 m (what the bots can throw), got 31"},
        BadLevelCase{"BotThrowNotANumber", "\"throwDistance\": 18", "\"throwDistance\": \"far\"",
                     "bots[0].throwDistance", "must be a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level may hold as many walls as the game draws and simulates at 60 frames a second.
TEST(LevelFileTest, WallsUpToTheLimit) {
    // Tries the limit itself and one wall more, so that an off-by-one in either direction fails.
    for (const int count : {LevelLimits::MaxWalls, LevelLimits::MaxWalls + 1}) {
        SCOPED_TRACE(count);
        nlohmann::ordered_json level = nlohmann::ordered_json::parse(GoodLevel);
        level["walls"] = nlohmann::ordered_json::array();
        level.erase("placers");
        for (int i = 0; i < count; ++i) {
            // The walls are 0.2 m deep and 0.3 m apart, so they do not overlap. The last of 201
            // stands at z 61, short of the finish at 80, which leaves their number as the only
            // fault.
            level["walls"].push_back({{"position", {0, 0, 1 + i * 0.3}}, {"size", {1, 1, 0.2}}});
        }
        TestSupport::CapturedLog log;
        ContentReport report;
        const auto parsed = ParseLevelDescription(level, "many.json", Bots, report);
        if (count <= LevelLimits::MaxWalls) {
            EXPECT_TRUE(parsed);
            EXPECT_TRUE(report.Ok());
        } else {
            EXPECT_FALSE(parsed);
            // One error for the whole list, not one for each wall beyond the limit.
            ASSERT_EQ(report.errors.size(), 1u);
            EXPECT_NE(report.errors[0].find("field 'walls': at most 200 walls, got 201"), std::string::npos)
                << report.errors[0];
        }
    }
}

TEST(LevelFileTest, UnknownFieldIsAWarningNotAFailure) {
    TestSupport::CapturedLog log;
    ContentReport report;
    std::string text = GoodLevel;
    // Seven characters are the key with its quotes. The first match is in the first wall, hence
    // `walls[0]` in the warning below.
    text.replace(text.find("\"mover\""), 7, "\"mvoer\"");
    EXPECT_TRUE(Parse(text, report));
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("field 'walls[0].mvoer': unknown field"), std::string::npos);
}

// A scratch content directory, removed afterwards.
class ContentDirectory : public ::testing::Test {
protected:
    // The test's name in the path keeps the tests of this fixture out of each other's directories.
    // Removing first clears what an interrupted run left behind, so that a test starts with an
    // empty directory.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("kunai-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so the text is written out
    // before a loader opens the file. A subdirectory in the name must exist already.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

    std::filesystem::path dir;
    TestSupport::CapturedLog log;
};

TEST_F(ContentDirectory, BadLevelFilesAreReportedAndLeftOutOfTheCatalogue) {
    // The two bad entries stand between good ones, which shows that reading goes on after a
    // failure.
    Write("catalogue.json", R"({"levels": ["a.json", "broken.json", "missing.json", "b.json"]})");
    Write("a.json", GoodLevel);
    Write("broken.json", "{\"botCount\": 1,\n \"track\": {\"start\": 0, }\n}");
    Write("b.json", GoodLevel);

    ContentReport report;
    const LevelCatalogueDescription catalogue = LoadLevelCatalogue(dir.string(), Bots, report);
    ASSERT_EQ(catalogue.levels.size(), 2u);
    // The description keeps the directory joined to the entry, not the entry as the catalogue
    // spells it.
    EXPECT_EQ(catalogue.levels[0].file, (dir / "a.json").string());
    EXPECT_EQ(catalogue.levels[1].file, (dir / "b.json").string());
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_NE(report.errors[0].find((dir / "broken.json").string()), std::string::npos);
    EXPECT_NE(report.errors[0].find("line 2"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[1].find((dir / "missing.json").string()), std::string::npos);
    EXPECT_NE(report.errors[1].find("cannot read"), std::string::npos) << report.errors[1];
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 2);
}

// Nesting that would crash a reader that recurses is refused where the file is read.
TEST_F(ContentDirectory, DeeplyNestedLevelFileIsReportedNotACrash) {
    std::string text = GoodLevel;
    // Eight characters are the name's value with its quotes. The brackets are balanced, so the
    // text is well-formed JSON and nothing but its depth can make the reader refuse it.
    text.replace(text.find("\"Sample\""), 8, std::string(60000, '[') + std::string(60000, ']'));
    Write("deep.json", text);
    ContentReport report;
    EXPECT_FALSE(LoadLevelFile((dir / "deep.json").string(), Bots, report));
    // The depth is the only complaint: the name, now an array, is not reported as well, so the
    // refusal comes before the fields are checked.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("nested deeper than 64 levels"), std::string::npos) << report.errors[0];
}

// Catalogue entries name files inside the levels directory; any other entry, or a file that is not a
// regular one or is too big, is reported and left out, and reading never blocks.
TEST_F(ContentDirectory, CatalogueEntriesReadOnlyRegularFilesInsideTheDirectory) {
    // Lies beside the scratch directory and not in it, so TearDown does not remove it; the end of
    // the test does. Its content is a good level, so only its place can be the reason for refusing
    // it.
    const std::filesystem::path outside = dir.string() + "-outside.json";
    std::ofstream(outside) << GoodLevel;
    std::filesystem::create_directories(dir / "sub");
    Write("sub/ok.json", GoodLevel);
    // Leading spaces are allowed in JSON, so this 2 MiB file would parse. Only its size is at
    // fault, against a limit of 1 MiB.
    Write("big.json", std::string(2 * 1024 * 1024, ' ') + GoodLevel);
    std::filesystem::create_symlink(outside, dir / "link.json");
    // The device never reaches an end of file, so a reader that followed this link and read to the
    // end would not return.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    // Nothing ever writes to the pipe, so a plain blocking open for reading would wait for ever.
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        std::string entry, expected;
    };
    const std::string outsideName = outside.filename().string();
    // The order here is the order in the catalogue, so the number in `levels[n]` must equal the
    // case's position. The third entry begins inside the directory but climbs out of it, and the
    // two links are judged by where they lead.
    const Case cases[] = {
        {"/etc/hostname", "field 'levels[0]': must name a file inside the levels directory"},
        {"../" + outsideName, "field 'levels[1]': must name a file inside the levels directory"},
        {"sub/../../" + outsideName, "field 'levels[2]': must name a file inside the levels directory"},
        {"link.json", "field 'levels[3]': must name a file inside the levels directory"},
        {"zero.json", "field 'levels[4]': must name a file inside the levels directory"},
        {"pipe.json", "pipe.json': cannot read: not a regular file"},
        {"big.json", "big.json': cannot read: larger than 1048576 bytes"},
    };
    nlohmann::ordered_json catalogue;
    for (const Case& c : cases) catalogue["levels"].push_back(c.entry);
    // A good entry in a subdirectory comes last, to show that nested paths are allowed and that
    // the refusals do not end the reading.
    catalogue["levels"].push_back("sub/ok.json");
    Write("catalogue.json", catalogue.dump());

    // A first load under a time limit, with its report thrown away. A reader that blocks fails
    // here, before the unguarded load below could hang the whole run.
    ASSERT_TRUE(TestSupport::EndsWithin(10, [&] {
        ContentReport ignored;
        (void)LoadLevelCatalogue(dir.string(), Bots, ignored);
    })) << "reading the catalogue did not end";
    ContentReport report;
    const LevelCatalogueDescription loaded = LoadLevelCatalogue(dir.string(), Bots, report);
    ASSERT_EQ(loaded.levels.size(), 1u);
    EXPECT_EQ(loaded.levels[0].file, (dir / "sub/ok.json").string());
    // Exactly one error for each bad entry, in catalogue order, which lets the loop below match
    // them by index.
    ASSERT_EQ(report.errors.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(report.errors[i].find(cases[i].expected), std::string::npos) << report.errors[i];
    }
    std::filesystem::remove(outside);
}

TEST_F(ContentDirectory, CatalogueSettingsAndTheirLimits) {
    Write("one.json", GoodLevel);
    struct Case {
        std::string catalogue;
        size_t levels, errors, warnings;
        int repeat, fixed;
    };
    // A setting with an error does not drop the levels: repeat -1 and fixed -3 give two errors,
    // become 0 and -1, and the level still loads. Absent settings give 1 and -1. A fixed index of
    // 5 in a catalogue of two is kept as it is and only warned about, while the value too big for
    // an int is an error and leaves -1. An empty list is an error in itself.
    const Case cases[] = {
        {R"({"levels": ["one.json", "one.json", "one.json"], "repeatLevelIndex": 2, "fixedLevelIndex": 0})",
         3, 0, 1, 2, 0},
        {R"({"levels": ["one.json", "one.json"], "fixedLevelIndex": 5})", 2, 0, 2, 1, 5},
        {R"({"levels": []})", 0, 1, 0, 1, -1},
        {R"({"levels": ["one.json"], "repeatLevelIndex": -1, "fixedLevelIndex": -3})", 1, 2, 0, 0, -1},
        {R"({"level": ["one.json"]})", 0, 2, 1, 1, -1},
        {R"({"levels": ["one.json"], "fixedLevelIndex": 18446744073709551615})", 1, 1, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        // Opening the file again empties it, so nothing of the previous case's catalogue is left.
        Write("catalogue.json", c.catalogue);
        ContentReport report;
        const LevelCatalogueDescription catalogue = LoadLevelCatalogue(dir.string(), Bots, report);
        EXPECT_EQ(catalogue.levels.size(), c.levels);
        EXPECT_EQ(report.errors.size(), c.errors);
        EXPECT_EQ(report.warnings.size(), c.warnings);
        EXPECT_EQ(catalogue.repeatLevelIndex, c.repeat);
        EXPECT_EQ(catalogue.fixedLevelIndex, c.fixed);
    }
}

TEST(ShippedLevels, AllLoadCleanlyWithARisingDifficulty) {
    TestSupport::CapturedLog log;
    ContentReport report;
    const LevelCatalogueDescription catalogue =
        LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
    // The message after `<<` is evaluated only when the check fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(report.Ok()) << report.errors.front();
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    ASSERT_GE(catalogue.levels.size(), 12u);
    // Leaves at least two entries in the random tail, as a tail of one has to repeat itself. With
    // a repeat index of 1 that takes three levels, for positions 1 and 2.
    EXPECT_GE(static_cast<int>(catalogue.levels.size()), catalogue.repeatLevelIndex + 2);

    auto movers = [](const LevelDescription& level) {
        int count = 0;
        for (const auto& wall : level.walls) count += wall.mover ? 1 : 0;
        return count;
    };
    // The bots' mean run speed and throw range (every racing bot has both from the file).
    auto botMeans = [](const LevelDescription& level) {
        glm::vec2 sum{0};
        for (const LevelBotEntry& bot : level.bots) sum += glm::vec2(*bot.runSpeed, *bot.throwDistance);
        return sum / static_cast<float>(level.bots.size());
    };
    const LevelDescription& first = catalogue.levels.front();
    const LevelDescription& last = catalogue.levels.back();
    EXPECT_EQ(first.botCount, 1);
    EXPECT_EQ(movers(first), 0);
    EXPECT_EQ(last.botCount, Tuning::BotCount);
    EXPECT_GE(movers(last), 3);
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelDescription& level = catalogue.levels[i];
        SCOPED_TRACE(level.file);
        // The parser accepts fewer settings than bots, but a shipped level must give settings for
        // each one that races.
        ASSERT_EQ(level.bots.size(), static_cast<size_t>(level.botCount));
        for (const LevelBotEntry& bot : level.bots) {
            ASSERT_TRUE(bot.runSpeed && bot.throwDistance);
        }
        // Races of a real length: at least 200 m.
        EXPECT_GE(std::abs(level.finishZ - level.startZ), 200);
        if (i > 0) {
            // The number of bots may stay the same from one level to the next but must not fall.
            EXPECT_GE(level.botCount, catalogue.levels[i - 1].botCount);
        }
    }
    // Only the two ends are compared, so the means may dip in between. The last level's bots must
    // run more than 2 m/s faster and throw more than 8 m further than the first level's.
    EXPECT_GT(botMeans(last).x, botMeans(first).x + 2);
    EXPECT_GT(botMeans(last).y, botMeans(first).y + 8);
}

}  // namespace
