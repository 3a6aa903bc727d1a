// The analytics object as the game wires it, driven through a scripted run of races, ads, purchases and
// breaks over two app processes: every event, parameter, user data value and progression call in order.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/AnalyticsLogListener.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "framework/analytics/providers/LevelWinInfoProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;

// Plays scripted game sessions against the analytics object and compares every call the recording
// service receives with exact text. A step pairs an action on the harness with the lines it must
// produce, and RunScript empties the recorder after each one, so a line that comes a step early or
// late fails. Steps are not independent: each continues from the time, counters and stored data
// left by those before it. Starting a second process swaps the scene but keeps the store, which is
// how carried-over values are checked. The last test bypasses the harness and reads the printed
// output instead.
struct Step {
    const char* what;
    std::function<void(AnalyticsHarness&)> act;
    std::vector<std::string> expected;
};

// The frame time is 0.1 s, so app and level time grow by exactly one second every ten frames.
const std::vector<Step>& FirstRunScript() {
    // Changing the length of one step shifts the times expected in all later ones. App time runs
    // 0.1 + 3.5 = 3.6 s (reported as 3), then 16.1 after the win, 21.1 after the loss, 25.6 after
    // three ads of 1.5 s and 29.6 after the 4 s wait. The breaks of 60 s and 600 s add nothing, so
    // the session event still says 29. Level time is 12 s and then 17 s, and stands still from the
    // loss until the next level start.
    static const std::vector<Step> steps = {
        {"first frame of the very first run",
         [](AnalyticsHarness& h) { h.RunFrames(1); },
         {"initialize", R"(event FirstRun {"Cohort":0})"}},
        // Nothing goes out in the first 2 s; the first-frame values leave with the 3 s resend.
        {"3.5 s later",
         [](AnalyticsHarness& h) { h.RunSeconds(3.5); },
         {"user UniqueDays 1", "user TotalSessionCount 1", "user Cohort 0", "user TotalInGameTime 3"}},
        {"level index 0 starts",
         [](AnalyticsHarness& h) { h.StartLevel(0); },
         {R"(event Level_Start {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":3,"CurrentLevel":1})",
          "progression start Level_0"}},
        {"won after 12.5 s",
         [](AnalyticsHarness& h) { h.RunSeconds(12.5), h.WinLevel(0); },
         {"user CurrentLevel 2", "user TotalInLevelTime 12", "user TotalInGameTime 16",
          R"(event Level_Compete {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":16,"Duration":12,"CurrentLevel":1})",
          "progression complete Level_0"}},
        // The third placement completes the window: the entry event follows the level event.
        {"level index 1 starts",
         [](AnalyticsHarness& h) { h.StartLevel(1); },
         {R"(event Level_Start {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":16,"CurrentLevel":2})",
          "progression start Level_1",
          R"(event EED {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":16,"Last":"LvlSrt","PreLast":"LvlCpl",)"
          R"("PrePreLast":"LvlSrt","Concat2":"LvlCpl,LvlSrt","Concat3":"LvlSrt,LvlCpl,LvlSrt"})"}},
        {"lost after 5 s",
         [](AnalyticsHarness& h) { h.RunSeconds(5), h.LoseLevel(1); },
         {"user TotalInLevelTime 17", "user TotalInGameTime 21",
          R"(event Level_Fail {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":21,"Duration":5,"CurrentLevel":2})",
          "progression fail Level_1"}},
        {"replay", [](AnalyticsHarness& h) { h.RestartLevel(1); }, {}},
        // Within the cooldown of the failure: "FSImpression" waits.
        {"interstitial shown",
         [](AnalyticsHarness& h) { h.Monetize("fs"); },
         {R"(event FSShown {"Cohort":0,"Revenue":0.0,"Placement":"DebugFS","Currency":"Debug"})"}},
        {"interstitial closed a second later",
         [](AnalyticsHarness& h) { h.RunSeconds(1.5); },
         {R"(event FSClosed {"Cohort":0,"Revenue":0.0,"Placement":"DebugFS","Currency":"Debug"})"}},
        {"rewarded video closed without reward",
         [](AnalyticsHarness& h) { h.Monetize("rv-noreward"), h.RunSeconds(1.5); },
         {R"(event RVShown {"Cohort":0,"Revenue":0.0,"Placement":"DebugRV","Currency":"Debug"})"}},
        // The cooldown is over: the waiting impression goes out with the new one.
        {"rewarded video closed with reward",
         [](AnalyticsHarness& h) { h.Monetize("rv"), h.RunSeconds(1.5); },
         {R"(event RVShown {"Cohort":0,"Revenue":0.0,"Placement":"DebugRV","Currency":"Debug"})",
          "user FSImpression 1", "user RVImpression 2", "user TotalInGameTime 24",
          R"(event RVCompleted {"Cohort":0,"Revenue":0.0,"Placement":"DebugRV","Currency":"Debug"})"}},
        {"purchase cancelled",
         [](AnalyticsHarness& h) { h.Monetize("iap-fail"); },
         {R"(event IAP {"Cohort":0,"Price":2.99,"IsPurchased":false,"Name":"NoAds","Currency":"USD",)"
          R"("FailReason":"UserCancelled","Placement":"TestPlacement"})"}},
        {"purchase made",
         [](AnalyticsHarness& h) { h.Monetize("iap"); },
         {R"(event IAP {"Cohort":0,"Price":2.99,"IsPurchased":true,"Name":"NoAds","Currency":"USD",)"
          R"("FailReason":"","Placement":"TestPlacement"})"}},
        // One batch: ints, then floats, then strings.
        {"the next resend",
         [](AnalyticsHarness& h) { h.RunSeconds(4); },
         {"user RVCompleted 1", "user TotalInGameTime 27", "user TotalIAPSpent 2.99",
          R"(user Currency "USD")"}},
        {"a 60 s break continues the session", [](AnalyticsHarness& h) { h.Background(60); }, {}},
        {"a 600 s break opens a new one",
         [](AnalyticsHarness& h) { h.Background(600); },
         {R"(event Session {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":29,"LevelsCompleted":1,)"
          R"("InterstitialCount":1,"RvImpressionCount":2,"RvCompletedCount":1,)"
          R"("SessionDuration":29,"SessionPlaytime":17.0})",
          R"(event XED {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":29,"Last":"Rv","PreLast":"Rv",)"
          R"("PrePreLast":"Fs","Concat2":"Rv,Rv","Concat3":"Fs,Rv,Rv"})"}},
        {"level index 1 starts again",
         [](AnalyticsHarness& h) { h.StartLevel(1), h.RunSeconds(2); },
         {R"(event Level_Start {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":29,"CurrentLevel":2})",
          "progression start Level_1"}},
        {"quit", [](AnalyticsHarness& h) { h.Quit(); }, {}},
    };
    return steps;
}

