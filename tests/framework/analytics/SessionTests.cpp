// Session starts and ends from the app's notifications, the stored session record and placement history,
// and stored texts of theirs that do not read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/EventDistributionProvider.h"
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"
#include "framework/analytics/providers/SessionDataProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;
using OsprelGames::ApplicationSessionEventProvider;
using OsprelGames::Analytics::AnalyticsStorageKeys;

// A pause and a loss of focus often come together and in either order, so the provider must turn
// the pair into a single end and a single start. The flag of a start tells whether the old session
// continues (true) or a new one begins (false).
TEST(ApplicationSessionEventProviderTest, NotificationsBecomeOneCleanSequenceOfSessions) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;  // pause, resume, focus-, focus+, quit, or "wait N" seconds
        std::vector<std::string> expected;
    };
    // The limit is 180 s, itself already too long. Where the first notification decides, the pause
    // comes 200 s before the return and the focus loss only 100 s, so measuring from the latter
    // would wrongly continue the session.
    const Case cases[] = {
        {"first frame opens a session", {}, {"start false"}},
        {"a pair closes once; back after 60 s continues",
         {"pause", "focus-", "wait 60", "focus+", "resume"},
         {"start false", "end", "start true"}},
        {"back after 600 s is a new session",
         {"focus-", "pause", "wait 600", "resume", "focus+"},
         {"start false", "end", "start false"}},
        {"just under the limit continues",
         {"pause", "wait 179.9", "resume"},
         {"start false", "end", "start true"}},
        {"the limit itself does not", {"pause", "wait 180", "resume"}, {"start false", "end", "start false"}},
        {"the first notification of a pair decides",
         {"pause", "wait 100", "focus-", "wait 100", "focus+", "resume"},
         {"start false", "end", "start false"}},
        {"returns without a break do nothing", {"resume", "focus+"}, {"start false"}},
        {"quitting ends the session once", {"quit", "quit"}, {"start false", "end"}},
    };
    for (const Case& c : cases) {
        TestSupport::TestScene test;
        // The provider reads this variable through the clock set below, so a "wait" step moves
        // time on without any real waiting.
        double now = 5;
        std::vector<std::string> events;
        test.scene.Instantiate(
            [&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                auto& object = scene.CreateObject("Session", parent);
                auto& provider = object.AddComponent<ApplicationSessionEventProvider>();
                provider.SetRealtimeClock([&now] { return now; });
                // Subscribed while the scene is being built, because the first start is raised in
                // the first frame and would otherwise be missed.
                provider.SessionStartEvent.Subscribe([&](bool wasPaused) {
                    events.push_back(std::string("start ") + (wasPaused ? "true" : "false"));
                });
                provider.SessionEndEvent.Subscribe([&] { events.push_back("end"); });
                return object;
            });
        test.RunFrame();
        // No frame runs between the steps, so the expected events must come straight from the
        // notifications.
        for (const std::string& step : c.steps) {
            if (step == "pause") test.scene.NotifyApplicationPause(true);
            if (step == "resume") test.scene.NotifyApplicationPause(false);
            if (step == "focus-") test.scene.NotifyApplicationFocus(false);
            if (step == "focus+") test.scene.NotifyApplicationFocus(true);
            if (step == "quit") test.scene.NotifyApplicationQuit();
            // The text after the five characters of "wait " is the number of seconds: "wait 179.9"
            // adds 179.9.
            if (step.rfind("wait ", 0) == 0) now += std::stod(step.substr(5));
        }
        EXPECT_EQ(events, c.expected) << c.what;
    }
}

TEST(SessionDataProviderTest, StoresTheRecordAtSessionEndAndConsumesItAtTheNextStart) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    harness.StartProcess();
    harness.RunFrames(1);
    harness.Monetize("fs");
    // A video closed without a reward: it adds an impression but no completion, so the stored
    // record has no key for completions at all.
    harness.Monetize("rv-noreward");
    harness.RunSeconds(2);
    // Ends the session, which is what writes the record to the preferences.
    harness.Quit();
    const std::string key(AnalyticsStorageKeys::SessionData);
    EXPECT_EQ(
        harness.prefs->GetString(key),
        "_sessionDataJson!"
        R"({"_ints":{"_keys":["InterstitialCount","RvImpressionCount","SessionDuration"],"_values":[1,1,2]},)"
        R"("_floats":{"_keys":["SessionPlaytime"],"_values":[0.0]},"_bools":{"_keys":[],"_values":[]},)"
        R"("_strings":{"_keys":[],"_values":[]}};)");
    // The rewarded video closed without reward counted its impression only.
    EXPECT_EQ(harness.refs.sessionData->SessionData().GetInt("RvCompletedCount"), 0);

    harness.StartProcess();
    harness.RunFrames(1);
    // Emptied as soon as it has been taken over, so a further start would not find the same
    // session again.
    EXPECT_EQ(harness.prefs->GetString(key), "_sessionDataJson!;");
    // The new process counts from zero.
    EXPECT_EQ(harness.refs.sessionData->SessionData().GetInt("InterstitialCount"), 0);
}

