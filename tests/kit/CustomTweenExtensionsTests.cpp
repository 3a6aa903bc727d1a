// CustomTweenExtensions: counting into a label, counting into a callback, and typing a label that
// killing the label's tweens stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "kit/extensions/CustomTweenExtensions.h"
#include "support/TestScene.h"

namespace {

using namespace OsprelGames::Tools::Extensions;

TEST(CustomTweenExtensionsTest, NumberTweensCountLinearlyIntoALabelOrACallback) {
    TestSupport::TestScene test;
    auto& ui = test.scene.CreateObject("Coins").AddComponent<Engine::Text>();
    auto& world = test.scene.CreateObject("Score").AddComponent<Engine::TextRenderer>();
    ui.SetText("999");  // the start value is given, not read
    NumberTextTween(ui, 0, 100, 0.5f);
    NumberTextTween(world, 20, -20, 0.5f);
    std::vector<int> seen;
    {
        Engine::ActiveSceneScope active(test.scene);
        NumberTween(5, 8, 0.05f, [&](int value) { seen.push_back(value); });
    }
    test.RunFrames(15);  // 0.25 s: half way
    EXPECT_EQ(ui.GetText(), "50");
    EXPECT_EQ(world.GetText(), "0");
    EXPECT_EQ(seen, (std::vector<int>{6, 7, 8}));  // one call per frame, ending on the end value
    test.RunFrames(15);
    EXPECT_EQ(ui.GetText(), "100");
    EXPECT_EQ(world.GetText(), "-20");
}

TEST(CustomTweenExtensionsTest, TextTweenTypesTheLabelUntilItsTweensAreKilled) {
    TestSupport::TestScene test;
    auto& label = test.scene.CreateObject("Title").AddComponent<Engine::Text>();
    TextTween(label, "<b>Level</b> up!", 0.3f, true).SetEase(Engine::Ease::Linear);
    test.RunFrames(9);  // 0.15 s: half of the 9 characters
    EXPECT_EQ(label.GetText(), "<b>Level</b>");
    test.scene.GetSystem<Engine::TweenSystem>().Kill(label);
    test.RunFrames(20);
    EXPECT_EQ(label.GetText(), "<b>Level</b>");

    // Scrambled: the rest of the length is filled with the given characters.
    TextTween(label, "ABCD", 0.2f, false, Engine::ScrambleMode::Custom, "#").SetEase(Engine::Ease::Linear);
    test.RunFrames(6);
    EXPECT_EQ(label.GetText(), "AB##");
}

}  // namespace
