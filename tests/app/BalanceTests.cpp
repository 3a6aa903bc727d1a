// The balance report over a tiny catalogue and two seeds: its rows and table, the known figures
// of the finger that only starts the race, and the same report whatever the number of workers.
#include "app/Balance.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "support/TestScene.h"

namespace {

// An open track with no bot, and one with a rival faster than the player's run.
LevelDescription OpenLevel(const std::string& name, int botCount, float length) {
    LevelDescription level;
    level.name = name;
    level.file = name + ".json";
    level.botCount = botCount;
    level.finishZ = length;
    return level;
}

// Builds the same options for each test, with only the number of workers left open. The speeds
// settle the second level for a finger that never throws: over 40 units a rival at 6 needs about
// 6.7 s and the player at 5 about 8 s. Two seeds give each row two races.
BalanceOptions TinyCatalogue(int workers) {
    BalanceOptions options;
    options.catalogue.levels = {OpenLevel("Alone", 0, 30), OpenLevel("Chased", 1, 40)};
    options.tuning.playerRunSpeed = 5;
    options.tuning.botRunSpeeds = {6, 6, 6, 6};
    options.seeds = 2;
    options.workers = workers;
    return options;
}

// Seconds the start-only finger's character takes to run a track: the finish trigger's near face
// meets the capsule's front before the line itself; contact with the track costs a little speed.
double RunTime(float length, float speed) {
    const Tuning tuning;
    // With length 30 and speed 5 this is (29.5 - radius) / 5, a little under 5.9 s. The radius
    // comes from a default Tuning, which holds because TinyCatalogue leaves that field alone.
    return (length - 0.5 - tuning.characterRadius) / speed;
}
// A share of the expected time, not seconds: for a run of about 5.9 s it allows roughly 0.18 s
// either way.
constexpr double RunTimeTolerance = 0.03;

// Plays the whole catalogue once with one worker and once with two, then shares both reports among
// the tests, since running the races again for each test would be slow. The tests only read the
// reports.
class BalanceTest : public ::testing::Test {
protected:
    // A failed assertion leaves this function early with the pointer still null, which is why the
    // tests begin by asserting that their report exists. The single-worker report is stored first,
    // so it stays usable if the second run fails.
    static void SetUpTestSuite() {
        std::string error;
        auto one = RunBalance(TinyCatalogue(1), error);
        ASSERT_TRUE(one) << error;
        report = new BalanceReport(*one);
        auto two = RunBalance(TinyCatalogue(2), error);
        ASSERT_TRUE(two) << error;
        reportInWorkers = new BalanceReport(*two);
    }
    static void TearDownTestSuite() {
        delete report;
        delete reportInWorkers;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the reports have
    // to outlast them all.
    static BalanceReport* report;
    static BalanceReport* reportInWorkers;
    // Made anew with each fixture object, so it does not span the races run in SetUpTestSuite,
    // which come before the first object.
    TestSupport::CapturedLog log;
};
BalanceReport* BalanceTest::report = nullptr;
BalanceReport* BalanceTest::reportInWorkers = nullptr;

TEST_F(BalanceTest, EveryLevelFingerAndStartHasARowOfTwoRaces) {
    ASSERT_NE(report, nullptr);
    // Two starts times two levels times the number of fingers.
    ASSERT_EQ(report->rows.size(), 2u * 2u * std::size(AllBalanceFingers));
    for (BalanceStart start : {BalanceStart::MidSession, BalanceStart::FirstRace}) {
        for (int level : {1, 2}) {
            for (BalanceFinger finger : AllBalanceFingers) {
                // Levels are looked up by their number counted from 1, not by their index in the
                // catalogue.
                const BalanceRow* row = report->Find(start, level, finger);
                ASSERT_NE(row, nullptr)
                    << BalanceStartName(start) << " " << level << " " << BalanceFingerName(finger);
                EXPECT_EQ(row->races, 2);
                EXPECT_EQ(row->unfinished, 0);
                EXPECT_EQ(row->levelName, level == 1 ? "Alone" : "Chased");
                EXPECT_LE(row->timeMin, row->timeMedian);
                EXPECT_LE(row->timeMedian, row->timeMax);
            }
        }
    }
}

TEST_F(BalanceTest, TheFingerThatOnlyStartsRunsAtTheRunSpeedAndNeverThrows) {
    ASSERT_NE(report, nullptr);
    struct Case {
        BalanceStart start;
        int level;
        int wins;
        double seconds;
    };
    // Alone on the track the player wins both races; against the faster rival it wins neither. A
    // lost race still has the player's own running time, so the expected seconds depend only on
    // the length.
    const Case cases[] = {
        {BalanceStart::MidSession, 1, 2, RunTime(30, 5)},
        {BalanceStart::FirstRace, 1, 2, RunTime(30, 5)},
        {BalanceStart::MidSession, 2, 0, RunTime(40, 5)},
        {BalanceStart::FirstRace, 2, 0, RunTime(40, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BalanceStartName(c.start)) + " level " + std::to_string(c.level));
        const BalanceRow& row = *report->Find(c.start, c.level, BalanceFinger::StartOnly);
        EXPECT_EQ(row.wins, c.wins);
        // Holding both the shortest and the longest time to the same figure shows that neither
        // seed changes the run.
        EXPECT_NEAR(row.timeMin, c.seconds, c.seconds * RunTimeTolerance);
        EXPECT_NEAR(row.timeMax, c.seconds, c.seconds * RunTimeTolerance);
        EXPECT_EQ(row.pulls, 0);
        EXPECT_EQ(row.misses, 0);
        EXPECT_EQ(row.fevers, 0);
        EXPECT_EQ(row.feverRaces, 0);
    }
}

TEST_F(BalanceTest, TheAimingFingersThrowAtTheRival) {
    ASSERT_NE(report, nullptr);
    for (BalanceFinger finger : {BalanceFinger::Skilled, BalanceFinger::Casual}) {
        EXPECT_GT(report->Find(BalanceStart::MidSession, 2, finger)->pulls, 0) << BalanceFingerName(finger);
    }
    // The tapper throws once a second, at nothing on the open track.
    EXPECT_GE(report->Find(BalanceStart::MidSession, 1, BalanceFinger::CentreTapper)->misses, 3);
}

TEST_F(BalanceTest, TheTableShowsEveryRowUnderItsStart) {
    ASSERT_NE(report, nullptr);
    const std::string table = FormatBalanceTable(*report);
    std::istringstream lines(table);
    std::string line;
    int headers = 0, rows = 0;
    std::string section;
    while (std::getline(lines, line)) {
        // rfind with position 0 is a test for a prefix. The last start heading seen is kept, so a
        // level row printed before any heading is caught by the empty section below.
        if (line.rfind("Mid-session", 0) == 0 || line.rfind("First race", 0) == 0) section = line;
        if (line.rfind("level", 0) == 0) {
            ++headers;
            for (const char* column : {"finger", "wins", "median", "min", "max", "pulls", "misses", "fevers"})
                EXPECT_NE(line.find(column), std::string::npos) << column;
        }
        const bool alone = line.rfind(" 1 Alone", 0) == 0;
        if (alone || line.rfind(" 2 Chased", 0) == 0) {
            ++rows;
            EXPECT_FALSE(section.empty()) << line;
            if (line.find("start-only") != std::string::npos) {
                // The spaces before the 0 matter: "100% " also ends in "0% ", so a shorter pattern
                // would accept a full score as none.
                EXPECT_NE(line.find(alone ? " 100% " : "   0% "), std::string::npos) << line;
            }
        }
    }
    // One column header for each start, and 2 starts x 2 levels x 4 fingers = 16 rows.
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(rows, 16);

    const auto json = nlohmann::json::parse(FormatBalanceJson(*report));
    EXPECT_EQ(json["seeds"], 2);
    ASSERT_EQ(json["rows"].size(), report->rows.size());
    // Fixes the order of the rows as well: mid-session comes first, then the first level, then the
    // skilled finger.
    const auto& first = json["rows"][0];
    EXPECT_EQ(first["start"], "mid-session");
    EXPECT_EQ(first["level"], 1);
    EXPECT_EQ(first["finger"], "skilled");
    EXPECT_EQ(first["races"], 2);
    EXPECT_TRUE(first["time"].contains("median"));
}

TEST_F(BalanceTest, WorkerProcessesGiveTheSameReport) {
    ASSERT_NE(report, nullptr);
    ASSERT_NE(reportInWorkers, nullptr);
    // Comparing the whole JSON text covers the order of the rows as well as their figures, so
    // results must not be listed in the order in which workers finish.
    EXPECT_EQ(FormatBalanceJson(*reportInWorkers), FormatBalanceJson(*report));
}

TEST_F(BalanceTest, AReportOfSomeFingersHasTheirRowsAndTheSameFigures) {
    ASSERT_NE(report, nullptr);
    BalanceOptions options = TinyCatalogue(2);
    options.fingers = {BalanceFinger::StartOnly, BalanceFinger::Skilled};
    std::string error;
    const auto some = RunBalance(options, error);
    ASSERT_TRUE(some) << error;
    // Two starts, two levels and the two fingers asked for.
    ASSERT_EQ(some->rows.size(), 2u * 2u * 2u);
    for (const BalanceRow& row : some->rows) {
        SCOPED_TRACE(BalanceFingerName(row.finger));
        EXPECT_TRUE(row.finger == BalanceFinger::StartOnly || row.finger == BalanceFinger::Skilled);
        // The full report serves as the reference. Its figures are compared exactly, since a
        // finger's races must not depend on which other fingers are played.
        const BalanceRow& all = *report->Find(row.start, row.levelNumber, row.finger);
        EXPECT_EQ(row.wins, all.wins);
        EXPECT_EQ(row.timeMedian, all.timeMedian);
        EXPECT_EQ(row.pulls, all.pulls);
    }
    // An empty list is refused; it does not stand for all the fingers.
    options.fingers.clear();
    EXPECT_FALSE(RunBalance(options, error));
}

// At speed 5 the player covers about 10 of the 30 units within the 2 s limit, so each finger's
// single race is cut off. It still counts as a race, but not as a win, even with no rival on the
// track.
TEST(BalanceLimitTest, ARaceThatOutrunsTheTimeLimitCountsAsAnUnfinishedLoss) {
    TestSupport::CapturedLog log;
    BalanceOptions options = TinyCatalogue(1);
    options.catalogue.levels = {OpenLevel("Alone", 0, 30)};
    options.seeds = 1;
    options.raceTimeLimit = 2;
    std::string error;
    const auto report = RunBalance(options, error);
    ASSERT_TRUE(report) << error;
    for (const BalanceRow& row : report->rows) {
        EXPECT_EQ(row.races, 1);
        EXPECT_EQ(row.unfinished, 1);
        EXPECT_EQ(row.wins, 0);
    }
    EXPECT_NE(FormatBalanceTable(*report).find("(1 unfinished)"), std::string::npos);
}

}  // namespace
