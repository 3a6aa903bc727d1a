// App and level time, level results, app runs and calendar days.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/analytics/providers/LevelWinInfoProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;
using namespace std::chrono;
using OsprelGames::Analytics::AnalyticsStorageKeys;
using OsprelGames::Analytics::CalendarDaysVisitedProvider;

// Each test begins one frame into a first run. That frame already counts 0.1 s of app time but no
// level time.
class PlayTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.StartProcess();
        harness.RunFrames(1);
    }
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
};

TEST_F(PlayTimeTest, AFrameCountsAtMostATenthOfASecond) {
    harness.StartLevel(0);
    // Without the limit these frames would add 9.5 s. With it they add 1.9 s, which completes the
    // 2 s of app time but reads as 1 in the level, because whole seconds are cut off and not
    // rounded.
    harness.RunFrames(19, 0.5f);
    EXPECT_EQ(harness.refs.inGameTime->SessionInGameTime(), 2);  // 0.1 + 19 x 0.1
    EXPECT_EQ(harness.refs.inLevelTime->CurrentLevelDuration(), 1);
    EXPECT_EQ(harness.refs.inLevelTime->TotalInLevelTime(), 1);
}

// A frame run without a length counts as 0.1 s here, so 50 frames are 5 s outside a level and 599
// are 59.9 s inside one. The stored text is compared only at its beginning, since the fraction may
// be written with more digits.
TEST_F(PlayTimeTest, LevelTimeCountsOnlyInsideALevelAndTruncates) {
    harness.RunFrames(50);
    EXPECT_EQ(harness.refs.inLevelTime->TotalInLevelTime(), 0);
    harness.StartLevel(0);
    harness.RunFrames(599);
    EXPECT_EQ(harness.refs.inLevelTime->CurrentLevelDuration(), 59);  // 59.9 s
    harness.WinLevel(0);
    // Five more seconds after the win must change neither the last duration nor the session's play
    // time.
    harness.RunFrames(50);
    EXPECT_EQ(harness.refs.inLevelTime->CurrentLevelDuration(), 59) << "the last level's duration stays";
    EXPECT_EQ(harness.refs.inLevelTime->SessionPlaytime(), 59);
    // Saved at the level's end.
    EXPECT_EQ(harness.prefs->GetString(std::string(AnalyticsStorageKeys::InLevelTime))
                  .rfind("_totalInLevelTime!59.9", 0),
              0u);
}

TEST_F(PlayTimeTest, LevelResultsAreCountedAndSavedAndTheDurationRestartsWithEachStart) {
    harness.StartLevel(0);
    harness.RunSeconds(4);
    harness.LoseLevel(0);
    // Counts as a restart only. It neither adds a start nor sets the level clock running, which is
    // why the ten seconds that follow are missing from the total.
    harness.RestartLevel(0);
    harness.RunSeconds(10);  // between the races: not level time
    harness.StartLevel(0);
    harness.RunSeconds(7);
    harness.WinLevel(0);
    const auto& results = *harness.refs.levelWinInfo;
    EXPECT_EQ(results.LevelStartCount(), 2);
    EXPECT_EQ(results.LevelLoseCount(), 1);
    EXPECT_EQ(results.LevelRestartCount(), 1);
    EXPECT_EQ(results.LevelWinCount(), 1);
    // The duration covers the second race alone, while the total joins both: 4 + 7 = 11.
    EXPECT_EQ(harness.refs.inLevelTime->CurrentLevelDuration(), 7);
    EXPECT_EQ(harness.refs.inLevelTime->TotalInLevelTime(), 11);
    EXPECT_EQ(harness.prefs->GetString(std::string(AnalyticsStorageKeys::LevelWinInfo)),
              "_levelStartCount!2;_levelWinCount!1;_levelLoseCount!1;_levelRestartCount!1;");
}

TEST(TotalPlayedSessionCountProviderTest, TheFirstRunIsTheOnlyOneThatSaysSo) {
    TestSupport::CapturedLog log;
    // One harness serves all three runs, so each new process finds what the one before it stored.
    AnalyticsHarness harness;
    int firstRuns = 0;
    for (int run = 1; run <= 3; ++run) {
        harness.StartProcess();
        // Must come after the process start, which creates the provider, and before the first
        // frame, in which the event is raised.
        harness.refs.playedSessionCount->FirstRunEvent.Subscribe([&] { ++firstRuns; });
        harness.RunFrames(1);
        // Breaks do not count runs.
        harness.Background(600);
        // The ten-minute break is long enough to open a new session, yet the number of runs stays
        // the same.
        EXPECT_EQ(harness.refs.playedSessionCount->SessionsPlayed(), run);
        EXPECT_EQ(harness.refs.playedSessionCount->IsFirstRun(), run == 1);
    }
    EXPECT_EQ(firstRuns, 1);
}

