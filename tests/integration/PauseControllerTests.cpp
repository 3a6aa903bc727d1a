// Pausing the race when the application goes away, through the real scene: focus lost or a
// minimise stops time and shows the overlay; coming back does not resume, a press does, and that
// press neither throws nor starts a race; the notifications still reach every other component.
#include "tests/integration/RaceTestFixture.h"

#include "game/presentation/PauseController.h"

namespace RaceTest {
namespace {

// Counts the application notifications, as any other component would get them.
class NotificationProbe final : public Engine::Component {
public:
    int pauses = 0, focusChanges = 0;

protected:
    void OnApplicationPause(bool) override { ++pauses; }
    void OnApplicationFocus(bool) override { ++focusChanges; }
};

class PauseTest : public RaceTestBase {
protected:
    [[nodiscard]] PauseController& Pauser() const { return *Refs().hud.pause; }
    [[nodiscard]] bool OverlayShown() const { return Pauser()._overlay->IsActiveSelf(); }
};

TEST_F(PauseTest, GoingAwayStopsTheRaceAndOnlyAPressBringsItBack) {
    struct Case {
        const char* name;
        void (*away)(Scene&);
        void (*back)(Scene&);
    };
    const Case cases[] = {
        {"focus lost", [](Scene& s) { s.NotifyApplicationFocus(false); },
         [](Scene& s) { s.NotifyApplicationFocus(true); }},
        {"minimised", [](Scene& s) { s.NotifyApplicationPause(true); },
         [](Scene& s) { s.NotifyApplicationPause(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(MakeLevel(0, 200, {{0, 19}}));
        auto& probe = GetScene().CreateObject("Probe").AddComponent<NotificationProbe>();
        StartRaceWithTap(OnScreen(glm::vec3(0, 0, 5)));
        RunSeconds(1);
        ASSERT_FALSE(OverlayShown());

        c.away(GetScene());
        session->RunFrame();
        const glm::vec3 stoppedAt = PlayerPosition();
        const double gameTime = Now();
        RunSeconds(2);
        c.back(GetScene());
        RunSeconds(1);
        EXPECT_TRUE(Pauser().IsPaused());
        EXPECT_TRUE(OverlayShown());
        EXPECT_EQ(PlayerPosition(), stoppedAt) << "time stopped";
        EXPECT_EQ(Now(), gameTime);
        EXPECT_EQ(probe.pauses + probe.focusChanges, 2) << "the notifications still reach everyone";

        // The resuming press: the race goes on, the press throws nothing.
        TapAndRun(OnScreen(*Walls().front()));
        EXPECT_FALSE(Pauser().IsPaused());
        EXPECT_FALSE(OverlayShown());
        RunSeconds(0.5f);
        EXPECT_FALSE(Refs().playerParts.thrower->IsThrowing());
        EXPECT_GT(PlayerPosition().z, stoppedAt.z + 1) << "running again";
        // The next press is the game's.
        TapAndRun(OnScreen(*Walls().front()));
        EXPECT_EQ(Refs().playerParts.control->AimedWall(), Walls().front());
    }
}

TEST_F(PauseTest, TheResumingPressDoesNotStartTheRace) {
    Start(MakeLevel(0, 200, {}));
    session->RunFrames(GameManager::StartFrameThreshold + 5);
    GetScene().NotifyApplicationFocus(false);
    session->RunFrame();
    // Pressed and held past the resume: still waiting for a touch of its own.
    session->Finger().Press(session->FrameCount(), {270, 300});
    session->RunFrames(30);
    EXPECT_FALSE(Pauser().IsPaused());
    EXPECT_FALSE(Refs().gameManager->IsGameStarted());
    session->Finger().Release(session->FrameCount());
    session->RunFrame();
    session->Finger().Tap(session->FrameCount(), {270, 300});
    session->RunFrames(2);
    EXPECT_TRUE(Refs().gameManager->IsGameStarted());
}

}  // namespace
}  // namespace RaceTest