// Plays the steps in order on one harness, so the state carries over from step to step and from
// one call to the next.
void RunScript(AnalyticsHarness& harness, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        step.act(harness);
        // Taking the lines also clears them, so each step sees only its own. A mismatch is
        // reported with the step's name and the script goes on, which means that one wrong line
        // early on can bring further failures after it.
        EXPECT_EQ(harness.service.TakeLines(), step.expected) << "step: " << step.what;
    }
}

TEST(AnalyticsFlowTest, ScriptedRacesAdsPurchasesAndBreaksOverTwoRuns) {
    // Declared before the harness so that it outlives it. The single capture spans both processes,
    // and the error and warning counts at the end therefore cover the whole test.
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    harness.StartProcess();
    RunScript(harness, FirstRunScript());
    // Levels 0, 1 and 1 again make three starts. The replay counts as a restart only and adds no
    // start.
    EXPECT_EQ(harness.refs.levelWinInfo->LevelStartCount(), 3);
    EXPECT_EQ(harness.refs.levelWinInfo->LevelWinCount(), 1);
    EXPECT_EQ(harness.refs.levelWinInfo->LevelLoseCount(), 1);
    EXPECT_EQ(harness.refs.levelWinInfo->LevelRestartCount(), 1);

    // The second process reports the first one's last session and placements, and counts the run; the
    // same UTC day adds no calendar day. App time and the purchase total come back from the store.
    harness.StartProcess();
    // The times continue the first script: 29 + 2 = 31 s of app time and 17 + 2 = 19 s of level
    // time, both from the level started after the long break. That start is also the only
    // placement since the last report, so the two older slots read "None". The user values that
    // follow show 31 + 3 = 34 at the 3 s resend.
    RunScript(
        harness,
        {
            {"first frame of the second run",
             [](AnalyticsHarness& h) { h.RunFrames(1); },
             {"initialize",
              R"(event Session {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":31,"LevelsCompleted":1,)"
              R"("InterstitialCount":1,"RvImpressionCount":2,"RvCompletedCount":1,)"
              R"("SessionDuration":31,"SessionPlaytime":19.0})",
              R"(event XED {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":31,"Last":"LvlSrt","PreLast":"None",)"
              R"("PrePreLast":"None","Concat2":"None,LvlSrt","Concat3":"None,None,LvlSrt"})"}},
            {"3.5 s later",
             [](AnalyticsHarness& h) { h.RunSeconds(3.5); },
             {"user TotalSessionCount 2", "user Cohort 0", "user TotalInGameTime 34"}},
        });
    EXPECT_FALSE(harness.refs.playedSessionCount->IsFirstRun());
    // Only the completed purchase counts; the cancelled one, with the same price, adds nothing to
    // the total.
    EXPECT_FLOAT_EQ(harness.refs.iapUsage->TotalIAPSpent(), 2.99f);
    // No level starts in the second process, so the three starts must have come back from the
    // store.
    EXPECT_EQ(harness.refs.levelWinInfo->LevelStartCount(), 3);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning), 0);
}

