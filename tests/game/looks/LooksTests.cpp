// The race's look applied over the real game scene, headless: the levels' one ground colour, the
// racers' figures and their poses, the dressed levels and the camera's effects.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/characters/Bot.h"
#include "game/characters/PlayerFeverController.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/looks/CharacterFigure.h"
#include "game/looks/Looks.h"
#include "game/looks/RaceEffects.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/WinAnimPlayer.h"
#include "game/scene/GameSession.h"
#include "support/ShippedCatalogue.h"

namespace {

using TestSupport::ShippedCatalogue;

// Each test builds a whole GameSession over the shipped levels, then steps it frame by frame and
// reads the scene through the references the session hands out.
class LooksTest : public ::testing::Test {
protected:
    LooksTest() {
        GameSession::Options options;
        options.catalogue = ShippedCatalogue();
        options.looks = palette;
        session = std::make_unique<GameSession>(std::move(options));
        // Can only be fetched once the session exists; figures[0] is the player's and figures[1]
        // the first bot's.
        looks = session->Looks();
    }

    // Looks up the current level on every call. Call it again after LoadNextLevel rather than
    // keeping the reference, which belongs to the level before.
    [[nodiscard]] SceneObject& LevelRoot() const {
        return session->Refs().levelManager->CurrentLevelEnvironment()->GetSceneObject();
    }

