// Profile: the results text byte for byte, ending a tag that is not running, a tag started twice, and
// the clock that adds a stopwatch to the system time and synchronises again after 10 s.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "kit/tools/Profile.h"
#include "support/CommaLocale.h"
#include "support/TestScene.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Clocks the test moves by hand; the real ones are back afterwards.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Profile::SetClocksForTesting([this] { return system; }, [this] { return steady; });
        Profile::Reset();
    }
    void TearDown() override {
        Profile::SetClocksForTesting(nullptr, nullptr);
        Profile::Reset();
    }
    // Times `tag` over `span` of stopwatch time.
    void Run(const char* tag, std::chrono::nanoseconds span) {
        Profile::StartProfile(tag);
        steady += span;
        Profile::EndProfile(tag);
    }

    Profile::DateTime system = Profile::DateTime(std::chrono::sys_days(std::chrono::year(2026) / 3 / 14));
    Steady::time_point steady = Steady::time_point(5h);
    TestSupport::CapturedLog log;
};

TEST_F(ProfileTest, PrintResultsWritesTheLayoutByteForByte) {
    Run("Physics", 1500us);
    Run("Physics", 2500us);
    Run("Render", 123456789ns);
    Profile::StartProfile("Never ended");  // no call yet: no line
    steady += 1ms;

    Profile::PrintResults();
    const std::string rule(28, '=');
    const std::string expected = rule + "\n\t\t\t\tProfile results:\n" + rule +
                                 "\n"
                                 "Profile Physics took 0.004000000 seconds to complete over 2 iterations, "
                                 "averaging 0.002000000 seconds "
                                 "per call\n"
                                 "Profile Render took 0.123456789 seconds to complete over 1 iteration, "
                                 "averaging 0.123456789 seconds per "
                                 "call\n"
                                 "\n" +
                                 rule + "\n\t\tTotal runtime: 0.128 seconds\n" + rule;
    ASSERT_EQ(log.sink.Lines().size(), 1u);
    EXPECT_EQ(log.sink.Lines()[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(log.sink.Lines()[0].message, expected);
}

TEST_F(ProfileTest, ResultsKeepTheFirstStartOrderAndAPointWhateverTheLocale) {
    KunaiTests::ScopedCommaLocale comma;
    Run("b", 1ms);
    Run("a", 2ms);
    Run("b", 1ms);
    const std::string text = Profile::Results();
    EXPECT_LT(text.find("Profile b took 0.002000000"), text.find("Profile a took 0.002000000"));
    EXPECT_NE(text.find("over 1 iteration,"), std::string::npos);
    EXPECT_EQ(text.find("0,"), std::string::npos);
    EXPECT_NE(text.find("Total runtime: 0.004 seconds"), std::string::npos);
}

TEST_F(ProfileTest, EndingATagThatIsNotRunningLogsTheErrorAndChangesNothing) {
    struct Case {
        const char* name;
        void (*before)();  // what happens to "T" first
        int calls;         // its calls afterwards
    };
    const Case cases[] = {
        {"never started", [] {}, -1},
        {"already ended",
         [] {
             Profile::StartProfile("T");
             Profile::EndProfile("T");
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile::Reset();
        c.before();
        log.sink.Clear();
        steady += 5ms;
        Profile::EndProfile("T");
        ASSERT_EQ(log.sink.Lines().size(), 1u);
        EXPECT_EQ(log.sink.Lines()[0].level, Engine::LogLevel::Error);
        EXPECT_EQ(log.sink.Lines()[0].message,
                  "Can only end profiling for a tag which has already been started (tag was T)");
        const auto& profiles = Profile::Profiles();
        if (c.calls < 0) {
            EXPECT_TRUE(profiles.empty());
        } else {
            ASSERT_EQ(profiles.size(), 1u);
            EXPECT_EQ(profiles[0].second.totalCalls, c.calls);
            EXPECT_EQ(profiles[0].second.totalTime, 0ns);
        }
    }
}

TEST_F(ProfileTest, ATagStartedTwiceCountsOnceFromTheSecondStart) {
    Run("Warm-up", 7ms);
    Profile::StartProfile("Warm-up");
    steady += 30ms;
    Profile::StartProfile("Warm-up");
    steady += 4ms;
    Profile::EndProfile("Warm-up");
    const ProfilePoint& point = Profile::Profiles().at(0).second;
    EXPECT_EQ(point.totalCalls, 2);
    EXPECT_EQ(point.totalTime, 11ms);  // the totals are kept across starts
}

TEST_F(ProfileTest, TheClockIsTheSyncedSystemTimePlusTheStopwatchAndResyncsAfterTenSeconds) {
    const Profile::DateTime synced = Profile::UtcNow();
    EXPECT_EQ(synced, system);
    steady += 3s;
    system += 2500ms;  // the wall clock is read only to decide on a resync
    EXPECT_EQ(Profile::UtcNow(), synced + 3s);
    system = synced + 10s;  // exactly 10 s: not yet idle too long
    EXPECT_EQ(Profile::UtcNow(), synced + 3s);
    system = synced + 11s;
    EXPECT_EQ(Profile::UtcNow(), synced + 11s);
    steady += 1s;
    EXPECT_EQ(Profile::UtcNow(), synced + 12s);

    // Reset restarts the run time and forgets the tags.
    Run("x", 1ms);
    Profile::Reset();
    EXPECT_TRUE(Profile::Profiles().empty());
    EXPECT_EQ(Profile::StartTime(), synced + 12s + 1ms);
}

}  // namespace
