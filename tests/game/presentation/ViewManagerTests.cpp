/*
 * Checks the two things that change a level's look: ViewManager, which paints the ground from a
 * palette, and LevelColorChanger, which swaps the sky on the fever events. ViewManager picks on
 * the first frame, writes into a material shared with the test, and puts the old colour back when
 * it goes. The fixture owns that material and each test makes its own scenes, so a test can look
 * at the colour after a scene has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "game/presentation/LevelColorChanger.h"
#include "game/presentation/StandingsTemplates.h"
#include "game/presentation/ViewManager.h"
#include "support/TestScene.h"

namespace {

using Engine::Color;

// A grey that is in none of the palettes here, so a ground that still shows it has not been
// painted.
constexpr Color Authored{0.5f, 0.5f, 0.5f};

std::vector<LevelColors> Palette(const std::vector<Color>& grounds) {
    std::vector<LevelColors> palette;
    // Only the ground colour is given; the other fields of the entry keep their defaults.
    for (const Color& ground : grounds) palette.push_back(LevelColors{.ground = ground});
    return palette;
}

// The ground material outlives the scenes, as a material asset does.
class ViewManagerTest : public ::testing::Test {
protected:
    // Fills the fields straight after adding the component, which is in time because the palette
    // is not used until the first frame.
    ViewManager& AddViewManager(TestSupport::TestScene& stage, std::vector<LevelColors> palette) {
        auto& view = stage.scene.CreateObject("Views").AddComponent<ViewManager>();
        view._ground = ground;
        view._colors = std::move(palette);
        return view;
    }

    TestSupport::CapturedLog log;
    std::shared_ptr<Engine::Material> ground =
        Engine::Material::Create("Ground", Engine::ShaderKind::Lit, Authored);
};

TEST_F(ViewManagerTest, PicksTheGroundColourFromThePaletteOnTheFirstFrame) {
    const std::vector<Color> colors{Color::Red(), Color::Green(), Color::Blue()};
    std::set<std::tuple<float, float, float>> seen;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        // A new seed for each scene varies the pick. The scene dies at the end of each pass, so
        // the check for the authored colour below also shows that the previous scene gave it back.
        TestSupport::TestScene stage(seed);
        AddViewManager(stage, Palette(colors));
        EXPECT_EQ(ground->GetColor(), Authored) << "nothing changes before the first frame";
        stage.RunFrame();
        const Color picked = ground->GetColor();
        EXPECT_NE(std::find(colors.begin(), colors.end(), picked), colors.end());
        // Kept as a tuple because std::set needs an ordering.
        seen.insert({picked.r, picked.g, picked.b});
        stage.RunFrames(10);
        EXPECT_EQ(ground->GetColor(), picked) << "picked once per scene start";
    }
    // With 24 seeds and three colours, each colour is expected at least once; a pick stuck on one
    // entry would leave the set too small.
    EXPECT_EQ(seen.size(), colors.size()) << "every entry can come up";
}

TEST_F(ViewManagerTest, APaletteOfOneAlwaysGivesThatColour) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        TestSupport::TestScene stage(seed);
        ViewManager& view = AddViewManager(stage, Palette({Color::Yellow()}));
        stage.RunFrame();
        EXPECT_EQ(ground->GetColor(), Color::Yellow());
        // Picking again by hand must also cope with a single entry.
        view.SetColors();
        EXPECT_EQ(ground->GetColor(), Color::Yellow());
    }
}

TEST_F(ViewManagerTest, TheGroundGetsItsOwnColourBackWhenTheViewsGo) {
    {
        TestSupport::TestScene stage;
        ViewManager& view = AddViewManager(stage, Palette({Color::Red()}));
        stage.RunFrame();
        ASSERT_EQ(ground->GetColor(), Color::Red());
        // The scene lives on here: removing the views alone has to bring the colour back, checked
        // one frame later.
        stage.scene.Destroy(view.GetSceneObject());
        stage.RunFrame();
        EXPECT_EQ(ground->GetColor(), Authored);
    }
    {
        // Nothing is destroyed by hand this time, so the restoring has to happen while the scene
        // itself is torn down.
        TestSupport::TestScene stage;
        AddViewManager(stage, Palette({Color::Blue()}));
        stage.RunFrames(3);
        ASSERT_EQ(ground->GetColor(), Color::Blue());
    }
    EXPECT_EQ(ground->GetColor(), Authored) << "stopping the scene restores it too";
}

TEST_F(ViewManagerTest, DestroyedBeforeItsFirstFrameItLeavesTheGroundAlone) {
    // Green is neither the authored grey nor the palette's red, so a view that painted or restored
    // anything without having started would be noticed.
    ground->SetColor(Color::Green());
    {
        TestSupport::TestScene stage;
        AddViewManager(stage, Palette({Color::Red()}));
    }
    EXPECT_EQ(ground->GetColor(), Color::Green());
}

TEST_F(ViewManagerTest, AnEmptyPaletteIsReportedAndKeepsTheColour) {
    TestSupport::TestScene stage;
    AddViewManager(stage, {});
    stage.RunFrame();
    EXPECT_EQ(ground->GetColor(), Authored);
    // Exactly one error: the empty palette is reported once, and no entry is read from it.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "_colors is empty"), 1);
}

TEST(LevelColorChanger, TheSkySwapsOnlyOnTheFeverEvents) {
    TestSupport::TestScene stage;
    Event<> feverStart, feverEnd;
    const LevelViewRefs views = AddLevelViews(stage.scene, nullptr);
    // The test hands in its own events, so the sky can be checked without a race or a real fever.
    views.colorChanger->SubscribeFever(feverStart, feverEnd);
    const auto& settings = stage.scene.GetSystem<Engine::RenderSettings>();
    EXPECT_EQ(settings.GetSkyMaterial(), views.sky) << "the scene starts with the normal sky";
    // Were both skies the same material, the comparisons below would prove nothing.
    ASSERT_NE(views.sky, views.feverSky);

    stage.RunFrames(2);
    EXPECT_EQ(settings.GetSkyMaterial(), views.sky);
    feverStart.Raise();
    // Read with no frame in between: the swap happens inside the raise, and the frames after it
    // leave the sky alone.
    EXPECT_EQ(settings.GetSkyMaterial(), views.feverSky);
    stage.RunFrames(2);
    EXPECT_EQ(settings.GetSkyMaterial(), views.feverSky);
    feverEnd.Raise();
    EXPECT_EQ(settings.GetSkyMaterial(), views.sky);
}

}  // namespace
