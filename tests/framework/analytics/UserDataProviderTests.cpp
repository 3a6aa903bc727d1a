// The user data batches: the 2 s cooldown, the 3 s resend, the order within a batch, what sends nothing,
// and a destroyed provider.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/UserDataProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;
using OsprelGames::Analytics::UserDataProvider;
using Lines = std::vector<std::string>;

// Checks when waiting user data goes out as a batch and what the batch holds. Tests move the
// harness clock, add values directly or through wins, ads and purchases, and then take the lines
// that the harness's service noted. Since taking them also empties the record, several tests call
// UserLines once just to discard the opening batch, sent about 3 s after the start. The running
// times matter: each is chosen to land inside or outside the 2 s cooldown or to pass a resend.
class UserDataProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.StartProcess();
        harness.RunFrames(1);
    }
    // Only the user data lines noted since the last call.
    Lines UserLines() {
        Lines user;
        for (std::string& line : harness.service.TakeLines()) {
            // rfind from position 0 matches only at the start of the line, and substr(5) cuts the
            // five characters of the prefix: "user I 4" becomes "I 4". Other lines are dropped and
            // cannot be taken again.
            if (line.rfind("user ", 0) == 0) user.push_back(line.substr(5));
        }
        return user;
    }
    void Add(const auto& key, const auto& value) {
        // AddUserData is static and is given no scene, so the scene has to be active for the call
        // to reach its provider.
        Engine::ActiveSceneScope active(*harness.scene);
        UserDataProvider::AddUserData(key, value);
    }

    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
};

TEST_F(UserDataProviderTest, NothingGoesOutInTheFirstTwoSeconds) {
    harness.RunSeconds(1);
    Add("Early", 7);
    // Now at 2.5 s: the cooldown has ended, but its end alone sends nothing.
    harness.RunSeconds(1.5);
    EXPECT_EQ(UserLines(), Lines{});
    // The first resend after the cooldown, about 3 s after creation, carries everything so far.
    harness.RunSeconds(1);
    EXPECT_EQ(UserLines(),
              (Lines{"UniqueDays 1", "TotalSessionCount 1", "Cohort 0", "Early 7", "TotalInGameTime 3"}));
}

TEST_F(UserDataProviderTest, ABurstWithinTheCooldownWaitsForTheResendWithItsLatestValues) {
    // The opening batch left at about 3 s, so at 5.5 s the cooldown is over and the next change
    // can go out immediately.
    harness.RunSeconds(5.5);
    UserLines();
    harness.WinLevel(0);  // more than 2 s after the last batch: at once
    EXPECT_EQ(UserLines(), (Lines{"CurrentLevel 2", "TotalInLevelTime 0", "TotalInGameTime 5"}));
    harness.RunSeconds(1);
    // Only 1 s after the last batch, so both wins wait. The second replaces the waiting
    // CurrentLevel 3 with 4, and one line goes out.
    harness.WinLevel(1);
    harness.WinLevel(2);
    EXPECT_EQ(UserLines(), Lines{});
    harness.RunSeconds(3);
    EXPECT_EQ(UserLines(), (Lines{"CurrentLevel 4", "TotalInLevelTime 0", "TotalInGameTime 9"}));
}

TEST_F(UserDataProviderTest, ABatchSendsIntsThenFloatsBoolsAndStrings) {
    harness.RunSeconds(3.5);
    UserLines();
    // Added in the reverse of the expected order, so the batch can only come out right if it is
    // grouped by type.
    Add("S", "text");
    Add("B", true);
    Add("F", 0.5f);
    Add("I", 3);
    Add("I", 4);
    harness.RunSeconds(3);
    EXPECT_EQ(UserLines(), (Lines{"I 4", "TotalInGameTime 6", "F 0.5", "B true", R"(S "text")"}));
}

TEST_F(UserDataProviderTest, ADirectDispatchWithNothingWaitingSendsTheAppTimeAloneAndTheTimerNothing) {
    harness.RunSeconds(3.5);
    UserLines();
    harness.RunSeconds(2.5);
    {
        Engine::ActiveSceneScope active(*harness.scene);
        harness.refs.userData->DispatchUserDataUpdatedEvent();
    }
    EXPECT_EQ(UserLines(), (Lines{"TotalInGameTime 6"}));
    // Long enough for several resends. The in-game time alone is no reason for the timer to send.
    harness.RunSeconds(10);
    EXPECT_EQ(UserLines(), Lines{});
}

TEST_F(UserDataProviderTest, AFailedPurchaseAndAnUnrewardedVideoCloseChangeNothing) {
    harness.RunSeconds(3.5);
    harness.Monetize("iap-fail");
    harness.Monetize("rv-noreward");
    harness.RunSeconds(0.5);
    UserLines();
    harness.RunSeconds(1);  // the video closes
    // These getters give zero or empty text when nothing is waiting. The batch below has no line
    // for the three names either, so they were not queued as zeros.
    EXPECT_EQ(harness.refs.userData->PendingParameters().GetInt("RVCompleted"), 0);
    EXPECT_EQ(harness.refs.userData->PendingParameters().GetFloat("TotalIAPSpent"), 0.0f);
    EXPECT_EQ(harness.refs.userData->PendingParameters().GetString("Currency"), "");
    harness.RunSeconds(3);
    EXPECT_EQ(UserLines(), (Lines{"RVImpression 1", "TotalInGameTime 6"}));
}

TEST_F(UserDataProviderTest, ADestroyedProviderIsNeverCalledAgain) {
    harness.RunSeconds(1.5);
    // Still inside the first cooldown, so the provider is destroyed with a value waiting. That
    // value is lost, not sent on the way out.
    Add("Waiting", 1);
    harness.scene->Destroy(*harness.refs.userData);
    harness.RunFrames(1);
    // The reference itself tests false once its component is destroyed.
    ASSERT_FALSE(harness.refs.userData);
    // Its timer, the calendar and the ads would all have reached it.
    harness.RunSeconds(10);
    {
        Engine::ActiveSceneScope active(*harness.scene);
        harness.refs.calendarDays->UniqueDaysUpdatedEvent.Raise();
    }
    harness.Monetize("fs");
    harness.WinLevel(0);
    EXPECT_EQ(UserLines(), Lines{});
    Add("Late", 2);
    EXPECT_EQ(
        log.sink.Count(Engine::LogLevel::Warning, "no UserDataProvider in the scene; 'Late' is dropped"), 1);
}

TEST(UserDataProviderStartTest, DestroyedBeforeFollowingTheLevelResults) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    harness.StartProcess();
    harness.RunFrames(1);
    harness.scene->Destroy(*harness.refs.userData);
    // Gives a delayed subscription the time to happen, so that the counts below would show it.
    harness.RunSeconds(1);
    harness.WinLevel(0);
    harness.LoseLevel(1);
    EXPECT_EQ(harness.refs.levelEvents->LevelUpEvent.SubscriberCount(), 1) << "the session data's only";
    EXPECT_EQ(harness.refs.levelEvents->LevelFailedEvent.SubscriberCount(), 0);
}

}  // namespace