TEST(CalendarDaysVisitedProviderTest, DayRulesAcrossMidnightAndAMonth) {
    struct Start {
        sys_seconds at;
        int days;
        const char* stored;  // the last counted start, as stored
    };
    const sys_days march7 = year{2024} / March / 7;
    // What counts is a change of calendar date, not 24 hours passed: 23:59 to 00:01 adds a day,
    // while 00:01 to 20:00 does not. April 8 follows a stored March 8, so comparing the day of the
    // month alone would miss it. The stored date moves only when a day is counted.
    const Start starts[] = {
        {march7 + 9h + 5min + 3s, 1, "03/07/2024 09:05:03"},                  // the first run counts its day
        {march7 + 23h + 59min, 1, "03/07/2024 09:05:03"},                     // later the same day
        {march7 + 24h + 1min, 2, "03/08/2024 00:01:00"},                      // one minute after midnight
        {march7 + 24h + 20h, 2, "03/08/2024 00:01:00"},                       //
        {sys_days{year{2024} / April / 8} + 1min, 3, "04/08/2024 00:01:00"},  // same day of the next month
        {sys_days{year{2024} / April / 30} + 23h, 4, "04/30/2024 23:00:00"},
        {sys_days{year{2024} / May / 1} + 1h, 5, "05/01/2024 01:00:00"},  // two hours, another month
    };
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    for (const Start& start : starts) {
        // The clock is set before the process starts, because the visit is judged during the start
        // and the first frame.
        harness.utcNow = start.at;
        harness.StartProcess();
        harness.RunFrames(1);
        EXPECT_EQ(harness.refs.calendarDays->DaysVisited(), start.days) << start.stored;
        EXPECT_EQ(harness.prefs->GetString(std::string(AnalyticsStorageKeys::CalendarDaysVisited)),
                  std::string("_lastRunDateStr!") + start.stored + ";_daysVisited!" +
                      std::to_string(start.days) + ";");
    }
    // Covers the very first start too: having no stored date is not an error.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 0);
}

TEST(CalendarDaysVisitedProviderTest, InvariantDateTimeText) {
    // The 999 ms must be dropped, not rounded up, or the text would roll over into the next year.
    const auto moment = sys_days{year{2024} / December / 31} + 23h + 59min + 59s + 999ms;
    EXPECT_EQ(CalendarDaysVisitedProvider::FormatInvariantDateTime(moment), "12/31/2024 23:59:59");
    EXPECT_EQ(CalendarDaysVisitedProvider::ParseInvariantDateTime("12/31/2024 23:59:59"),
              floor<seconds>(moment));
    // Reading is more lenient than writing: single digits and spaces around the text are accepted.
    EXPECT_EQ(CalendarDaysVisitedProvider::ParseInvariantDateTime(" 3/7/2024 9:05:03 "),
              sys_days{year{2024} / March / 7} + 9h + 5min + 3s);
    // Refused are an empty text, another field order, dates and hours that do not exist, a
    // two-digit year, trailing text and a double space in the middle.
    for (const char* bad :
         {"", "2024-03-07 10:00:00", "02/30/2024 10:00:00", "03/07/2024 24:00:00", "03/07/24 10:00:00",
          "03/07/2024 10:00:00 PM", "03/07/2024  10:00:00", "13/01/2024 00:00:00"}) {
        EXPECT_FALSE(CalendarDaysVisitedProvider::ParseInvariantDateTime(bad).has_value()) << bad;
    }
}

TEST(CalendarDaysVisitedProviderTest, AnUnreadableStoredDateIsLoggedAndReplacedByNow) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    const std::string key(AnalyticsStorageKeys::CalendarDaysVisited);
    harness.prefs->SetString(key, "_lastRunDateStr!yesterday;_daysVisited!4;");
    harness.StartProcess();
    harness.RunFrames(1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "'yesterday'"), 1);
    EXPECT_TRUE(log.sink.Contains(key));
    // The date cannot be compared, so today counts as a new day on top of the four stored ones;
    // the count itself is not lost.
    EXPECT_EQ(harness.refs.calendarDays->DaysVisited(), 5);
    EXPECT_EQ(harness.prefs->GetString(key), "_lastRunDateStr!03/07/2024 10:00:00;_daysVisited!5;");
}

}  // namespace