TEST(AnalyticsFlowTest, ProcessKilledInTheBackgroundReportsAtTheNextLaunch) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    harness.StartProcess();
    harness.RunFrames(1);
    harness.StartLevel(0);
    harness.RunSeconds(3);
    // The last notification the first process gets, so the report at the next launch can rest only
    // on what has been stored by then.
    harness.scene->NotifyApplicationPause(true);
    // Killed: no quit notification, nothing more is saved.
    harness.StartProcess();
    // Throws away the first process's lines. Restart resets only the client's initialized flag, so
    // they would otherwise mix with those of the new launch.
    harness.service.TakeLines();
    harness.RunFrames(1);
    const std::vector<std::string> lines = harness.service.TakeLines();
    // Stops the test on a wrong count, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 3u);
    // 0.1 + 3 = 3.1 s gives a duration of 3, and the level ran for 3 s of it. Counters that
    // nothing touched, such as those for ads and completed levels, are left out rather than sent
    // as 0.
    EXPECT_EQ(lines[1],
              R"(event Session {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":3,"SessionDuration":3,)"
              R"("SessionPlaytime":3.0})");
    // The level start is the only placement, so it fills "Last" and the older slots read "None".
    // The joined texts run from oldest to newest.
    EXPECT_EQ(
        lines[2],
        R"(event XED {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":3,"Last":"LvlSrt","PreLast":"None",)"
        R"("PrePreLast":"None","Concat2":"None,LvlSrt","Concat3":"None,None,LvlSrt"})");
}

TEST(AnalyticsFlowTest, ThePrintingListenerShowsEventsAndUserDataOnTheTerminal) {
    TestSupport::CapturedLog log;
    std::ostringstream terminal;
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    OsprelGames::Analytics::AnalyticsOptions options;
    // Only the printing target is set. With no service given, the output has no "initialize" or
    // "progression" lines.
    options.printTo = &terminal;
    const auto refs = OsprelGames::Analytics::BuildAnalytics(scene, nullptr, options);
    // 35 frames of 0.1 s make 3.5 s, enough to pass the 3 s resend that sends the user values
    // expected below.
    loop.RunFrames(35, 0.1f);
    {
        // Raised between frames, so the scene has to be made active by hand, as the harness does
        // for its own events. The braces end that before the output is compared.
        Engine::ActiveSceneScope active(scene);
        refs.levelEvents->LevelStartEvent.Raise(0);
    }
    EXPECT_EQ(terminal.str(),
              "analytics: FirstRun {\"Cohort\":0}\n"
              "analytics: user UniqueDays 1\n"
              "analytics: user TotalSessionCount 1\n"
              "analytics: user Cohort 0\n"
              "analytics: user TotalInGameTime 3\n"
              "analytics: Level_Start "
              "{\"Cohort\":0,\"CurrentMoney\":0,\"TotalInGameTime\":3,\"CurrentLevel\":1}\n");
    // Without a service the progression listener says so once.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, "no analytics service"), 1);
}

}  // namespace
