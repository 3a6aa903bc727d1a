// The analytics providers' stored states (counters, play times, purchase totals, the last visit's
// date, session data and the placement history): the input is stored under every provider's key, the
// analytics start over that store as at the game's start and play a level, an ad and a purchase.
// Bad state must be reported and replaced, never crash; no count or time may go below zero.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/analytics/AnalyticsScene.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/analytics/providers/LevelWinInfoProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"

namespace Analytics = OsprelGames::Analytics;
using Keys = Analytics::AnalyticsStorageKeys;

namespace {

// Runs twice per input: after the first frames, where a total below zero can only come from the
// stored text or the start, and again after play, where the events and the long pause have been
// added on top.
void CheckTotals(const Analytics::AnalyticsRefs& refs) {
    const int counts[] = {refs.inGameTime->TotalInGameTime(),        refs.inLevelTime->TotalInLevelTime(),
                          refs.levelWinInfo->LevelStartCount(),      refs.levelWinInfo->LevelWinCount(),
                          refs.levelWinInfo->LevelLoseCount(),       refs.levelWinInfo->LevelRestartCount(),
                          refs.playedSessionCount->SessionsPlayed(), refs.calendarDays->DaysVisited(),
                          refs.adUsage->TotalFSImpression(),         refs.adUsage->TotalRVImpression(),
                          refs.adUsage->TotalRVCompleted()};
    for (const int count : counts) {
        if (count < 0) FuzzSupport::Broken("no count or time below zero");
    }
    // Written as a negated >= so that NaN is reported too: NaN >= 0 is false, while a plain < 0
    // test would let it through.
    if (!(refs.iapUsage->TotalIAPSpent() >= 0))
        FuzzSupport::Broken("a purchase total is a number of 0 or more");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    const std::string text(FuzzSupport::Text(data, size));
    (void)Analytics::CalendarDaysVisitedProvider::ParseInvariantDateTime(text);

    auto prefs = Engine::PrefsStore::CreateInMemory();
    // The same text goes under each key, so one input meets all the state readers at once, and the
    // ones whose format it does not fit must cope with it.
    for (const std::string_view key :
         {Keys::SessionData, Keys::EventDistribution, Keys::AdUsage, Keys::IAPUsage, Keys::InGameTime,
          Keys::InLevelTime, Keys::LevelWinInfo, Keys::PlayedSessionCount, Keys::CalendarDaysVisited}) {
        prefs->SetString(key, text);
    }
    // Declared after the store, so it is destroyed first and the raw pointer it is given never
    // outlives the store.
    Engine::Scene scene;
    scene.SetPrefs(prefs.get());
    Engine::FrameLoop loop(scene);
    Analytics::AnalyticsOptions options;
    // A fixed clock makes an input replay the same on any day. 474000 hours is exactly 19750 days,
    // so the time is a midnight.
    options.utcClock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(474000)); };
    const Analytics::AnalyticsRefs refs = Analytics::BuildAnalytics(scene, nullptr, options);
    loop.RunFrames(2, 0.1f);
    CheckTotals(refs);
    {
        // The events are raised between frames, outside the loop, so the scene is made active by
        // hand for just this block.
        Engine::ActiveSceneScope active(scene);
        refs.levelEvents->LevelStartEvent.Raise(0);
    }
    // Three frames of 0.1 s put about 0.3 s between the level's start and its completion.
    loop.RunFrames(3, 0.1f);
    {
        Engine::ActiveSceneScope active(scene);
        refs.levelEvents->LevelUpEvent.Raise(1);
        refs.levelEvents->LevelCompletedEvent.Raise(0);
        Analytics::RunDebugMonetizationCommand(refs, "fs");
        Analytics::RunDebugMonetizationCommand(refs, "iap");
    }
    loop.RunFrames(2, 0.1f);
    scene.NotifyApplicationPause(true);
    // One frame of 400 s falls between the pause and the resume, against 0.1 s elsewhere, so the
    // time counters meet a large step while paused.
    loop.RunFrame(400.0f);
    scene.NotifyApplicationPause(false);
    loop.RunFrames(2, 0.1f);
    CheckTotals(refs);
    // Quit comes last, while the scene and store are still alive for whatever its handlers do.
    scene.NotifyApplicationQuit();
    return 0;
}
