// The providers' stored totals come from a file anyone can edit: amounts that are not a number,
// infinite or negative, and negative counts, start again from 0 with a warning; a count at the top of
// an int stays there instead of wrapping.
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/analytics/providers/LevelWinInfoProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;
using OsprelGames::Analytics::AnalyticsStorageKeys;

// The table spells this value out as 2147483647 in its stored texts, so the two agree only where
// int has 32 bits.
constexpr int Top = std::numeric_limits<int>::max();

// One row of the table: what is stored before the run, what the run does and what must come of it.
// Totals are read as double so that whole and fractional ones share a type; a 32-bit int fits
// exactly, so they can be compared for equality.
struct StoredCase {
    const char* name;
    std::string_view key;
    const char* stored;
    // What the run does after its first frame.
    std::function<void(AnalyticsHarness&)> play;
    // The total the provider holds afterwards.
    std::function<double(const AnalyticsHarness&)> total;
    double expected;
    // The stored field named in a warning, or nullptr when the value is kept.
    const char* warnedField;
};

// GoogleTest finds this by its name and argument type and shows the case's name instead of the raw
// bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

// For totals that the start of the process changes by itself, such as runs and days, or that
// should simply stay as loaded.
const auto Nothing = [](AnalyticsHarness&) {};
// Adds two seconds of level time and one win, so a total that started again from 0 reads 2 or 1.
const auto OneRaceOfTwoSeconds = [](AnalyticsHarness& h) {
    h.StartLevel(0);
    h.RunSeconds(2);
    h.WinLevel(0);
};

// A value that is replaced shows in the result: a stored -3 wins plus one win must give 1, not -2.
// A huge but finite time is kept without a warning and is limited only when read as an int. The
// stored date of the days case lies before the harness's own, so a new day is due and the count
// has to stay at the top.
const StoredCase kCases[] = {
    {"PlayTimeNaN", AnalyticsStorageKeys::InGameTime, "_totalInGameTime!NaN;",
     [](AnalyticsHarness& h) { h.RunSeconds(1); },
     [](const AnalyticsHarness& h) { return h.refs.inGameTime->TotalInGameTime(); }, 1, "_totalInGameTime"},
    {"PlayTimeHuge", AnalyticsStorageKeys::InGameTime, "_totalInGameTime!1E+300;", Nothing,
     [](const AnalyticsHarness& h) { return h.refs.inGameTime->TotalInGameTime(); }, Top, nullptr},
    {"LevelTimeMinusInfinity", AnalyticsStorageKeys::InLevelTime, "_totalInLevelTime!-Infinity;",
     OneRaceOfTwoSeconds, [](const AnalyticsHarness& h) { return h.refs.inLevelTime->TotalInLevelTime(); }, 2,
     "_totalInLevelTime"},
    {"LevelTimeNegative", AnalyticsStorageKeys::InLevelTime, "_totalInLevelTime!-30;", OneRaceOfTwoSeconds,
     [](const AnalyticsHarness& h) { return h.refs.inLevelTime->TotalInLevelTime(); }, 2,
     "_totalInLevelTime"},
    {"PurchasesNaN", AnalyticsStorageKeys::IAPUsage, "_totalIAPSpent!NaN;", Nothing,
     [](const AnalyticsHarness& h) { return h.refs.iapUsage->TotalIAPSpent(); }, 0, "_totalIAPSpent"},
    {"StartsAtTheTop", AnalyticsStorageKeys::LevelWinInfo, "_levelStartCount!2147483647;",
     [](AnalyticsHarness& h) { h.StartLevel(0); },
     [](const AnalyticsHarness& h) { return h.refs.levelWinInfo->LevelStartCount(); }, Top, nullptr},
    {"WinsNegative", AnalyticsStorageKeys::LevelWinInfo, "_levelWinCount!-3;", OneRaceOfTwoSeconds,
     [](const AnalyticsHarness& h) { return h.refs.levelWinInfo->LevelWinCount(); }, 1, "_levelWinCount"},
    {"RunsAtTheTop", AnalyticsStorageKeys::PlayedSessionCount, "_playedSessionsCount!2147483647;", Nothing,
     [](const AnalyticsHarness& h) { return h.refs.playedSessionCount->SessionsPlayed(); }, Top, nullptr},
    {"DaysAtTheTop", AnalyticsStorageKeys::CalendarDaysVisited,
     "_lastRunDateStr!03/01/2024 10:00:00;_daysVisited!2147483647;", Nothing,
     [](const AnalyticsHarness& h) { return h.refs.calendarDays->DaysVisited(); }, Top, nullptr},
    {"AdsAtTheTop", AnalyticsStorageKeys::AdUsage, "_totalFSImpression!2147483647;",
     [](AnalyticsHarness& h) { h.Monetize("fs"); },
     [](const AnalyticsHarness& h) { return h.refs.adUsage->TotalFSImpression(); }, Top, nullptr},
    {"RewardsNegative", AnalyticsStorageKeys::AdUsage, "_totalRVCompleted!-1;",
     [](AnalyticsHarness& h) {
         // A video watched to its reward. Counting on from the stored -1 would give 0, so the
         // expected 1 shows that the count was reset first.
         h.Monetize("rv");
         h.RunSeconds(5);
     },
     [](const AnalyticsHarness& h) { return h.refs.adUsage->TotalRVCompleted(); }, 1, "_totalRVCompleted"},
};

class StoredTotalsTest : public ::testing::TestWithParam<StoredCase> {};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Providers, StoredTotalsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoredTotalsTest, ANonsenseTotalStartsAgainAndNoneWraps) {
    const StoredCase& c = GetParam();
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    // Must be stored before the process starts; the providers load their totals from it.
    harness.prefs->SetString(std::string(c.key), c.stored);
    harness.StartProcess();
    harness.RunFrames(1);
    c.play(harness);
    EXPECT_EQ(c.total(harness), c.expected);
    if (c.warnedField) {
        // Exactly one warning names the field, so a total that is reset must not be reported again
        // while the run goes on.
        EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, c.warnedField), 1);
    } else {
        // A value that is kept must cause no warning at all, from this provider or another.
        EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning), 0);
    }
    // What is saved again reads back as a number.
    harness.Quit();
    // Read after quitting, when the session's end has had its chance to save.
    const std::string saved = harness.prefs->GetString(std::string(c.key));
    EXPECT_EQ(saved.find("NaN"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Infinity"), std::string::npos) << saved;
    // A value follows its name after "!", so "!-" would mean that a negative number was saved, as
    // in "_levelWinCount!-3;".
    EXPECT_EQ(saved.find("!-"), std::string::npos) << saved;
}

}  // namespace
