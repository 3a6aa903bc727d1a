/*
 * Checks the arrows that light up ahead of the player, first a single ArrowItem with its colour
 * flash, then the whole row run by ArrowsController. The row tests move a PlayableCharacter along
 * z, raise the fever start and end events and run frames, and the controller lights or darkens its
 * items in response. Row() turns the items' state into a short string, one letter per arrow, and
 * RunToElapsed() brings the controller's clock to a chosen moment between two of its timed steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/levels/PlayableCharacter.h"
#include "game/presentation/ArrowItem.h"
#include "game/presentation/ArrowsController.h"
#include "game/presentation/StandingsTemplates.h"
#include "support/LevelsTestFixture.h"

namespace {

using Engine::Color;
using LevelsTest::LevelRig;
using LevelsTest::PlainLevel;

// Compares each channel within 0.001, since a colour reached by animation may differ from its
// target by float rounding.
void ExpectColorNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// ---- One arrow ----

class ArrowItemTest : public ::testing::Test {
protected:
    ArrowItemTest() {
        Engine::ConstructionScope batch(stage.scene);
        SceneObject& object = stage.scene.CreateObject("Arrow");
        sprite = &object.AddComponent<Engine::SpriteRenderer>();
        item = &object.AddComponent<ArrowItem>();
        item->_sprite = sprite;
        item->_defaultColor = Unlit;
    }

    // The two colours differ in all four channels, so a channel that the flash fails to carry over
    // is noticed.
    static constexpr Color Unlit{1, 1, 1, 0.3f};
    static constexpr Color Lit{0.2f, 0.9f, 0.3f, 0.8f};
    TestSupport::TestScene stage;
    Engine::SpriteRenderer* sprite = nullptr;
    ArrowItem* item = nullptr;
};

TEST_F(ArrowItemTest, FlashesToTheColourThroughALittleMoreAlpha) {
    stage.RunFrame();
    EXPECT_EQ(sprite->GetColor(), Unlit) << "the first frame gives the default colour";

    item->SetColor(Lit, false);
    // A flash has two steps of equal length: first to the new colour with FlashAlphaBoost added to
    // its alpha, then down to the colour's own alpha. ResetColor plays the same two steps towards
    // the default colour, though IsSet turns false at once.
    stage.RunSeconds(ArrowItem::FlashStepDuration);
    ExpectColorNear(sprite->GetColor(), {Lit.r, Lit.g, Lit.b, Lit.a + ArrowItem::FlashAlphaBoost});
    stage.RunSeconds(ArrowItem::FlashStepDuration);
    ExpectColorNear(sprite->GetColor(), Lit);

    item->ResetColor();
    EXPECT_FALSE(item->IsSet());
    stage.RunSeconds(ArrowItem::FlashStepDuration);
    ExpectColorNear(sprite->GetColor(), {Unlit.r, Unlit.g, Unlit.b, Unlit.a + ArrowItem::FlashAlphaBoost});
    stage.RunSeconds(ArrowItem::FlashStepDuration);
    ExpectColorNear(sprite->GetColor(), Unlit);
}

TEST_F(ArrowItemTest, OnlyAChangeOfStateStartsANewAnimation) {
    stage.RunFrame();
    item->ResetColor();
    EXPECT_FALSE(item->ColorAnimation().IsActive()) << "an unlit arrow does not flash on reset";

    item->SetColor(Lit, false);
    const Engine::Sequence first = item->ColorAnimation();
    ASSERT_TRUE(first.IsActive());
    // Blue is ignored because the arrow is already lit in non-fever mode. Only a change of lit
    // state or of fever mode counts, not a different colour.
    item->SetColor(Color::Blue(), false);
    EXPECT_TRUE(item->ColorAnimation() == first) << "lit in the same mode: no new animation";

    item->SetColor(Color::Red(), true);
    EXPECT_FALSE(item->ColorAnimation() == first);
    EXPECT_FALSE(first.IsActive()) << "the running animation is replaced";
    EXPECT_TRUE(item->IsFeverColor());
    item->ResetColor();
    EXPECT_TRUE(item->IsFeverColor()) << "the fever flag keeps its last value";
}

TEST_F(ArrowItemTest, DestroyingTheArrowStopsItsAnimation) {
    stage.RunFrame();
    item->SetColor(Lit, false);
    stage.RunFrame();
    // The handle is copied out beforehand because `item` must not be used once its object is
    // destroyed.
    const Engine::Sequence running = item->ColorAnimation();
    ASSERT_TRUE(running.IsActive());
    stage.scene.Destroy(item->GetSceneObject());
    stage.RunFrame();
    EXPECT_FALSE(running.IsActive());
}

// ---- The row ----

// The player's character over the level flow, and a row of arrows that follows it.
class TargetArrowsTest : public ::testing::Test {
protected:
    static constexpr float Spacing = 10;

    // With these defaults the row holds nine arrows, at 0, 10 and so on up to 80: 95 / 10 = 9.5,
    // of which the whole part counts.
    explicit TargetArrowsTest(TargetArrowSettings settings = {.startZ = 0, .endZ = 95, .spacing = Spacing})
        : rig({PlainLevel("plain")}) {
        Scene& scene = rig.test.scene;
        Engine::ConstructionScope batch(scene);
        player = &scene.CreateObject("Player").AddComponent<PlayableCharacter>();
        player->isMainCharacter = true;
        // The parameter hides the member of the same name, so `this->` is required. The copy gives
        // the tests the colours to compare with.
        this->settings = settings;
        arrows = AddTargetArrows(scene, nullptr, settings).controller.Get();
        arrows->_player = player->GetTransform();
        arrows->SubscribeFever(feverStart, feverEnd);
    }

    void PlacePlayer(float z) { player->GetTransform().SetPosition({0, 1, z}); }
    // One letter per arrow: '-' dark, 'G' lit green, 'F' lit in the fever colour.
    [[nodiscard]] std::string Row() const {
        std::string row;
        for (const Ref<ArrowItem>& item : arrows->Items()) {
            // IsSet has to be asked first: the fever flag keeps its last value after a reset, so a
            // dark arrow may still report a fever colour.
            row += !item->IsSet() ? '-' : (item->IsFeverColor() ? 'F' : 'G');
        }
        return row;
    }
    // Runs frames until the frame whose tick sees `seconds` since the last fever change, as
    // measured by the controller (midway between two steps, so no step is on the edge).
    void RunToElapsed(float seconds) {
        while (arrows->ElapsedTime() < seconds) rig.test.RunFrame();
        // The loop stops once the clock has reached `seconds`; this extra frame is the one whose
        // tick acts on that time. If the time has already passed, this is the only frame run.
        rig.test.RunFrame();
    }

    // Declared before `rig`, so log capture is in place before the level and the row are built.
    TestSupport::CapturedLog log;
    LevelRig rig;
    TargetArrowSettings settings;
    PlayableCharacter* player = nullptr;
    ArrowsController* arrows = nullptr;
    Event<> feverStart, feverEnd;
};

TEST_F(TargetArrowsTest, CreatesTheRowOnceFromStartToBeforeTheEnd) {
    PlacePlayer(-50);
    rig.test.RunFrame();
    ASSERT_EQ(arrows->Items().size(), 9u);
    for (size_t i = 0; i < arrows->Items().size(); ++i) {
        const ArrowItem& item = *arrows->Items()[i];
        EXPECT_FLOAT_EQ(item.GetTransform().GetPosition().z, Spacing * static_cast<float>(i));
        EXPECT_EQ(item.GetSceneObject().GetParent(), &arrows->GetSceneObject());
    }
    rig.test.RunFrames(3);
    EXPECT_EQ(arrows->Items().size(), 9u);
}

TEST_F(TargetArrowsTest, LightsThreeArrowsAheadAndFadesTheExtraThreeFarthestFirst) {
    // An arrow counts as passed from half a spacing beyond its position: the one at 0 from z = 5,
    // the one at 10 from z = 15. At 14 the first arrow ahead is therefore index 1.
    PlacePlayer(14);  // past the middle of the arrow at 0, not of the one at 10
    rig.test.RunFrame();
    EXPECT_EQ(Row(), "-GGGGGG--") << "the very first frame lights the extra three too";
    // The extra arrows go dark about 0.1, 0.2 and 0.3 s after the start, so the times used here,
    // 0.05 to 0.35, each fall midway between two changes.
    RunToElapsed(0.05f);
    EXPECT_EQ(Row(), "-GGGGGG--");
    RunToElapsed(0.15f);
    EXPECT_EQ(Row(), "-GGGGG---");
    RunToElapsed(0.25f);
    EXPECT_EQ(Row(), "-GGGG----");
    RunToElapsed(0.35f);
    EXPECT_EQ(Row(), "-GGG-----");
}

TEST_F(TargetArrowsTest, WhichArrowsLightDependsOnWhereThePlayerIs) {
    struct Case {
        float z;
        const char* row;
    };
    const Case cases[] = {
        {-100, "GGG------"},  // before the row
        {14, "-GGG-----"},    // past the middle of the first arrow
        {15, "--GGG----"},    // standing on an arrow's middle counts as passed
        {64, "------GGG"},    // the last three
        {75, "--------G"},    // only the last one left ahead
        {85, "---------"},    // past every arrow
    };
    rig.test.RunFrame();
    // Waits until the extra three are dark, so that each case shows only the three basic arrows.
    // Where fewer than three remain ahead, as at 75, the run is simply shorter.
    RunToElapsed(0.35f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        PlacePlayer(c.z);
        rig.test.RunFrame();
        EXPECT_EQ(Row(), std::string(c.row));
    }
}

TEST_F(TargetArrowsTest, ArrowsLeftBehindHoldNoFinishedFlash) {
    // A finished flash is let go, so its storage serves the next one: a long row passed must not
    // keep one animation per arrow alive.
    PlacePlayer(-100);
    rig.test.RunFrame();
    // Walks past the whole row in steps of 5, half a spacing, so arrows are lit and left behind
    // one after another. From z = 85 on none is ahead, and the half second afterwards lets the
    // last flash end.
    for (float z = -100; z <= 100; z += 5) {
        PlacePlayer(z);
        rig.test.RunFrame();
    }
    rig.test.RunSeconds(0.5f);
    ASSERT_EQ(Row(), "---------");
    // Equality with an empty Sequence is stricter than being inactive: the item must have dropped
    // its handle to the finished flash.
    for (const Ref<ArrowItem>& item : arrows->Items())
        EXPECT_TRUE(item->ColorAnimation() == Engine::Sequence());
}

TEST_F(TargetArrowsTest, FeverRecoloursAtOnceAndAddsThreeArrowsOneByOne) {
    PlacePlayer(14);
    rig.test.RunFrame();
    RunToElapsed(0.35f);
    ASSERT_EQ(Row(), "-GGG-----");

    feverStart.Raise();
    // The three lit arrows change colour on this frame, while the extra ones join at the same 0.1
    // s steps, nearest first.
    rig.test.RunFrame();
    EXPECT_EQ(Row(), "-FFF-----");
    RunToElapsed(0.05f);
    EXPECT_EQ(Row(), "-FFF-----");
    RunToElapsed(0.15f);
    EXPECT_EQ(Row(), "-FFFF----");
    RunToElapsed(0.25f);
    EXPECT_EQ(Row(), "-FFFFF---");
    RunToElapsed(0.35f);
    EXPECT_EQ(Row(), "-FFFFFF--");
    RunToElapsed(0.6f);
    EXPECT_EQ(Row(), "-FFFFFF--");
    // Index 6 is the last of the three extra arrows to join, so its flash is the latest to settle
    // on the fever colour.
    ExpectColorNear(arrows->Items()[6]->_sprite->GetColor(), settings.feverColor);

    // Fever over: all six turn green, then the extra three go dark from the farthest.
    feverEnd.Raise();
    rig.test.RunFrame();
    EXPECT_EQ(Row(), "-GGGGGG--");
    RunToElapsed(0.15f);
    EXPECT_EQ(Row(), "-GGGGG---");
    RunToElapsed(0.35f);
    EXPECT_EQ(Row(), "-GGG-----");
    ExpectColorNear(arrows->Items()[1]->_sprite->GetColor(), settings.green);
    ExpectColorNear(arrows->Items()[6]->_sprite->GetColor(), settings.defaultColor);
}

TEST_F(TargetArrowsTest, NearTheEndOfTheRowTheRunsStopAtTheLastArrow) {
    PlacePlayer(56);  // next arrow ahead: the one at 60, the seventh of nine
    rig.test.RunFrame();
    EXPECT_EQ(Row(), "------GGG");
    // Indices 6 to 8 are the only arrows left ahead, so the extra three have no place in either
    // mode and the run must not go beyond the row.
    feverStart.Raise();
    RunToElapsed(0.35f);
    EXPECT_EQ(Row(), "------FFF");
}

// Same fixture with a spacing of 0, for which no arrow count can be worked out.
class BadArrowRowTest : public TargetArrowsTest {
protected:
    BadArrowRowTest() : TargetArrowsTest({.startZ = 0, .endZ = 95, .spacing = 0}) {}
};

TEST_F(BadArrowRowTest, ANonPositiveSpacingIsReportedAndGivesNoArrows) {
    PlacePlayer(14);
    // Two frames against one expected error show that the bad spacing is reported once, not on
    // every tick.
    rig.test.RunFrames(2);
    EXPECT_TRUE(arrows->Items().empty());
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "_arrowDistance must be positive"), 1);
}

}  // namespace
