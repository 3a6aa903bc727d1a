// The race played with the keyboard or a game controller alone, through the scripted input file: the
// aim marker's resting place and moves, presses that start the race, throw and win it, the pop-ups'
// buttons and the HUD's toggles, and the marker handing over to the mouse.
#include "game/scene/KeyControls.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Toggle.h"
#include "game/characters/AimMarker.h"
#include "game/presentation/UIController.h"
#include "game/presentation/VibrationManager.h"
#include "tests/integration/RaceTestFixture.h"

namespace RaceTest {
namespace {

// Steps of an input file, parsed as --input reads one.
Engine::ScriptedInput Script(const std::string& text) {
    std::string error;
    std::optional<Engine::ScriptedInput> script = Engine::ScriptedInput::Parse(text, "keys.txt", error);
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : Engine::ScriptedInput{};
}

// A press every third of a second from the first frame a race may start, `count` times.
std::string Presses(const char* step, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(40 + 20 * i) + " " + step + "\n";
    return text;
}

class KeyControlsTest : public RaceTestBase {
protected:
    AimMarker& Aim() const { return *Refs().aim; }
    // A race of walls in the middle lane against one bot.
    void StartWallRace() {
        // The first wall in the middle lane just within the throw range, then one every 12 m.
        const float first = Tuning{}.playerThrowDistance - 2;
        std::vector<glm::vec2> walls;
        for (int i = 0; i < 8; ++i) walls.push_back({0, first + 12.0f * static_cast<float>(i)});
        Start(MakeLevel(1, 110, walls));
    }
    // Runs the scripted frames until the player's race ends; its place, or 0.
    int RacePlace(int maxFrames = 60 * 60) {
        int place = 0;
        Level().OnPlayerReachFinishEvent.Subscribe([&](int p) { place = p; });
        RunUntil([&] { return place != 0; }, maxFrames);
        return place;
    }
};

TEST_F(KeyControlsTest, ARaceIsWonWithKeysOnlyAndEnterPressesTheNextLevelButton) {
    StartWallRace();
    int throws = 0;
    PlayerParts().anim->ShootEvent.Subscribe([&] { ++throws; });
    session->Finger() = Script(Presses("keytap Space", 150));
    ASSERT_EQ(RacePlace(), 1);
    EXPECT_GE(throws, 4) << "the keys threw the kunai at the walls ahead";
    EXPECT_TRUE(Aim().IsShown());

    // The level-up pop-up's button answers Enter (a press when it shows, no touch anywhere).
    ASSERT_TRUE(RunUntil([&] { return Refs().ui->IsLevelUpShown(); }, 300));
    session->Finger().KeyTap(session->FrameCount(), Engine::Key::Enter);
    session->RunFrames(2);
    EXPECT_FALSE(Refs().ui->IsLevelUpShown());
    EXPECT_EQ(GetScene().GetPrefs().GetInt("CurrentLevel", 0), 1);
    EXPECT_TRUE(Refs().ui->IsTutorialShown()) << "the next level waits for its first press";
}

TEST_F(KeyControlsTest, TheControllerPlaysTheSameRaceWithItsAButtonAndStick) {
    StartWallRace();
    // A nudge of the stick first: the marker shows and comes back to the lane before the presses.
    session->Finger() = Script("35 stick 0.6 0\n38 stick 0 0\n" + Presses("buttontap A", 150));
    ASSERT_EQ(RacePlace(), 1);
    EXPECT_TRUE(Aim().IsShown());
    ASSERT_TRUE(RunUntil([&] { return Refs().ui->IsLevelUpShown(); }, 300));
    session->Finger().ButtonTap(session->FrameCount(), Engine::ControllerButton::A);
    session->RunFrames(2);
    EXPECT_EQ(GetScene().GetPrefs().GetInt("CurrentLevel", 0), 1);
}

TEST_F(KeyControlsTest, TheMarkerRestsOnTheLaneAheadMovesWithinTheTrackAndRangeAndGlidesBack) {
    StartWallRace();
    const float rest = Tuning{}.aimRestDistance;
    const auto offset = [&] { return Aim().WorldPoint() - PlayerPosition(); };
    EXPECT_NEAR(offset().x, 0, 1e-4f);
    EXPECT_NEAR(offset().z, rest, 1e-4f);

    struct Case {
        const char* name;
        const char* script;
        int frames;
        // The marker relative to the player: x, and z ahead.
        float x, z;
    };
    const float edge = 6.0f - 0.5f;  // the track's half width less the ring's margin
    const float reach = PlayerParts().control->ThrowDistance();
    const Case cases[] = {
        {"right arrow held: to the track's edge, no further", "0 keydown Right\n", 120, edge, rest},
        {"left stick full left", "0 stick -1 0\n", 120, -edge, rest},
        {"up arrow held: out to the throw range", "0 keydown Up\n", 120, 0, reach},
        {"down held: the nearest it comes", "0 keydown Down\n", 120, 0, 3},
        {"d-pad up a moment: a little further, and kept a moment", "0 buttondown DPadUp\n6 buttonup DPadUp\n",
         20, 0, rest + 16.0f * 6.0f / 60.0f},
        {"let go for long: back on the lane ahead", "0 keydown Right\n30 keyup Right\n", 240, 0, rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aim().ResetAim();
        Engine::ScriptedInput script = Script(c.script);
        // Steps are written from frame 0: move them to now, and let every key go afterwards.
        Engine::ScriptedInput shifted;
        const int now = session->FrameCount();
        for (const auto& step : script.Steps()) {
            switch (step.action) {
                case Engine::ScriptedInput::Action::KeyDown:
                    shifted.KeyDown(now + step.frame, step.key);
                    break;
                case Engine::ScriptedInput::Action::KeyUp:
                    shifted.KeyUp(now + step.frame, step.key);
                    break;
                case Engine::ScriptedInput::Action::ButtonDown:
                    shifted.ButtonDown(now + step.frame, step.button);
                    break;
                case Engine::ScriptedInput::Action::ButtonUp:
                    shifted.ButtonUp(now + step.frame, step.button);
                    break;
                default:
                    shifted.Stick(now + step.frame, step.position);
            }
        }
        session->Finger() = std::move(shifted);
        session->RunFrames(c.frames);
        EXPECT_NEAR(offset().x, c.x, 0.05f);
        EXPECT_NEAR(offset().z, c.z, 0.05f);
        for (Engine::Key key : {Engine::Key::Right, Engine::Key::Up, Engine::Key::Down})
            GetScene().GetInput().FeedKeyUp(key);
        GetScene().GetInput().FeedStick({0, 0});
        session->RunFrame();
    }
    EXPECT_FALSE(Refs().gameManager->IsGameStarted()) << "aiming alone never starts the race";
}

TEST_F(KeyControlsTest, TheRingTurnsWhenAPressThereWouldFindAWall) {
    StartWallRace();
    const Engine::SpriteRenderer& ring = *Aim().GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    EXPECT_FALSE(ring.IsEnabled()) << "no key used yet: a mouse player sees no ring";
    // The first wall stands in the middle lane just within the throw range.
    session->Finger().KeyDown(session->FrameCount(), Engine::Key::Left);
    session->RunFrames(90);
    EXPECT_TRUE(ring.IsEnabled());
    EXPECT_FALSE(Aim().HasTarget()) << "at the track's left edge nothing stands ahead";
    EXPECT_EQ(ring.GetColor(), Aim()._idleColor);
    session->Finger().KeyUp(session->FrameCount(), Engine::Key::Left);
    session->RunFrame();
    Aim().ResetAim();
    session->RunFrame();
    EXPECT_TRUE(Aim().HasTarget()) << "the wall ahead in the lane";
    EXPECT_EQ(ring.GetColor(), Aim()._targetColor);
}

TEST_F(KeyControlsTest, TogglesAnswerKeysAndButtonsAndThePopupsToo) {
    StartWallRace();
    Engine::Toggle& haptics = *Refs().hud.hapticToggle;
    Engine::Toggle& sound = *Refs().hud.soundToggle;
    ASSERT_TRUE(haptics.IsOn() && sound.IsOn());
    struct Case {
        const char* script;
        bool hapticsOn, soundOn;
    };
    const Case cases[] = {
        {"keytap H", false, true},
        {"buttontap X", true, true},
        {"keytap O", true, false},
        {"buttontap Y", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        session->Finger() = Script(std::to_string(session->FrameCount()) + " " + c.script + "\n");
        session->RunFrames(2);
        EXPECT_EQ(haptics.IsOn(), c.hapticsOn);
        EXPECT_EQ(sound.IsOn(), c.soundOn);
    }
    EXPECT_EQ(GetScene().GetPrefs().GetInt(std::string(VibrationManager::IsVibrationOn), -1), 1);
    EXPECT_FALSE(Refs().gameManager->IsGameStarted()) << "the toggles' keys are not the finger";

    // A lost race: Space presses the game-over pop-up's replay button.
    Start(MakeLevel(1, 30, {}));
    GameSession::Teleport(*Refs().bots.front(), {3, 0, 25});
    session->Finger() = Script("40 keytap Space\n");
    ASSERT_NE(RacePlace(), 1);
    ASSERT_TRUE(RunUntil([&] { return Refs().ui->IsGameOverShown(); }, 300));
    int replays = 0;
    Refs().ui->ReplayBtnClickedEvent.Subscribe([&] { ++replays; });
    session->Finger().KeyTap(session->FrameCount(), Engine::Key::Space);
    session->RunFrames(2);
    EXPECT_EQ(replays, 1);
    EXPECT_FALSE(Refs().ui->IsGameOverShown());
    EXPECT_FALSE(Refs().gameManager->IsGameStarted()) << "the press that replays does not start the race";
}

TEST_F(KeyControlsTest, TheMouseTakesOverFromTheKeysAndKeysWaitForAHeldMouse) {
    StartWallRace();
    session->Finger() = Script("10 keytap Right\n");
    session->RunFrames(15);
    EXPECT_TRUE(Aim().IsShown());
    session->Finger().Press(session->FrameCount(), {270, 300});
    session->RunFrame();
    EXPECT_FALSE(Aim().IsShown()) << "the mouse pressed: the ring goes";
    // While the mouse holds the finger, Space neither presses again nor lets go of it.
    session->Finger().KeyTap(session->FrameCount(), Engine::Key::Space);
    session->RunFrames(3);
    EXPECT_TRUE(GetScene().GetInput().GetPointer());
    EXPECT_FALSE(Refs().keyControls->IsPressing());
}

}  // namespace
}  // namespace RaceTest
