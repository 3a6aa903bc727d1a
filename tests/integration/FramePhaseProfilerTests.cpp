// The frame phase profiler on a whole autoplayed race: every phase is timed once a frame, the phases
// fit inside the frames, and watching the frames changes nothing about the race.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "game/levels/PlayableCharacter.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"
#include "kit/tools/FramePhaseProfiler.h"
#include "kit/tools/Profile.h"
#include "support/ShippedCatalogue.h"
#include "support/TestScene.h"

namespace {

// What two runs of the same race must agree on. A place of 0 means that no race finished within
// the frame limit, so the test checks for a place above 0 before it trusts the comparison.
struct RaceOutcome {
    int frames = 0;
    int place = 0;
    float seconds = 0;
    glm::vec3 player{0, 0, 0};
};

// Plays one race with the same seeds for the session and the autoplayer each time, so two calls
// differ only in whether the profiler watches the loop.
RaceOutcome PlayOneRace(bool profiled) {
    GameSession::Options options;
    options.seed = 5;
    options.catalogue = TestSupport::ShippedCatalogue();
    GameSession session(std::move(options));
    Autoplayer player(session, Autoplayer::Settings{.seed = 5});
    FramePhaseProfiler profiler;
    if (profiled) session.Loop().SetPhaseObserver(&profiler);
    // The limit is 5400 frames, 90 seconds at 60 frames a second, so a race that never ends fails
    // the test instead of hanging it.
    while (session.Races().empty() && session.FrameCount() < 60 * 90) {
        player.Update();
        session.RunFrame();
    }
    // The profiler is declared after the session and so is destroyed before it; the loop must let
    // go of its address first.
    session.Loop().SetPhaseObserver(nullptr);
    RaceOutcome outcome;
    outcome.frames = session.FrameCount();
    if (!session.Races().empty()) {
        outcome.place = session.Races().front().place;
        outcome.seconds = session.Races().front().seconds;
    }
    if (const PlayableCharacter* character = session.Refs().player.Get())
        outcome.player = character->GetTransform().GetPosition();
    return outcome;
}

TEST(FramePhaseProfilerTest, TimesEveryPhaseOfEveryFrameOfARaceWithoutChangingIt) {
    TestSupport::CapturedLog log;
    const RaceOutcome plain = PlayOneRace(false);
    // The profiles are shared by the whole process, so they are emptied here to count the second
    // run's frames alone.
    Profile::Reset();
    const RaceOutcome profiled = PlayOneRace(true);
    ASSERT_GT(plain.place, 0) << "the race finished";
    EXPECT_EQ(profiled.frames, plain.frames);
    EXPECT_EQ(profiled.place, plain.place);
    EXPECT_EQ(profiled.seconds, plain.seconds);
    EXPECT_EQ(profiled.player, plain.player);

    // The frame and each of its phases, once a frame, the phases inside their frames.
    const auto& profiles = Profile::Profiles();
    ASSERT_EQ(profiles.size(), 1u + Engine::FramePhaseCount);
    EXPECT_EQ(profiles.front().first, FramePhaseProfiler::FrameTag);
    std::chrono::nanoseconds phases{0};
    for (size_t i = 0; i < profiles.size(); ++i) {
        const auto& [tag, point] = profiles[i];
        EXPECT_EQ(point.totalCalls, plain.frames) << tag;
        EXPECT_FALSE(point.running) << tag;
        // Entry 0 is the whole frame, so phase k stands at entry k + 1: entry 1 must carry the
        // name of phase 0.
        if (i > 0) {
            EXPECT_EQ(tag, Engine::FramePhaseName(static_cast<Engine::FramePhase>(i - 1)));
            phases += point.totalTime;
        }
    }
    EXPECT_LE(phases, profiles.front().second.totalTime);
    EXPECT_FALSE(log.sink.Contains("Can only end profiling"));
    Profile::Reset();
}

}  // namespace
