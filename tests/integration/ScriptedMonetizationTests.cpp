// Scripted ads and purchases: the --monetize text, and the simulated operations reaching the
// analytics on their frames inside an autoplayed race.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "game/levels/GameManager.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"
#include "game/scene/ScriptedMonetization.h"
#include "support/ShippedCatalogue.h"
#include "support/TestScene.h"

namespace {

using TestSupport::ShippedCatalogue;

// Every step ends in a space, the last one too, so two steps read "200:fs 400:iap " and an empty
// script reads "".
std::string Describe(const ScriptedMonetization& script) {
    std::string text;
    for (const ScriptedMonetization::Step& step : script.Steps()) {
        text += std::to_string(step.frame) + ":" + step.command + " ";
    }
    return text;
}

TEST(ScriptedMonetizationTest, ReadsStepsSortedByFrameKeepingAFramesOrder) {
    struct Case {
        const char* text;
        const char* steps;
    };
    // Empty text is a valid script without steps. Spaces around a step and a trailing comma are
    // dropped. The two steps of frame 3 keep the order they were written in, though sorting moves
    // them ahead of frame 9 and behind frame 0.
    const Case cases[] = {
        {"", ""},
        {"200:fs,400:iap", "200:fs 400:iap "},
        {"9:iap-fail,3:rv,3:rv-noreward,0:fs", "0:fs 3:rv 3:rv-noreward 9:iap-fail "},
        {" 5:rv , 7:iap", "5:rv 7:iap "},
        {"200:fs,", "200:fs "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto script = ScriptedMonetization::Parse(c.text, error);
        ASSERT_TRUE(script) << error;
        EXPECT_EQ(Describe(*script), c.steps);
    }
}

TEST(ScriptedMonetizationTest, RejectsMalformedStepsAndUnknownCommands) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The frame must be a number right up to the colon, so 12abc fails as a whole. Commands match
    // by case and with their spaces: " iap" after the colon is unknown, though spaces before a
    // frame are accepted. A leading comma leaves an empty first step, which is refused, unlike a
    // trailing one.
    const Case cases[] = {
        {"200:bogus", "unknown command 'bogus'"},        {"200:fs,400:FS", "unknown command 'FS'"},
        {"200:fs,400: iap", "unknown command ' iap'"},   {"fs", "'fs' is not FRAME:COMMAND"},
        {"-1:fs", "'-1:fs' is not FRAME:COMMAND"},       {"x:fs", "'x:fs' is not FRAME:COMMAND"},
        {"12abc:fs", "'12abc:fs' is not FRAME:COMMAND"}, {"200:", "'200:' is not FRAME:COMMAND"},
        {",200:fs", "'' is not FRAME:COMMAND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ScriptedMonetization::Parse(c.text, error));
        EXPECT_NE(error.find("--monetize: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScriptedMonetizationTest, EachStepReachesTheAnalyticsOnItsFrameDuringARace) {
    TestSupport::CapturedLog log;
    std::ostringstream terminal;
    GameSession::Options options;
    options.catalogue = ShippedCatalogue();
    // The options take only a pointer to the stream, so the stream is declared before the session
    // and outlives it.
    options.analytics.printTo = &terminal;
    GameSession session(std::move(options));
    Autoplayer player(session, Autoplayer::Settings{.seed = 5});
    std::string error;
    // Written out of frame order on purpose of the sort, with rv ahead of fs on frame 120 for the
    // order check at the end.
    auto script = ScriptedMonetization::Parse("400:iap,120:rv,120:fs,600:iap-fail", error);
    ASSERT_TRUE(script) << error;

    const auto& ads = *session.Analytics().adUsage;
    const auto& iap = *session.Analytics().iapUsage;
    struct Seen {
        int fs, rv;
        float spent;
    };
    std::vector<std::pair<int, Seen>> seen;
    for (int frame = 0; frame < 700; ++frame) {
        // Runs ahead of RunFrame, while FrameCount still gives the number of the frame about to
        // run, so a step for frame 120 shows in the sample taken after loop pass 120.
        script->Run(session.Analytics(), session.FrameCount());
        player.Update();
        session.RunFrame();
        // The samples sit on both sides of frames 120 and 400, and the last comes well after the
        // failed purchase of frame 600.
        if (frame == 119 || frame == 120 || frame == 399 || frame == 400 || frame == 699) {
            seen.push_back({frame, {ads.TotalFSImpression(), ads.TotalRVImpression(), iap.TotalIAPSpent()}});
        }
    }
    EXPECT_TRUE(script->IsDone());
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].second.fs + seen[0].second.rv, 0) << "nothing before frame 120";
    EXPECT_EQ(seen[1].second.fs, 1);
    EXPECT_EQ(seen[1].second.rv, 1);
    EXPECT_EQ(seen[2].second.spent, 0.0f) << "the purchase waits for frame 400";
    EXPECT_GT(seen[3].second.spent, 0.0f);
    EXPECT_EQ(seen[4].second.spent, seen[3].second.spent) << "a failed purchase spends nothing";

    // The race went on around them: the autoplayer started it.
    EXPECT_TRUE(session.Refs().gameManager->IsGameStarted() || !session.Races().empty());
    // One frame's steps keep their order: the rewarded video is shown before the interstitial.
    const std::string events = terminal.str();
    const size_t rv = events.find("RVShown");
    const size_t fs = events.find("FSShown");
    // npos is the largest size_t, so without these checks a missing FSShown would still pass the
    // order comparison.
    ASSERT_NE(rv, std::string::npos);
    ASSERT_NE(fs, std::string::npos);
    EXPECT_LT(rv, fs);
    // The failed purchase adds no money but is still reported, with this flag.
    EXPECT_NE(events.find("\"IsPurchased\":false"), std::string::npos);
}

}  // namespace
