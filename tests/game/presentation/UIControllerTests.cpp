/*
 * Drives the real HUD in a private scene and checks what a player would see and touch: pop-ups,
 * buttons, the tutorial, the haptics toggle, the level label and the progress bars. Each test
 * builds a HudRig, calls the UIController or feeds a tap through the scene's input, runs frames by
 * hand, then reads the state back. Game time moves only when a test runs frames, so delays and
 * animations can be checked at exact points. Preferences must be ready when the rig is built,
 * because the stored haptics setting is already applied when its constructor returns.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/MainPlayerProgressHandler.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/UIController.h"
#include "game/presentation/VibrationManager.h"
#include "support/TestScene.h"

namespace {

using Engine::HapticPattern;

// The real HUD template in a scene of its own, over a preferences store the test prepares.
struct HudRig {
    explicit HudRig(std::unique_ptr<Engine::PrefsStore> store = Engine::PrefsStore::CreateInMemory())
        : prefs(std::move(store)) {
        // The store goes into the scene before BuildHud, since building the HUD reads the haptics
        // setting and writes it back.
        stage.scene.SetPrefs(prefs.get());
        hud = BuildHud(stage.scene, nullptr);
    }

    UIController& Ui() const { return *hud.ui; }
    Engine::Haptics& Haptics() { return stage.scene.GetSystem<Engine::Haptics>(); }
    const Engine::RecordingHapticsBackend& Recorder() { return *Haptics().GetRecorder(); }
    float PlayerBar() const { return hud.playerProgress->GetProgress(); }

    // A finger tap on a HUD element through the engine's input.
    void Tap(const Engine::Component& element) {
        // The centre of the element's rectangle on screen, so a tap follows the layout and needs
        // no fixed coordinates.
        const glm::vec2 point =
            Engine::RectTransform::Ensure(element.GetSceneObject()).GetScreenRect().Center();
        // Press and release get a frame each, so the UI sees the finger down before it sees it
        // lifted.
        stage.scene.GetInput().FeedPress(point);
        stage.RunFrame();
        stage.scene.GetInput().FeedRelease(point);
        stage.RunFrame();
    }

    // Declared before the stage and so destroyed after it: the scene is given only a raw pointer
    // to this store.
    std::unique_ptr<Engine::PrefsStore> prefs;
    TestSupport::TestScene stage;
    HudRefs hud;
};

TEST(Hud, StartsWithPopupsAndTutorialHidden) {
    HudRig rig;
    rig.stage.RunFrame();
    EXPECT_FALSE(rig.Ui().IsLevelUpShown());
    EXPECT_FALSE(rig.Ui().IsGameOverShown());
    EXPECT_FALSE(rig.Ui().IsTutorialShown());
    // The lookup by scene must find the very controller that BuildHud returned.
    ASSERT_EQ(UIController::Instance(rig.stage.scene), rig.hud.ui.Get());

    rig.Ui().ShowTutorial();
    EXPECT_TRUE(rig.Ui().IsTutorialShown());
    rig.Ui().HideTutorial();
    EXPECT_FALSE(rig.Ui().IsTutorialShown());
}

TEST(Hud, TheTutorialLetsTheFirstTouchThroughAndAPopupDoesNot) {
    HudRig rig;
    rig.Ui().ShowTutorial();
    SceneObject* hand = rig.hud.root->FindDescendant("TutorialPanel/Hand");
    ASSERT_NE(hand, nullptr);
    // Only moves the pointer, without a press; the frame that follows lets the UI work out what
    // lies under it.
    rig.stage.scene.GetInput().FeedMove(Engine::RectTransform::Ensure(*hand).GetScreenRect().Center());
    rig.stage.RunFrame();
    EXPECT_FALSE(rig.stage.scene.GetInput().IsPointerOverUI());

    rig.Ui().ShowGameOver();
    // The pointer stays where it was. After 1.6 s, past the 1.5 s delay, the pop-up is up and
    // covers that same point.
    rig.stage.RunSeconds(1.6f);
    EXPECT_TRUE(rig.stage.scene.GetInput().IsPointerOverUI());
}

TEST(Hud, PopupsAppearOnGameTimeOneAndAHalfSecondsLater) {
    struct Case {
        const char* name;
        // Member pointers let one test body run for both pop-ups.
        void (UIController::*show)();
        bool (UIController::*shown)() const;
    };
    const Case cases[] = {
        {"game over", &UIController::ShowGameOver, &UIController::IsGameOverShown},
        {"level up", &UIController::ShowLevelUp, &UIController::IsLevelUpShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        // Some frames pass first, so the delay is shown to count from the call and not from the
        // start of the scene.
        rig.stage.RunFrames(10);
        (rig.Ui().*c.show)();
        // At 60 frames a second the 1.5 s delay is 90 frames: after 89 the pop-up must still be
        // hidden, and the next one shows it.
        rig.stage.RunFrames(89);  // 1.483 s
        EXPECT_FALSE((rig.Ui().*c.shown)());
        rig.stage.RunFrame();  // 1.5 s
        EXPECT_TRUE((rig.Ui().*c.shown)());

        // Game time: a halted clock holds the pop-up back.
        HudRig paused;
        // With a time scale of 0 the frames still run but game time stands still, so even 3 s of
        // them, twice the delay, bring up nothing.
        paused.stage.scene.GetTime().SetTimeScale(0);
        (paused.Ui().*c.show)();
        paused.stage.RunSeconds(3);
        EXPECT_FALSE((paused.Ui().*c.shown)());
    }
}

TEST(Hud, AWinReplacesAShownGameOverPopup) {
    HudRig rig;
    rig.Ui().ShowGameOver();
    rig.stage.RunSeconds(1.6f);
    ASSERT_TRUE(rig.Ui().IsGameOverShown());
    rig.Ui().ShowLevelUp();
    // The win waits out its own 1.5 s delay, so the swap is checked only after another 1.6 s.
    rig.stage.RunSeconds(1.6f);
    EXPECT_FALSE(rig.Ui().IsGameOverShown());
    EXPECT_TRUE(rig.Ui().IsLevelUpShown());
}

TEST(Hud, EachButtonHidesBothPopupsBeforeRaisingItsEvent) {
    struct Case {
        const char* name;
        Ref<Engine::Button> HudRefs::*button;
        Event<> UIController::*event;
        void (UIController::*show)();
        const char* heard;
    };
    const Case cases[] = {
        {"next level", &HudRefs::nextLevelButton, &UIController::NextLevelBtnClickedEvent,
         &UIController::ShowLevelUp, "next"},
        {"replay", &HudRefs::replayButton, &UIController::ReplayBtnClickedEvent, &UIController::ShowGameOver,
         "replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        UIController& ui = rig.Ui();
        std::vector<std::string> heard;
        // Both events are recorded in every case, so a button that raised the wrong one, or both,
        // would show in the list.
        ui.NextLevelBtnClickedEvent.Subscribe([&] { heard.push_back("next"); });
        ui.ReplayBtnClickedEvent.Subscribe([&] { heard.push_back("replay"); });
        // Counts the raises that found a pop-up still up. It stays 0 only if both were hidden
        // before the event reached its subscribers.
        int raisedWhileAPopupShowed = 0;
        (ui.*c.event).Subscribe([&] {
            raisedWhileAPopupShowed += ui.IsLevelUpShown() || ui.IsGameOverShown();
        });

        (ui.*c.show)();
        // The pop-up has to be up before the tap, as a hidden pop-up's button takes none.
        rig.stage.RunSeconds(1.6f);
        rig.Tap(*(rig.hud.*c.button));

        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(raisedWhileAPopupShowed, 0);
        EXPECT_FALSE(ui.IsLevelUpShown());
        EXPECT_FALSE(ui.IsGameOverShown());
    }
}

TEST(Hud, AHiddenPopupsButtonCannotBeTapped) {
    HudRig rig;
    int raised = 0;
    rig.Ui().NextLevelBtnClickedEvent.Subscribe([&] { ++raised; });
    // The tap lands on the button's own rectangle, so it is the hidden pop-up that stops it and
    // not a miss.
    rig.Tap(*rig.hud.nextLevelButton);
    EXPECT_EQ(raised, 0);
}

TEST(Hud, TheStoredHapticsSettingIsAppliedAndWrittenBackAtStart) {
    struct Case {
        const char* name;
        int stored;  // -1: no entry
        bool on;
    };
    const Case cases[] = {{"first run", -1, true}, {"stored on", 1, true}, {"stored off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prefs = Engine::PrefsStore::CreateInMemory();
        // For -1 the key is left out altogether, which must come out as on.
        if (c.stored >= 0) prefs->SetInt("IsVibrationOn", c.stored);
        HudRig rig(std::move(prefs));

        EXPECT_EQ(rig.hud.hapticToggle->IsOn(), c.on);
        EXPECT_EQ(rig.Ui()._hapticOn->IsActiveSelf(), c.on);
        EXPECT_EQ(rig.Ui()._hapticOff->IsActiveSelf(), !c.on);
        EXPECT_EQ(rig.Haptics().IsEnabled(), c.on);
        // Read with a default of -1, so an entry that was never written cannot pass for a stored
        // 0. A first run must therefore have written 1.
        EXPECT_EQ(rig.prefs->GetInt("IsVibrationOn", -1), c.on ? 1 : 0);
        rig.stage.RunFrame();
        EXPECT_EQ(rig.Recorder().Count(), 0) << "restoring the setting plays nothing";
    }
}

TEST(Hud, FlippingTheToggleStoresTheSettingAndPlaysAMediumImpact) {
    // The process id in the name keeps test runs that go on side by side out of each other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kunai_hud_haptics_" + std::to_string(::getpid()) + ".sqlite3");
    std::filesystem::remove(file);
    {
        // The file is new, so haptics start on and the first tap turns them off. The block ends
        // the rig and its store before the file is opened again.
        HudRig rig(Engine::PrefsStore::OpenFile(file.string()));
        rig.Tap(*rig.hud.hapticToggle);
        EXPECT_FALSE(rig.hud.hapticToggle->IsOn());
        EXPECT_FALSE(rig.Ui()._hapticOn->IsActiveSelf());
        EXPECT_TRUE(rig.Ui()._hapticOff->IsActiveSelf());
        EXPECT_FALSE(rig.Haptics().IsEnabled());
        // Switched off first, so the medium impact is asked for but reaches no device.
        EXPECT_EQ(rig.Recorder().Count(), 0);

        // Here the setting is switched on before the impact is asked for, so this one does reach
        // the recorder.
        rig.Tap(*rig.hud.hapticToggle);
        EXPECT_TRUE(rig.Haptics().IsEnabled());
        ASSERT_EQ(rig.Recorder().Count(), 1);
        EXPECT_EQ(rig.Recorder().Played().back().pattern, HapticPattern::MediumImpact);

        rig.Tap(*rig.hud.hapticToggle);  // off again, and the store is never saved by the test
    }
    // Saved on the flip: a fresh store on the same file reads it.
    auto reopened = Engine::PrefsStore::OpenFile(file.string());
    // Three taps from on give off, on, off, so the file must hold 0.
    EXPECT_EQ(reopened->GetInt("IsVibrationOn", -1), 0);
    // Closes the store before its file is deleted.
    reopened.reset();
    std::filesystem::remove(file);
}

TEST(Hud, TheLevelLabelShowsTheDigitsOfTheNumber) {
    HudRig rig;
    const Engine::Text& label = *rig.Ui()._levelText->_levelText;
    // One, two and seven digits: the long number must come out without separators or shortening.
    for (const auto& [number, text] :
         std::vector<std::pair<int, std::string>>{{1, "1"}, {12, "12"}, {1234567, "1234567"}}) {
        rig.Ui().SetLevel(number);
        EXPECT_EQ(label.GetText(), text);
    }
}

TEST(Hud, ProgressIsSetAtOnceAndResetWithAnAnimation) {
    HudRig rig;
    rig.stage.RunFrame();
    rig.Ui().SetLevelProgress(0.6f);
    // No frame has run since the call, so the bar must have jumped to the value by itself.
    EXPECT_FLOAT_EQ(rig.PlayerBar(), 0.6f);

    rig.Ui().ResetLevelProgress();
    // The reset leaves the bar at 0.6 until frames run; it is part of the way down after 0.25 s
    // and at 0 after 0.5 s.
    EXPECT_FLOAT_EQ(rig.PlayerBar(), 0.6f);
    rig.stage.RunSeconds(0.25f);
    EXPECT_GT(rig.PlayerBar(), 0.0f);
    EXPECT_LT(rig.PlayerBar(), 0.6f);
    rig.stage.RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(rig.PlayerBar(), 0.0f);
}

TEST(Hud, TheBotGroupDrivesEveryBarButThePlayers) {
    HudRig rig;
    const auto& bars = rig.hud.botProgress->BotProgressControllers();
    ASSERT_EQ(bars.size(), 4u);
    LevelProgressController* playerBar = rig.hud.playerProgress->CurrentProgressController();
    // If the player's bar were in the bots' group, the group would write over the player's
    // progress.
    for (const auto& bar : bars) EXPECT_NE(bar.Get(), playerBar);
}

}  // namespace