    // Declared before `session` and so destroyed after it.
    LookPalette palette;
    std::unique_ptr<GameSession> session;
    LookRefs looks;
};

TEST_F(LooksTest, EveryLevelWearsTheOneGroundColourPickedAtTheStart) {
    const auto& views = session->Refs().views;
    session->RunFrames(2);
    // A copy, not a reference, so that a later change to the shared material's colour shows up as
    // a difference.
    const Engine::Color picked = views.ground->GetColor();
    bool fromALevel = false;
    for (const LevelDescription& level : ShippedCatalogue().levels)
        fromALevel |= level.colors.ground == picked;
    EXPECT_TRUE(fromALevel) << "the palette is the levels' ground colours";
    // Each round checks the level now loaded and then moves on, so the starting level and the two
    // after it are checked.
    for (int load = 0; load < 3; ++load) {
        const auto* ground =
            LevelRoot().FindChild("Track")->FindChild("Ground")->GetComponent<Engine::MeshRenderer>();
        // Compares material objects, not colours: every level must use the same instance. The next
        // check then catches a level that recolours that instance.
        EXPECT_EQ(ground->GetSharedMaterial(), views.ground) << "load " << load;
        EXPECT_EQ(views.ground->GetColor(), picked) << "not per level";
        session->Refs().levelManager->LoadNextLevel();
        session->RunFrames(2);
    }
}

TEST_F(LooksTest, EveryRacerIsAFigureWearingItsModelsMaterial) {
    // One figure for the player and one for each bot.
    ASSERT_EQ(looks.figures.size(), 1u + session->Refs().bots.size());
    session->RunFrames(2);
    for (const Ref<CharacterFigure>& figure : looks.figures) {
        const auto* model = figure->GetSceneObject().FindChild("Model")->GetComponent<Engine::MeshRenderer>();
        for (auto joint : {CharacterFigure::LeftArm, CharacterFigure::RightArm, CharacterFigure::LeftLeg,
                           CharacterFigure::RightLeg}) {
            EXPECT_EQ(figure->Part(joint)->GetSharedMaterial(), model->GetSharedMaterial());
        }
        // The head is the exception: it must not share the model's material.
        EXPECT_NE(figure->Part(CharacterFigure::Head)->GetSharedMaterial(), model->GetSharedMaterial());
    }
}

TEST_F(LooksTest, BotHighlightReachesTheLimbsNextFrame) {
    session->RunFrames(2);
    const BotCharacterRefs& parts = session->Refs().botParts.front();
    Bot& bot = *parts.bot;
    const CharacterFigure& figure = *looks.figures[1];
    auto* model = bot.GetSceneObject().FindChild("Model")->GetComponent<Engine::MeshRenderer>();
    // Set straight on the model's renderer instead of through Bot::Highlight, so the test covers
    // only the way from the model to the limbs. One frame must be enough for the figure to follow.
    model->SetSharedMaterial(bot._highlightMaterials.front());
    session->RunFrame();
    EXPECT_EQ(figure.Part(CharacterFigure::LeftArm)->GetSharedMaterial(), bot._highlightMaterials.front());
    model->SetSharedMaterial(bot._normalMaterials.front());
    session->RunFrame();
    EXPECT_EQ(figure.Part(CharacterFigure::RightLeg)->GetSharedMaterial(), bot._normalMaterials.front());
}

TEST_F(LooksTest, BotOutlineWrapsEveryPartWhileSensed) {
    session->RunFrames(2);
    Bot& bot = *session->Refs().botParts.front().bot;
    const CharacterFigure& figure = *looks.figures[1];
    // An ASSERT in here leaves only the lambda, not the test. When `shown` is false the material
    // is not compared, so callers pass nullptr.
    const auto partOutlines = [&](bool shown, const std::shared_ptr<Engine::Material>& material) {
        // Casting the index relies on the joints being numbered from 0 without gaps up to
        // JointCount.
        for (int joint = 0; joint < CharacterFigure::JointCount; ++joint) {
            const SceneObject* hull = figure.PartOutline(static_cast<CharacterFigure::Joint>(joint));
            ASSERT_NE(hull, nullptr);
            EXPECT_EQ(hull->IsActiveSelf(), shown) << "joint " << joint;
            if (shown) {
                EXPECT_EQ(hull->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(), material);
            }
        }
    };
    bot.Highlight(false);
    session->RunFrame();
    partOutlines(false, nullptr);
    bot.Highlight(true);
    session->RunFrame();
    partOutlines(true, bot._blackOutline);
    // The flag is written directly, without the fever events, and Highlight(true) is called again
    // before the fever outline is expected.
    session->Refs().playerParts.fever->_inFeverMode = true;
    bot.Highlight(true);
    session->RunFrame();
    partOutlines(true, bot._blackOutlineFever);
    // Fever is switched off before the last check, so that it covers an ordinary bot losing its
    // outline.
    session->Refs().playerParts.fever->_inFeverMode = false;
    bot.Highlight(false);
    session->RunFrame();
    partOutlines(false, nullptr);
    EXPECT_EQ(looks.figures[0]->PartOutline(CharacterFigure::Head), nullptr) << "the player has no outline";
}

TEST_F(LooksTest, EveryLoadedLevelGetsItsFinishAndEdges) {
    session->RunFrames(2);
    for (int load = 0; load < 2; ++load) {
        // Found anew in each round, because loading the next level replaces the finish line.
        SceneObject& finish = *LevelRoot().FindChild("FinishLine");
        ASSERT_NE(finish.FindChild("Chequers"), nullptr) << "load " << load;
        EXPECT_NE(finish.FindChild("Banner"), nullptr);
        // The plain stripe stays in the scene with only its renderer off; were the object removed,
        // this lookup would have nothing to dereference.
        EXPECT_FALSE(finish.FindChild("Finish Stripe")->GetComponent<Engine::MeshRenderer>()->IsEnabled());
        EXPECT_NE(LevelRoot().FindChild("Track")->FindChild("Edge"), nullptr);
        session->Refs().levelManager->LoadNextLevel();
        session->RunFrames(2);
    }
}

TEST_F(LooksTest, TheCamerasWarpAndConfettiEmitTheirLooks) {
    session->RunFrames(2);
    SimpleCameraFollower& camera = *session->Refs().camera;
    Engine::ParticleEffect& warp = *camera._warpParticle;
    // The seed serves as a fingerprint that the camera's warp effect was given the settings from
    // RaceEffects().
    EXPECT_EQ(warp.GetSettings().randomSeed, RaceEffects().warpLines.randomSeed);
    PlayerFeverController& fever = *session->Refs().playerParts.fever;
    // Raising the event directly starts the warp without having to play up to fever.
    fever.FeverStartEvent.Raise();
    session->RunFrames(3);
    EXPECT_GT(warp.GetParticleCount(), 0);
    fever.FeverEndEvent.Raise();
    // Checked without running a frame, so emission must stop within the event itself. Particles
    // already in the air may live on, which is why their number is not checked.
    EXPECT_FALSE(warp.IsEmitting());

    camera.PlayConfetti();
    session->RunFrames(3);
    for (int i = 0; i < 3; ++i) {
        const Engine::ParticleEffect& burst =
            *camera._confettiParticle->_threeSources[static_cast<size_t>(i)];
        // The three sources are matched by index with the three confetti looks, so their order
        // matters.
        EXPECT_EQ(burst.GetSettings().startColor, RaceEffects().confetti[static_cast<size_t>(i)].startColor)
            << "source " << i;
        EXPECT_GT(burst.GetParticleCount(), 0) << "source " << i;
    }
}

using Base = FigurePoseInput::Base;

TEST(FigurePoseTest, RunSwingGrowsWithSpeedAndLegsAlternate) {
    // A quarter of a full 2 pi cycle, where a sine-like swing is at its widest; at phase 0 such a
    // swing would be zero at any speed and the comparisons would show nothing.
    const float quarter = glm::half_pi<float>();
    const FigurePose still = ComputeFigurePose({.base = Base::Run, .speed = 0, .runPhase = quarter});
    const FigurePose jog = ComputeFigurePose({.base = Base::Run, .speed = 3, .runPhase = quarter});
    const FigurePose run = ComputeFigurePose({.base = Base::Run, .speed = 6, .runPhase = quarter});
    EXPECT_FLOAT_EQ(still.leftLeg.x, 0);
    EXPECT_GT(run.leftLeg.x, jog.leftLeg.x);
    EXPECT_GT(jog.leftLeg.x, 0);
    EXPECT_FLOAT_EQ(run.rightLeg.x, -run.leftLeg.x);
    // Arms swing against the legs.
    EXPECT_LT(run.leftArm.x * run.leftLeg.x, 0);
}

TEST(FigurePoseTest, EachStateHasItsShape) {
    // Negative x lifts a hanging limb forward and up; -180 points it straight up.
    struct Case {
        const char* name;
        FigurePoseInput input;
        bool armsOverhead;
        bool headDown;
    };
    // The dive keeps the Run base at speed 18, so its raised arms must come from the `diving`
    // flag, while the plain run at speed 6 must leave them down.
    const Case cases[] = {
        {"dive", {.base = Base::Run, .speed = 18, .diving = true}, true, false},
        {"dance", {.base = Base::Dance, .stateTime = 0.3f}, true, false},
        {"fall", {.base = Base::Fall}, true, false},
        {"sad", {.base = Base::Sad}, false, true},
        {"run", {.base = Base::Run, .speed = 6}, false, false},
    };
    for (const Case& c : cases) {
        const FigurePose pose = ComputeFigurePose(c.input);
        // Both arms must be past -140 to count as overhead: -150 and -100 would not. A positive
        // head angle above 20 counts as bowed.
        EXPECT_EQ(pose.leftArm.x < -140 && pose.rightArm.x < -140, c.armsOverhead) << c.name;
        EXPECT_EQ(pose.head.x > 20, c.headDown) << c.name;
    }
}

// throwTime runs from 0 at the wind-up to 1 at the release. With -180 straight up and 0 hanging,
// -90 is level ahead, so the arm must end between level and hanging, at more than -90 and less
// than -30.
TEST(FigurePoseTest, ThrowSwingsTheRightArmFromOverheadToAhead) {
    const FigurePose start = ComputeFigurePose({.throwWeight = 1, .throwTime = 0});
    const FigurePose release = ComputeFigurePose({.throwWeight = 1, .throwTime = 1});
    EXPECT_LT(start.rightArm.x, -140);
    EXPECT_GT(release.rightArm.x, -90);
    EXPECT_LT(release.rightArm.x, -30);
    // No throw weight: the run pose is untouched.
    const FigurePose none = ComputeFigurePose({.throwWeight = 0, .throwTime = 0.5f});
    // A throwTime of 0.5 must have no effect at zero weight, so the arm matches the one from a
    // default input.
    EXPECT_FLOAT_EQ(none.rightArm.x, ComputeFigurePose({}).rightArm.x);
}

}  // namespace
