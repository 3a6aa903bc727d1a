/*
 * Tests the standings panel and the score counters: which progress bar carries the leader marker,
 * how bars take their racers' colours, and how counters are found, shown and animated. The group
 * components sit on a panel and work on the bars below it, so a bar's place in the hierarchy is
 * the index that values, markers and palette share. The leader is decided from displayed values on
 * every fifth frame, so those tests set values, run to a check frame and then look. Set-up errors
 * are read from a captured log. The HUD and score tests build their parts through the templates
 * instead of by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/ProgressColorChanger.h"
#include "game/presentation/ProgressFirstPlaceChanger.h"
#include "game/presentation/ProgressGroupColorChanger.h"
#include "game/presentation/ProgressGroupFirstPlaceHandler.h"
#include "game/presentation/ScoreGroupUIController.h"
#include "game/presentation/ScoreUIController.h"
#include "game/presentation/StandingsTemplates.h"
#include "support/TestScene.h"

namespace {

using Engine::Color;

// ---- Leader marker ----

// A panel of bars, each with its leader marker, as the HUD holds them.
class LeaderMarkerTest : public ::testing::Test {
protected:
    // With fewer markers than bars, the last bars go without one, which the mismatch fixture asks
    // for. The parameters hide the members of the same name, hence this-> in the loop.
    explicit LeaderMarkerTest(int bars = 3, int markers = 3) {
        // Fields are filled in after AddComponent, so the components must not set themselves up
        // before this scope closes at the constructor's end. By then bars, indicators and handler
        // are in place.
        Engine::ConstructionScope batch(stage.scene);
        SceneObject& panel = stage.scene.CreateObject("Panel");
        for (int i = 0; i < bars; ++i) {
            SceneObject& object = stage.scene.CreateObject("Bar" + std::to_string(i), &panel);
            auto& bar = object.AddComponent<LevelProgressController>();
            bar._levelSlider = &object.AddComponent<Engine::Slider>();
            this->bars.push_back(&bar);
            if (i >= markers) continue;
            auto& marker = object.AddComponent<ProgressFirstPlaceChanger>();
            marker._firstPlaceIndicator = &stage.scene.CreateObject("First", &object).GetTransform();
            marker._otherPlaceIndicator = &stage.scene.CreateObject("Other", &object).GetTransform();
            this->markers.push_back(&marker);
        }
        handler = &panel.AddComponent<ProgressGroupFirstPlaceHandler>();
    }

    // False skips the slide, so the displayed value is the given one at once. The list must not be
    // longer than bars, as the index is not checked.
    void Show(const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) bars[i]->SetProgress(values[i], false);
    }
    // Runs up to and including the next frame whose counter is a multiple of 5.
    void RunCheckFrame() {
        // With the counter at 7, frames 7, 8 and 9 run here and frame 10 after the loop, leaving
        // 11. A counter already at a multiple runs just that one frame, so a check takes place on
        // each call.
        while (stage.scene.GetTime().FrameCount() % ProgressGroupFirstPlaceHandler::FrameInterval != 0) {
            stage.RunFrame();
        }
        stage.RunFrame();
    }
    // The bar showing the first-place look, -1 for none; every other bar must show the other look.
    int Leader() const {
        int leader = -1;
        // Walks the markers and not the bars: a bar without a marker cannot be reported here, and
        // its lead reads as -1.
        for (size_t i = 0; i < markers.size(); ++i) {
            const bool first = markers[i]->_firstPlaceIndicator->GetSceneObject().IsActiveSelf();
            const bool other = markers[i]->_otherPlaceIndicator->GetSceneObject().IsActiveSelf();
            EXPECT_NE(first, other) << "bar " << i << " shows exactly one look";
            if (first) {
                EXPECT_EQ(leader, -1) << "only one bar leads";
                leader = static_cast<int>(i);
            }
        }
        return leader;
    }

    // Declared before stage, so it is already capturing while the constructor builds the scene,
    // and it is destroyed after the scene.
    TestSupport::CapturedLog log;
    TestSupport::TestScene stage;
    std::vector<LevelProgressController*> bars;
    std::vector<ProgressFirstPlaceChanger*> markers;
    ProgressGroupFirstPlaceHandler* handler = nullptr;
};

TEST_F(LeaderMarkerTest, TheHighestDisplayedBarLeadsAndTiesGoToTheFirstInHierarchyOrder) {
    struct Case {
        std::vector<float> values;
        int leader;
    };
    // The cases run on one fixture and the leader changes each time, 1, 0, 2, 1, so a marker left
    // from the case before would fail. Where two bars share 0.42, the earlier one wins.
    const Case cases[] = {
        {{0.30f, 0.42f, 0.42f}, 1},
        {{0.60f, 0.60f, 0.10f}, 0},
        {{0.10f, 0.20f, 0.90f}, 2},
        {{0.50f, 0.70f, 0.70f}, 1},
    };
    EXPECT_EQ(Leader(), -1) << "every bar starts with the other-place look";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        Show(c.values);
        RunCheckFrame();
        EXPECT_EQ(Leader(), c.leader);
        EXPECT_EQ(handler->CurrentFirstPlaceIndex(), c.leader);
    }
}

TEST_F(LeaderMarkerTest, ALeaderAtOrBelowTheThresholdDoesNotTakeTheMarker) {
    struct Case {
        std::vector<float> values;
        int leader;
    };
    // The order matters: a bar that has taken the marker keeps it through low values, so the two
    // cases expecting no leader come first. The threshold is exclusive: 0.05 does not lead, 0.0501
    // does.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, -1},
        {{0.0f, 0.05f, 0.04f}, -1},
        {{0.0f, 0.0501f, 0.04f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        Show(c.values);
        RunCheckFrame();
        EXPECT_EQ(Leader(), c.leader);
    }
}

TEST_F(LeaderMarkerTest, TheMarkerChangesHandsOnlyOnEveryFifthFrame) {
    Show({0.5f, 0.2f, 0.1f});
    RunCheckFrame();
    ASSERT_EQ(Leader(), 0);

    Show({0.5f, 0.2f, 0.9f});
    // RunCheckFrame leaves the counter one past a multiple of 5, so four frames pass without a
    // check and the fifth makes one. Bar 2 is ahead at 0.9 all that time but must wait.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(stage.scene.GetTime().FrameCount() % 5, 0);
        stage.RunFrame();
        EXPECT_EQ(Leader(), 0) << "frame " << stage.scene.GetTime().FrameCount() - 1;
    }
    ASSERT_EQ(stage.scene.GetTime().FrameCount() % 5, 0);
    stage.RunFrame();
    EXPECT_EQ(Leader(), 2) << "the old leader is back to the other-place look";
}

TEST_F(LeaderMarkerTest, FollowsTheDisplayedValuesWhileBarsSlide) {
    Show({0.0f, 0.3f, 0.0f});
    RunCheckFrame();
    ASSERT_EQ(Leader(), 1);

    // True makes the bar slide, so its target is 0.9 at once while the shown value climbs from 0.
    // Comparing targets would hand the marker over at the very next check; comparing shown values
    // does so once the slide has passed 0.3.
    bars[0]->SetProgress(0.9f, true);
    RunCheckFrame();
    EXPECT_EQ(Leader(), 1) << "bar 0 is still sliding below 0.3";
    stage.RunSeconds(LevelProgressController::SlideDuration);
    RunCheckFrame();
    EXPECT_EQ(Leader(), 0);
}

TEST_F(LeaderMarkerTest, TheLastLeaderKeepsTheMarkerUntilANewRaceBarPassesTheThreshold) {
    Show({0.2f, 0.8f, 0.4f});
    RunCheckFrame();
    ASSERT_EQ(Leader(), 1);

    // The marker outlives the value that earned it. It stays on bar 1 with every bar at 0, and
    // also with bar 0 ahead at 0.04, which is under the threshold of 0.05; it moves when bar 0
    // reaches 0.06.
    for (LevelProgressController* bar : bars) bar->Reset();  // a level load
    RunCheckFrame();
    EXPECT_EQ(Leader(), 1);
    Show({0.04f, 0.0f, 0.03f});
    RunCheckFrame();
    EXPECT_EQ(Leader(), 1);
    Show({0.06f, 0.0f, 0.03f});
    RunCheckFrame();
    EXPECT_EQ(Leader(), 0);
}

// Three bars with markers on the first two, so bar 2 is the one without.
class LeaderMarkerMismatchTest : public LeaderMarkerTest {
protected:
    LeaderMarkerMismatchTest() : LeaderMarkerTest(3, 2) {}
};

TEST_F(LeaderMarkerMismatchTest, AMissingMarkerIsReportedAndItsBarCanStillLead) {
    // The error is already logged when the test body starts, before a check frame has run.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "3 bars but 2 leader markers"), 1);
    Show({0.1f, 0.6f, 0.2f});
    RunCheckFrame();
    ASSERT_EQ(Leader(), 1);
    // Bar 2 takes the lead by index although it has no look to show, and bar 1 still has to give
    // its marker up.
    Show({0.1f, 0.6f, 0.9f});
    RunCheckFrame();
    EXPECT_EQ(handler->CurrentFirstPlaceIndex(), 2);
    EXPECT_EQ(Leader(), -1) << "the bar without a marker leads; no marker shows";
}

// ---- Racer colours ----

struct ColouredBar {
    // Plain pointers to components in the scene; they must not be used after the test's stage is
    // gone.
    ProgressColorChanger* changer;
    Engine::Image *fill, *marker, *secondary;
};

ColouredBar AddColouredBar(Scene& scene, SceneObject& panel, const std::string& name) {
    SceneObject& object = scene.CreateObject(name, &panel);
    auto& changer = object.AddComponent<ProgressColorChanger>();
    auto image = [&](const char* child) {
        auto& result = scene.CreateObject(child, &object).AddComponent<Engine::Image>();
        // White is in neither test's palette, so an untouched image can be told from a painted
        // one.
        result.SetColor(Color::White());
        return &result;
    };
    // Braces evaluate from left to right, so the children are created in the order Fill, Marker,
    // Secondary.
    ColouredBar bar{&changer, image("Fill"), image("Marker"), image("Secondary")};
    changer._progressFillImage = bar.fill;
    changer._progressPositionIndicator = bar.marker;
    changer._progressPositionSecondaryIndicator = bar.secondary;
    return bar;
}

TEST(RacerColours, EachBarTakesItsColourAndThePlayersBarKeepsItsMarkers) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene stage;
    const std::vector<Color> palette{Color::Blue(), Color::Red(), Color::Green()};
    std::vector<ColouredBar> bars;
    {
        Engine::ConstructionScope batch(stage.scene);
        SceneObject& panel = stage.scene.CreateObject("Panel");
        for (int i = 0; i < 3; ++i)
            bars.push_back(AddColouredBar(stage.scene, panel, "Bar" + std::to_string(i)));
        // The palette is assigned after AddComponent and no frame runs before the checks, so it is
        // the closing of this block that lets the changer read it and paint the bars.
        panel.AddComponent<ProgressGroupColorChanger>()._colors = palette;
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        // Bar 0 is the player's: its fill takes palette[0] but both markers stay white. Bars 1 and
        // 2 take their colour on all three images.
        const Color markers = i == 0 ? Color::White() : palette[i];
        EXPECT_EQ(bars[i].fill->GetColor(), palette[i]);
        EXPECT_EQ(bars[i].marker->GetColor(), markers);
        EXPECT_EQ(bars[i].secondary->GetColor(), markers);
    }
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 0);
}

// A short palette costs just the bars beyond its end: bar 1 still turns red, bar 2 stays white,
// and a single error names both counts.
TEST(RacerColours, AShortPaletteIsReportedAndTheBarsWithoutAColourKeepTheirs) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene stage;
    std::vector<ColouredBar> bars;
    {
        Engine::ConstructionScope batch(stage.scene);
        SceneObject& panel = stage.scene.CreateObject("Panel");
        for (int i = 0; i < 3; ++i)
            bars.push_back(AddColouredBar(stage.scene, panel, "Bar" + std::to_string(i)));
        panel.AddComponent<ProgressGroupColorChanger>()._colors = {Color::Blue(), Color::Red()};
    }
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "_colors has 2 entries for 3 bars"), 1);
    EXPECT_EQ(bars[1].fill->GetColor(), Color::Red());
    EXPECT_EQ(bars[2].fill->GetColor(), Color::White());
}

// ---- The HUD's panel dressed by the template ----

TEST(StandingsTemplate, DressesTheHudPanelWithColoursAndALeaderMarker) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene stage;
    const HudSettings looks;
    const HudRefs hud = BuildHud(stage.scene, nullptr, looks);
    const StandingsRefs standings = AddStandings(stage.scene, hud, looks);

    // Index 0 is the player's bar and bot n sits at n + 1, so changers[2] goes with
    // botBarColors[1].
    const auto& changers = standings.colors->ProgressColorChangers();
    ASSERT_EQ(changers.size(), 1 + looks.botBarColors.size());
    ASSERT_EQ(standings.markers.size(), changers.size());
    EXPECT_EQ(changers[0]->_progressFillImage->GetColor(), looks.playerBarColor);
    EXPECT_NE(changers[0]->_progressPositionIndicator->GetColor(), looks.playerBarColor);
    EXPECT_EQ(changers[2]->_progressFillImage->GetColor(), looks.botBarColors[1]);
    EXPECT_EQ(changers[2]->_progressPositionIndicator->GetColor(), looks.botBarColors[1]);

    // Bot 1's bar is the third of the panel.
    hud.botProgress->SetProgress(1, 0.5f, false);
    // A single frame is enough because it is a check frame, one whose counter is a multiple of 5;
    // otherwise the leader would not be decided yet.
    stage.RunFrame();
    EXPECT_EQ(standings.leader->CurrentFirstPlaceIndex(), 2);
    EXPECT_TRUE(standings.markers[2]->_firstPlaceIndicator->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(standings.markers[0]->_firstPlaceIndicator->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 0);
}

// ---- Score labels ----

class ScoreLabelsTest : public ::testing::Test {
protected:
    ScoreLabelsTest() {
        canvas = &stage.scene.CreateObject("HUD");
        // Coin is label 0 and Gem is both 1 and 2; the repeated kind lets the tests tell the first
        // label of a kind from a later one.
        refs = AddScoreLabels(stage.scene, *canvas,
                              {.types = {ScoreType::Coin, ScoreType::Gem, ScoreType::Gem}});
    }
    [[nodiscard]] std::string TextOf(int label) const { return refs.labels[label]->_scoreText->GetText(); }
    // Reads x alone, so the pop's y and z are not checked.
    [[nodiscard]] float ScaleOf(int label) const {
        return refs.labels[label]->_scoreText->GetTransform().GetLocalScale().x;
    }

    TestSupport::TestScene stage;
    SceneObject* canvas = nullptr;
    ScoreLabelRefs refs;
};

TEST_F(ScoreLabelsTest, TheFirstLabelOfAKindIsTheOnlyOneAddressed) {
    ScoreGroupUIController& group = *refs.group;
    ASSERT_EQ(group._scoreUIControllers.size(), 3u);
    // The first match in list order is taken for the text and for the transform alike, so label 2
    // keeps its "0" although it is a Gem too.
    group.SetScoreText(ScoreType::Gem, "12");
    EXPECT_EQ(TextOf(0), "0");
    EXPECT_EQ(TextOf(1), "12");
    EXPECT_EQ(TextOf(2), "0");
    EXPECT_EQ(group.GetScoreTransform(ScoreType::Gem), refs.labels[1]->ImageTransform());
    EXPECT_EQ(group.GetScoreTransform(ScoreType::Coin), refs.labels[0]->ImageTransform());
}

// Nothing in the race feeds a score: a counter shows neither icon nor number until something sets
// it, and then only that one shows.
TEST_F(ScoreLabelsTest, ACounterStaysHiddenUntilItIsSet) {
    // The frame lets start-up work run, so the loop shows that the counters stay hidden and not
    // merely that they begin so.
    stage.RunFrame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(refs.labels[i]->IsShown()) << i;
        EXPECT_FALSE(refs.labels[i]->ImageTransform()->GetSceneObject().IsActiveInHierarchy()) << i;
    }
    refs.group->SetScoreText(ScoreType::Gem, "3");
    EXPECT_TRUE(refs.labels[1]->IsShown());
    EXPECT_TRUE(refs.labels[1]->ImageTransform()->GetSceneObject().IsActiveInHierarchy());
    EXPECT_FALSE(refs.labels[0]->IsShown());
    EXPECT_FALSE(refs.labels[2]->IsShown());
    // Visibility plays no part in the lookup: a hidden counter still gives its transform.
    EXPECT_EQ(refs.group->GetScoreTransform(ScoreType::Coin), refs.labels[0]->ImageTransform())
        << "still the target pickups fly to";
}

// An unmatched kind is no error: the text is dropped and the transform is null, which a caller has
// to check before use.
TEST_F(ScoreLabelsTest, AKindWithoutALabelDoesNothing) {
    refs.group->SetScoreText(ScoreType::Heart, "3");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TextOf(i), "0");
    EXPECT_EQ(refs.group->GetScoreTransform(ScoreType::Heart), nullptr);
}

TEST_F(ScoreLabelsTest, CollectingSkipsInactiveLabelsAndKeepsHierarchyOrder) {
    refs.labels[1]->GetSceneObject().SetActive(false);
    // Collecting again replaces the list instead of adding to it. Labels 0 and 2 remain, and Gem,
    // which found label 1 before, now finds label 2.
    refs.group->CollectScoreUIs();
    ASSERT_EQ(refs.group->_scoreUIControllers.size(), 2u);
    EXPECT_EQ(refs.group->_scoreUIControllers[0].Get(), refs.labels[0].Get());
    EXPECT_EQ(refs.group->GetScoreTransform(ScoreType::Gem), refs.labels[2]->ImageTransform());
}

TEST_F(ScoreLabelsTest, SettingATextPopsItUpAndBackAndARepeatRestartsFromScaleOne) {
    ScoreUIController& label = *refs.labels[0];
    label.SetText("1");
    // The way up and the way back take one PopDuration each, so the scale is at TargetScale after
    // the first and at 1 again after the second.
    stage.RunSeconds(ScoreUIController::PopDuration);
    EXPECT_NEAR(ScaleOf(0), ScoreUIController::TargetScale.x, 0.01f);
    stage.RunSeconds(ScoreUIController::PopDuration);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);

    // The kept tween serves again; a call during a pop starts it over from 1.
    label.SetText("2");
    stage.RunSeconds(0.1f);
    const float midway = ScaleOf(0);
    // Guards the restart check below: unless the scale is clearly over 1 here, finding it at 1
    // afterwards would prove nothing.
    ASSERT_GT(midway, 1.05f);
    label.SetText("3");
    // No frame runs after SetText, so the call itself must put the scale back; otherwise the new
    // pop would begin from the size already reached.
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);
    stage.RunSeconds(ScoreUIController::PopDuration);
    EXPECT_NEAR(ScaleOf(0), ScoreUIController::TargetScale.x, 0.01f);
    // The extra 0.05 seconds is a margin for the way back, as the exact comparison with 1 needs
    // the pop to be finished.
    stage.RunSeconds(ScoreUIController::PopDuration + 0.05f);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);
    EXPECT_EQ(TextOf(0), "3");
}

}  // namespace
