// The window run drives the game through the session's own frame step: with every frame 1/60 s
// long (unpaced), a race in the window, pop-up continuation included, is the race the headless run
// plays for the same seed and finger. Rendered through SDL's offscreen driver when there is no
// display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/WindowRun.h"
#include "game/levels/PlayableCharacter.h"
#include "game/scene/GameSession.h"
#include "support/TestScene.h"

namespace {

constexpr int Frames = 800;

GameSession::Options RaceOptions() {
    LevelSpec level;
    level.name = "Short";
    level.file = "short.json";
    level.botCount = 1;
    level.finishZ = 25;
    LevelWallSpec wall;
    wall.size = {4, 3, 0.6f};
    wall.position = {0, 0, 12};
    level.walls.push_back(wall);

    GameSession::Options options;
    options.seed = 7;
    options.catalogue.levels = {level};
    options.catalogue.fixedLevelIndex = 0;
    options.autoContinue = true;
    return options;
}

// A finger held from the first frame a race may start: it aims and throws, and starts every race
// again once the pop-up has been answered.
void HoldFinger(GameSession& session) {
    session.Finger().Press(31, {270, 420});
}

struct Outcome {
    std::vector<RaceResult> races;
    glm::vec3 player{0};
};

Outcome Headless() {
    GameSession session(RaceOptions());
    HoldFinger(session);
    session.RunFrames(Frames);
    return {session.Races(), session.Refs().player->GetTransform().GetPosition()};
}

TEST(WindowRunTest, TheWindowPlaysTheHeadlessRaceFrameForFramePopupContinuationIncluded) {
    TestSupport::CapturedLog log;
    const Outcome headless = Headless();
    ASSERT_GE(headless.races.size(), 2u) << "the scene must finish a race and continue after its pop-up";

    // Two software-GL threads are plenty for a 540 x 960 frame on a shared machine.
    setenv("LP_NUM_THREADS", "2", 0);
    GameSession session(RaceOptions());
    HoldFinger(session);
    WindowRunOptions options;
    options.frames = Frames;
    options.unpaced = true;
    options.offscreenWithoutDisplay = true;
    const int exitCode = RunWindowed(session, options);
    if (exitCode != 0 && session.FrameCount() == 0) GTEST_SKIP() << "no window could be opened here";
    ASSERT_EQ(exitCode, 0);

    ASSERT_EQ(session.Races().size(), headless.races.size());
    for (size_t i = 0; i < headless.races.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(session.Races()[i].levelNumber, headless.races[i].levelNumber);
        EXPECT_EQ(session.Races()[i].place, headless.races[i].place);
        EXPECT_EQ(session.Races()[i].seconds, headless.races[i].seconds);
    }
    EXPECT_EQ(session.Refs().player->GetTransform().GetPosition(), headless.player);
}

}  // namespace