TEST(SessionDataProviderTest, UnreadableStoredRecordsAreLoggedAndDroppedAndTheRunGoesOn) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    const std::string sessionKey(AnalyticsStorageKeys::SessionData);
    const std::string distributionKey(AnalyticsStorageKeys::EventDistribution);
    // Both texts are well-formed JSON with the wrong content: a key list without its values here,
    // a number in place of a name below. They must be stored before the process starts, as that is
    // when they are read.
    harness.prefs->SetString(sessionKey, R"(_sessionDataJson!{"_ints":{"_keys":["a"]}};)");
    harness.prefs->SetString(distributionKey, R"(_distributionInfoJson!{"_placements":[1]};)");
    harness.StartProcess();
    harness.RunFrames(1);

    // The run looks like any first run: no event is sent for the sessions the unreadable records
    // stood for.
    EXPECT_EQ(harness.service.TakeLines(),
              (std::vector<std::string>{"initialize", R"(event FirstRun {"Cohort":0})"}));
    // One error for each record, each naming its storage key and the reason.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.sink.Contains("'" + sessionKey + "' cannot be read ('_ints' has 1 keys but 0 values)"));
    EXPECT_TRUE(
        log.sink.Contains("'" + distributionKey + "' cannot be read ('_placements[0]' is not a string)"));
    // The unreadable texts are removed, so the next start does not report them again.
    EXPECT_EQ(harness.prefs->GetString(sessionKey), "_sessionDataJson!;");
    EXPECT_EQ(harness.prefs->GetString(distributionKey), "_distributionInfoJson!;");

    // The session goes on as on any first run.
    harness.StartLevel(0);
    harness.Quit();
    // Only this run's placement is there; nothing of the unreadable history was carried over.
    EXPECT_EQ(harness.refs.eventDistribution->DistributionInfoJson(), R"({"_placements":["LvlSrt"]})");
}

TEST(EventDistributionProviderTest, TheWindowKeepsTheLastPlacementsAndSendsTheEntryEventOnce) {
    struct Case {
        int window;
        std::vector<const char*> placements;
        std::vector<std::string> history;
        int entryEvents;
    };
    // The entry event goes out when the history first fills the window, so with a window of 3 the
    // third placement sends it. The fourth pushes out the oldest and sends nothing more. A window
    // of 0 or less keeps no history and sends no event.
    const Case cases[] = {
        {3, {"LvlSrt", "LvlCpl", "LvlSrt"}, {"LvlSrt", "LvlCpl", "LvlSrt"}, 1},
        {3, {"LvlSrt", "LvlCpl", "LvlSrt", "LvlFl"}, {"LvlCpl", "LvlSrt", "LvlFl"}, 1},
        {3, {"LvlSrt", "Fs"}, {"LvlSrt", "Fs"}, 0},
        {1, {"Rv", "Fs"}, {"Fs"}, 1},
        {0, {"LvlSrt", "LvlCpl"}, {}, 0},
        {-2, {"LvlSrt"}, {}, 0},
    };
    for (const Case& c : cases) {
        TestSupport::CapturedLog log;
        AnalyticsHarness harness;
        harness.StartProcess();
        // Set between process start and first frame, before any placement is added.
        harness.refs.eventDistribution->_maxPlacementsCount = c.window;
        int entries = 0;
        harness.refs.eventDistribution->EntryEvent.Subscribe([&](const auto&) { ++entries; });
        harness.RunFrames(1);
        for (const char* placement : c.placements) harness.refs.eventDistribution->AddPlacement(placement);
        EXPECT_EQ(harness.refs.eventDistribution->CurrentDistributionInfo().Placements(), c.history)
            << c.window;
        EXPECT_EQ(entries, c.entryEvents) << c.window;
    }
}

TEST(EventDistributionProviderTest, AShortBreakKeepsTheHistoryAndTheEntryState) {
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
    harness.StartProcess();
    harness.RunFrames(1);
    auto& distribution = *harness.refs.eventDistribution;
    int entries = 0;
    int exits = 0;
    distribution.EntryEvent.Subscribe([&](const auto&) { ++entries; });
    distribution.ExitEvent.Subscribe([&](const auto&) { ++exits; });
    // Fills the window of three, which sends the one entry event expected further down.
    for (const char* placement : {"LvlSrt", "LvlCpl", "LvlSrt"}) distribution.AddPlacement(placement);
    harness.Background(30);
    // The history was stored when the app left and, as 30 s is below the session limit, taken back
    // on return. Leaving the text in place would let the same history be used twice.
    EXPECT_EQ(distribution.DistributionInfoJson(), "") << "the stored history was taken back";
    distribution.AddPlacement("Fs");
    // "Fs" pushed out the oldest of the three entries from before the break, so the history was
    // continued and not begun anew.
    EXPECT_EQ(distribution.CurrentDistributionInfo().Placements(),
              (std::vector<std::string>{"LvlCpl", "LvlSrt", "Fs"}));
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);

    // A real break reports the history once and starts afresh, armed again.
    harness.Background(300);
    // 300 s is past the limit, so the old session is over. The short break before it must not have
    // added an exit.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(distribution.CurrentDistributionInfo().Count(), 0);
    // Equal placements count one by one, so three of the same fill the window and send the second
    // entry event.
    for (const char* placement : {"Rv", "Rv", "Rv"}) distribution.AddPlacement(placement);
    EXPECT_EQ(entries, 2);
}

}  // namespace
