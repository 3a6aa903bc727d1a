/*
 * Drives the game's progress displays through a test scene and reads back what they show: the
 * slider race bar, the two components that route values to race bars, and the linear and radial
 * gauges with their fever look. A test typically sets a value, runs the scene for some seconds or
 * frames, then checks slider values, the arc angle, colours or scales. The gauges come from rig
 * structs that wire every part inside an Instantiate callback. Many waits end just before or after
 * a delay or tween does, so a changed duration in a display means new numbers here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"
#include "game/presentation/InGameRadialAbstractProgressBar.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/MainPlayerProgressHandler.h"
#include "support/TestScene.h"

namespace {

using OsprelGames::InGameLinearAbstractProgressBar;
using OsprelGames::InGameRadialAbstractProgressBar;

// Puts the bar and its slider on one object. The slider is assigned only after the bar component
// was added, so the bar cannot count on having it while it is being added.
LevelProgressController& AddRaceBar(Scene& scene, const std::string& name, SceneObject* parent) {
    SceneObject& object = scene.CreateObject(name, parent);
    LevelProgressController& bar = object.AddComponent<LevelProgressController>();
    bar._levelSlider = &object.AddComponent<Engine::Slider>();
    return bar;
}

class RaceBarTest : public ::testing::Test {
protected:
    // Must stay declared before `bar`: members are initialised in declaration order, and the
    // initialiser of `bar` builds its object in this scene.
    TestSupport::TestScene stage;
    LevelProgressController& bar = AddRaceBar(stage.scene, "Bar", nullptr);
};

TEST_F(RaceBarTest, ASetWithoutAnimationShowsAtOnce) {
    bar.SetProgress(0.4f, false);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.4f);
    bar.SetProgress(1.5f, false);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 1.0f) << "the slider keeps to 0..1";
}

TEST_F(RaceBarTest, AnAnimatedSetSlidesOverHalfASecond) {
    bar.SetProgress(0.8f, false);
    bar.SetProgress(0, true);
    // Half of the slide's time. The bounds only ask for a value strictly between the two ends, so
    // the test does not depend on the easing curve.
    stage.RunSeconds(0.25f);
    EXPECT_GT(bar.GetProgress(), 0.0f);
    EXPECT_LT(bar.GetProgress(), 0.8f);
    stage.RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.0f);
}

TEST_F(RaceBarTest, ASecondAnimatedSetRestartsFromTheDisplayedValue) {
    bar.SetProgress(1, true);
    stage.RunSeconds(0.1f);
    // Kept so that the first frame after the restart can be measured against it: the bar may move
    // at most the distance from here to 0.5, which a jump back to 0 or on towards 1 could exceed.
    const float shown = bar.GetProgress();
    ASSERT_GT(shown, 0.0f);
    ASSERT_LT(shown, 1.0f);

    bar.SetProgress(0.5f, true);
    stage.RunFrame();
    // Heading for 0.5 from where it was, not from 0 and not on to 1.
    EXPECT_LE(std::abs(bar.GetProgress() - shown), std::abs(0.5f - shown));
    // One frame plus 0.45 s is just short of the restarted half second, so the bar is close to 0.5
    // but need not have arrived. The further 0.1 s completes the slide.
    stage.RunSeconds(0.45f);
    EXPECT_LT(std::abs(bar.GetProgress() - 0.5f), 0.01f);
    stage.RunSeconds(0.1f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.5f);

    // The kept tween also serves after it completed.
    bar.SetProgress(0.9f, true);
    stage.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.9f);
}

TEST_F(RaceBarTest, ReportsDuringTheResetSlideAreOverwrittenUntilItEnds) {
    bar.SetProgress(0.8f, false);
    bar.SetProgress(0, true);
    stage.RunSeconds(0.1f);
    // This set takes no animation, yet the slide from 0.8 to 0 is still running and writes its
    // own, higher value on the next frame.
    bar.SetProgress(0.05f, false);
    stage.RunFrame();
    EXPECT_GT(bar.GetProgress(), 0.05f) << "the slide in flight wins";
    // Outlasts the rest of the slide. With no tween left to write over it, the same set now
    // survives a frame.
    stage.RunSeconds(0.5f);
    bar.SetProgress(0.05f, false);
    stage.RunFrame();
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.05f);
}

TEST_F(RaceBarTest, ResetDropsTheSlideAndShowsZero) {
    bar.SetProgress(1, true);
    stage.RunSeconds(0.1f);
    bar.Reset();
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0);
    // Longer than what was left of the slide, so a tween that outlived Reset would show up here as
    // a bar moving towards 1.
    stage.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0);
}

TEST(MainPlayerProgressHandler, UsesTheSingleBarOnlyWhileItsObjectIsActive) {
    for (const bool singleActive : {true, false}) {
        SCOPED_TRACE(singleActive);
        TestSupport::TestScene stage;
        Scene& scene = stage.scene;
        MainPlayerProgressHandler* handler = nullptr;
        LevelProgressController *single = nullptr, *multi = nullptr;
        scene.Instantiate([&](Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& root = s.CreateObject("PlayerProgress", parent);
            single = &AddRaceBar(s, "Single", &root);
            multi = &AddRaceBar(s, "Multi", &root);
            // Set before the handler is added, so the handler finds the final active state however
            // early it looks.
            single->GetSceneObject().SetActive(singleActive);
            handler = &root.AddComponent<MainPlayerProgressHandler>();
            handler->_defaultProgressController = single;
            handler->_multiplayerProgressController = multi;
            return root;
        });
        // Both bars are always assigned; only the active state of the single bar's object decides.
        // Writes, reads and Reset through the handler must all reach that same bar.
        LevelProgressController* expected = singleActive ? single : multi;
        EXPECT_EQ(handler->CurrentProgressController(), expected);
        handler->SetProgress(0.3f, false);
        EXPECT_FLOAT_EQ(expected->GetProgress(), 0.3f);
        EXPECT_FLOAT_EQ(handler->GetProgress(), 0.3f);
        handler->Reset();
        EXPECT_FLOAT_EQ(expected->GetProgress(), 0);
    }
}

TEST(BotProgressGroupValueSetter, BotIndexKDrivesTheBarAfterTheFirst) {
    TestSupport::TestScene stage;
    Scene& scene = stage.scene;
    SceneObject& group = scene.CreateObject("Bots");
    std::vector<LevelProgressController*> bars;
    for (int i = 0; i < 3; ++i) bars.push_back(&AddRaceBar(scene, "Bar" + std::to_string(i), &group));
    // Inactive bars are not collected; a nested one is, in hierarchy order.
    AddRaceBar(scene, "Hidden", &group).GetSceneObject().SetActive(false);
    // Created after the hidden bar but placed under Bar2. The active bars in hierarchy order are
    // therefore Bar0, Bar1, Bar2 and Nested, which matches the order of `bars`.
    bars.push_back(&AddRaceBar(scene, "Nested", &bars[2]->GetSceneObject()));
    // Added last, when the bars it has to collect already exist and the hidden one is already
    // inactive.
    BotProgressGroupValueSetter& setter = group.AddComponent<BotProgressGroupValueSetter>();
    // Four active bars less the first leave three for the bots, so index 2 is the highest valid
    // one and lands on Nested.
    ASSERT_EQ(setter.BotProgressControllers().size(), 3u);

    setter.SetProgress(0, 0.25f, false);
    setter.SetProgress(1, 0.5f, false);
    setter.SetProgress(2, 0.75f, false);
    setter.SetProgress(7, 0.9f, false);  // no such bar: ignored
    EXPECT_FLOAT_EQ(bars[0]->GetProgress(), 0) << "the first bar is never a bot's";
    EXPECT_FLOAT_EQ(bars[1]->GetProgress(), 0.25f);
    EXPECT_FLOAT_EQ(bars[2]->GetProgress(), 0.5f);
    EXPECT_FLOAT_EQ(bars[3]->GetProgress(), 0.75f);

    setter.SetProgress(0, 1, true);
    setter.Reset();
    // Longer than the half-second slide just started on Bar1, so the zero must come from Reset
    // having stopped it and not from an early look.
    stage.RunSeconds(0.6f);
    for (LevelProgressController* bar : bars) EXPECT_FLOAT_EQ(bar->GetProgress(), 0);
}

// The fever gauge with every part the template gives it.
struct LinearGauge {
    // The parts are created and assigned in the callback, before it returns the root. The pointer
    // members have their null defaults by the time this body runs, so the assignments here are not
    // overwritten.
    explicit LinearGauge(bool oneLayer = false, bool hideAtStart = false) {
        stage.scene.Instantiate([&](Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& root = s.CreateObject("FeverBar", parent);
            gauge = &root.AddComponent<InGameLinearAbstractProgressBar>();
            gauge->_backSlider = back = &s.CreateObject("Back", &root).AddComponent<Engine::Slider>();
            gauge->_frontSlider = front = &s.CreateObject("Front", &root).AddComponent<Engine::Slider>();
            gauge->_frontSliderImage = fill =
                &s.CreateObject("Fill", &front->GetSceneObject()).AddComponent<Engine::Image>();
            SceneObject& lightning = s.CreateObject("Lightning", &root);
            gauge->_lightning = &lightning.GetTransform();
            gauge->_lightningSpriteDark = dark =
                &s.CreateObject("Dark", &lightning).AddComponent<Engine::Image>();
            gauge->_lightningSpriteLight = lit =
                &s.CreateObject("Lit", &lightning).AddComponent<Engine::Image>();
            gauge->_feverSprite = badge = &s.CreateObject("Badge", &root).AddComponent<Engine::Image>();
            gauge->_normalColor = Engine::Color::Yellow();
            gauge->_feverColor = Engine::Color::Red();
            gauge->_useOneLayer = oneLayer;
            gauge->_hideAtStart = hideAtStart;
            // Stands in for a value saved in the editor. It differs from both 0 and 1, so a slider
            // that was never initialised from it is noticed, and it is the starting point of the
            // sums in the tests below.
            gauge->_currentValue = 0.2f;
            return root;
        });
    }

    TestSupport::TestScene stage;
    InGameLinearAbstractProgressBar* gauge = nullptr;
    Engine::Slider *back = nullptr, *front = nullptr;
    Engine::Image *fill = nullptr, *dark = nullptr, *lit = nullptr, *badge = nullptr;
};

TEST(LinearGauge, CreationShowsTheEditorValueWithTheLightningUnlit) {
    LinearGauge rig;
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.2f);
    EXPECT_TRUE(rig.dark->IsEnabled());
    EXPECT_FALSE(rig.lit->IsEnabled());
    EXPECT_TRUE(rig.back->GetSceneObject().IsActiveSelf());

    // With one layer there is nothing to trail behind, so the back slider's whole object is
    // switched off.
    LinearGauge oneLayer(true);
    EXPECT_FALSE(oneLayer.back->GetSceneObject().IsActiveSelf());
}

TEST(LinearGauge, AGainShowsOnTheBackLayerAndTheFrontCatchesUp) {
    LinearGauge rig;
    rig.gauge->SetValue(0.5f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(rig.gauge->GetValue(), 0.5f);
    // Just short of the delay, which is about 0.4 s: after 0.38 + 0.17 = 0.55 s the front has
    // moved for 0.15 s and stands near 0.2 + 0.15 = 0.35. It arrives after 0.4 + 0.3 = 0.7 s,
    // inside the 0.75 s run in total.
    rig.stage.RunSeconds(0.38f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.2f) << "still waiting out the delay";
    // Then 1 unit per second, linear: 0.3 to cover, 0.3 s.
    rig.stage.RunSeconds(0.17f);
    EXPECT_NEAR(rig.front->GetValue(), 0.35f, 0.03f);
    rig.stage.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.5f);
}

// Runs a gain after a finished gain, then a loss, to show that each fill starts from the slider's
// present value. The second gain goes from 0.5 to 0.8, so 0.55 s after it the front is near 0.5 +
// 0.15 = 0.65, not near a point counted from the initial 0.2.
TEST(LinearGauge, LaterFillsStartFromWhereTheSliderStands) {
    LinearGauge rig;
    rig.gauge->SetValue(0.5f);
    rig.stage.RunSeconds(1);
    ASSERT_FLOAT_EQ(rig.front->GetValue(), 0.5f);

    rig.gauge->SetValue(0.8f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.8f);
    rig.stage.RunSeconds(0.38f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.5f);
    rig.stage.RunSeconds(0.17f);
    EXPECT_NEAR(rig.front->GetValue(), 0.65f, 0.03f);
    rig.stage.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.8f);

    // On a loss the layers swap roles: the front drops at once and the back waits. The back needs
    // 0.4 s of delay and 0.2 s for the distance, 0.6 s in all, and is checked after 0.65 s.
    rig.gauge->SetValue(0.6f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.6f);
    rig.stage.RunSeconds(0.38f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.8f);
    rig.stage.RunSeconds(0.27f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.6f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.6f);
}

TEST(LinearGauge, ALossShowsOnTheFrontLayerAndTheBackFollows) {
    LinearGauge rig;
    // Brings both layers to 0.9 with no tween, so the loss starts from a settled gauge. The back
    // then needs 0.4 + 0.6 = 1.0 s and gets 1.08 s.
    rig.gauge->SetValueImmediately(0.9f);
    rig.gauge->SetValue(0.3f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.3f);
    rig.stage.RunSeconds(0.38f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.9f);
    rig.stage.RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0.3f);
}

TEST(LinearGauge, OneLayerFillsTheFrontAtOnceAtTheFillSpeed) {
    LinearGauge rig(true);
    rig.gauge->SetValue(0.7f);
    // No delay applies here: 0.25 s at 1 unit per second gives 0.2 + 0.25 = 0.45, and the full 0.5
    // takes 0.5 s of the 0.55 s run.
    rig.stage.RunSeconds(0.25f);
    EXPECT_NEAR(rig.front->GetValue(), 0.45f, 0.03f);
    rig.stage.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0.7f);
}

TEST(LinearGauge, ValuesBeyondFullClampToOne) {
    LinearGauge rig;
    rig.gauge->SetValue(1.4f);
    EXPECT_FLOAT_EQ(rig.gauge->GetValue(), 1);
    // Covers the delay and the 0.8 left to fill, about 1.2 s. The target was clamped before the
    // tween, so neither layer is asked to pass 1.
    rig.stage.RunSeconds(2);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 1);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 1);
}

TEST(LinearGauge, ValuesSetEveryFrameHoldTheDelayedLayerBack) {
    LinearGauge rig;
    rig.gauge->SetValueImmediately(1);
    for (int frame = 0; frame < 60; ++frame) {
        // Each step lowers the value by 1/120, ending at 61/120. Every new value starts the back
        // layer's delay again, so only the front follows.
        rig.gauge->SetValue(1 - frame / 120.0f);
        rig.stage.RunFrame();
    }
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 1) << "restarted every frame, it never got going";
}

TEST(LinearGauge, HideAndShow) {
    LinearGauge hidden(false, true);
    SceneObject& bar = hidden.gauge->GetSceneObject();
    EXPECT_FALSE(bar.IsActiveSelf());
    EXPECT_EQ(bar.GetTransform().GetLocalScale(), glm::vec3(0));

    // Show switches the object on at once and then grows it, returning the running tween so that a
    // caller can wait on it.
    const Engine::Tween show = hidden.gauge->Show();
    EXPECT_TRUE(show.IsActive());
    EXPECT_TRUE(bar.IsActiveSelf());
    hidden.stage.RunSeconds(0.35f);
    EXPECT_EQ(bar.GetTransform().GetLocalScale(), glm::vec3(1));

    // An instant hide has nothing to wait for: the returned tween is already inactive and the
    // object is off with scale 0 when the call returns.
    const Engine::Tween instant = hidden.gauge->Hide(true);
    EXPECT_FALSE(instant.IsActive());
    EXPECT_FALSE(bar.IsActiveSelf());
    EXPECT_EQ(bar.GetTransform().GetLocalScale(), glm::vec3(0));

    hidden.gauge->Show();
    hidden.stage.RunSeconds(0.35f);
    const Engine::Tween animated = hidden.gauge->Hide(false);
    EXPECT_TRUE(animated.IsActive());
    // Partway through the shrink the object must still be active, or the animation would not be
    // seen. It is switched off only when the shrink ends.
    hidden.stage.RunSeconds(0.15f);
    EXPECT_TRUE(bar.IsActiveSelf());
    hidden.stage.RunSeconds(0.2f);
    EXPECT_FALSE(bar.IsActiveSelf());
    EXPECT_EQ(bar.GetTransform().GetLocalScale(), glm::vec3(0));
}

TEST(LinearGauge, FeverLookComesAndGoes) {
    LinearGauge rig;
    Transform& badgeScale = rig.badge->GetTransform();
    rig.gauge->SetFever();
    EXPECT_EQ(rig.fill->GetColor(), Engine::Color::Red());
    EXPECT_TRUE(rig.badge->IsEnabled());
    EXPECT_TRUE(rig.lit->IsEnabled());
    EXPECT_FALSE(rig.dark->IsEnabled());
    // The badge overshoots to 1.2 at 0.1 s and settles back to 1 by 0.25 s, while the colour and
    // the lightning sprites changed within the SetFever call.
    rig.stage.RunSeconds(0.1f);
    EXPECT_NEAR(badgeScale.GetLocalScale().x, 1.2f, 0.02f);
    rig.stage.RunSeconds(0.15f);
    EXPECT_FLOAT_EQ(badgeScale.GetLocalScale().x, 1);

    rig.gauge->ResetFever();
    EXPECT_EQ(rig.fill->GetColor(), Engine::Color::Yellow());
    // The fill colour returns at once, but the badge and the lit lightning go only when the shrink
    // ends, between 0.35 s and 0.45 s after the call. The badge stops at scale 0.01, not at 0.
    rig.stage.RunSeconds(0.35f);
    EXPECT_TRUE(rig.badge->IsEnabled()) << "the badge shrinks away first";
    rig.stage.RunSeconds(0.1f);
    EXPECT_FALSE(rig.badge->IsEnabled());
    EXPECT_FALSE(rig.lit->IsEnabled());
    EXPECT_TRUE(rig.dark->IsEnabled());
    EXPECT_NEAR(badgeScale.GetLocalScale().x, 0.01f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.gauge->_lightning->GetLocalScale().x, 1);
}

TEST(LinearGauge, FeverStartingWhileTheNormalLookPlaysOutKeepsTheBadge) {
    LinearGauge rig;
    rig.gauge->ResetFever();
    rig.stage.RunSeconds(0.2f);
    // Arrives while the normal look still has its last step ahead, the one that disables the badge
    // and the lit sprite. SetFever has to cancel it; the 1 s run lets a leftover step do its
    // damage.
    rig.gauge->SetFever();
    rig.stage.RunSeconds(1);
    EXPECT_TRUE(rig.badge->IsEnabled());
    EXPECT_TRUE(rig.lit->IsEnabled());
    EXPECT_FLOAT_EQ(rig.badge->GetTransform().GetLocalScale().x, 1);
}

TEST(LinearGauge, ResetEmptiesAndEndsFever) {
    LinearGauge rig;
    rig.gauge->SetFever();
    rig.gauge->SetValue(0.9f);
    rig.gauge->Reset();
    EXPECT_FLOAT_EQ(rig.gauge->GetValue(), 0);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0);
    EXPECT_FLOAT_EQ(rig.back->GetValue(), 0);
    EXPECT_EQ(rig.fill->GetColor(), Engine::Color::Yellow());
    // The pending fill towards 0.9 would start after 0.4 s, so after 1 s a surviving tween would
    // have moved the front off 0.
    rig.stage.RunSeconds(1);
    EXPECT_FLOAT_EQ(rig.front->GetValue(), 0) << "no fill tween survives a reset";
    EXPECT_FALSE(rig.badge->IsEnabled());
}

// Rig for the radial gauge. It keeps its own pointer to the material the arc starts with, so a
// test can tell whether the gauge wrote to that one or to a copy.
struct RadialGauge {
    explicit RadialGauge(bool hideAtStart = false) {
        shared = Engine::Material::Create("Arc", Engine::ShaderKind::Sprite);
        stage.scene.Instantiate([&](Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& root = s.CreateObject("Radial", parent);
            // A start height other than 0 shows that the rise is relative: Show ends at 2 + 1 = 3
            // and Hide comes back to 2.
            root.GetTransform().SetLocalPosition({0, 2, 0});
            gauge = &root.AddComponent<InGameRadialAbstractProgressBar>();
            gauge->_progressBar = arc = &s.CreateObject("Arc", &root).AddComponent<Engine::SpriteRenderer>();
            arc->SetSharedMaterial(shared);
            gauge->_feverSprite = badge =
                &s.CreateObject("Badge", &root).AddComponent<Engine::SpriteRenderer>();
            gauge->_normalColor = Engine::Color::White();
            gauge->_feverColor = Engine::Color::Red();
            gauge->_scaleUpFactor = 1.5f;
            gauge->_hideAtStart = hideAtStart;
            return root;
        });
    }
    // Asks the renderer for its current material instead of using `shared`, because the gauge
    // gives the arc a material of its own.
    float Arc() const {
        return arc->GetSharedMaterial()->GetFloat(InGameRadialAbstractProgressBar::Arc2PropertyIn);
    }

    TestSupport::TestScene stage;
    std::shared_ptr<Engine::Material> shared;
    InGameRadialAbstractProgressBar* gauge = nullptr;
    Engine::SpriteRenderer *arc = nullptr, *badge = nullptr;
};

TEST(RadialGauge, TheArcAngleIsWrittenToItsOwnMaterial) {
    RadialGauge rig;
    EXPECT_FLOAT_EQ(rig.Arc(), 360) << "value 0 hides the whole arc";
    // The angle is 360 * (1 - value), the hidden part of the circle: 0.25 gives 270, 0.75 gives
    // 90, and 2 is clamped to 1 and gives 0.
    rig.gauge->SetValueImmediately(0.25f);
    EXPECT_FLOAT_EQ(rig.Arc(), 270);
    EXPECT_TRUE(rig.arc->HasOwnMaterial());
    EXPECT_FALSE(rig.shared->HasFloat(InGameRadialAbstractProgressBar::Arc2PropertyIn));

    // Animated at 360 degrees per second: 0.25 -> 0.75 is 180 degrees, half a second.
    rig.gauge->SetValue(0.75f);
    // GetValue reports the target at once, while the arc is still on its way there.
    EXPECT_FLOAT_EQ(rig.gauge->GetValue(), 0.75f);
    rig.stage.RunSeconds(0.25f);
    EXPECT_GT(rig.Arc(), 90.0f);
    EXPECT_LT(rig.Arc(), 270.0f);
    rig.stage.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(rig.Arc(), 90);
    rig.gauge->SetValueImmediately(2);
    EXPECT_FLOAT_EQ(rig.Arc(), 0);
}

TEST(RadialGauge, ShowRisesAndGrowsHideReturns) {
    RadialGauge rig;
    Transform& bar = rig.gauge->GetTransform();
    // No call to Show is needed: a gauge not hidden at start plays it on creation. The full size
    // is _scaleUpFactor, 1.5, and not 1.
    rig.stage.RunSeconds(0.2f);
    EXPECT_NEAR(bar.GetLocalPosition().y, 3, 1e-4f);
    EXPECT_NEAR(bar.GetLocalScale().x, 1.5f, 1e-4f);

    rig.gauge->Hide(false);
    rig.stage.RunSeconds(0.2f);
    EXPECT_FALSE(bar.GetSceneObject().IsActiveSelf());
    EXPECT_NEAR(bar.GetLocalPosition().y, 2, 1e-4f);
    EXPECT_NEAR(bar.GetLocalScale().x, 0, 1e-4f);

    RadialGauge hidden(true);
    EXPECT_FALSE(hidden.gauge->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(hidden.gauge->GetTransform().GetLocalScale(), glm::vec3(0));
}

TEST(RadialGauge, FeverTintsTheArcAndPopsTheBadge) {
    RadialGauge rig;
    // Lets the normal look started by creation finish first, so that its closing step is not mixed
    // up with the fever look tested next.
    rig.stage.RunSeconds(0.3f);
    EXPECT_FALSE(rig.badge->IsEnabled()) << "creation plays the normal look out";
    rig.gauge->SetFever();
    EXPECT_EQ(rig.arc->GetColor(), Engine::Color::Red());
    EXPECT_TRUE(rig.badge->IsEnabled());
    rig.stage.RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(rig.badge->GetTransform().GetLocalScale().x, 1);
    rig.gauge->Reset();
    EXPECT_EQ(rig.arc->GetColor(), Engine::Color::White());
    EXPECT_FLOAT_EQ(rig.Arc(), 360);
    rig.stage.RunSeconds(0.25f);
    EXPECT_FALSE(rig.badge->IsEnabled());
}

}  // namespace
