// EmojiconTooltip: the bubble's timeline, a second show restarting from the reset state with only
// the last sequence running, and the sprites by reaction type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "kit/presentation/EmojiconTooltip.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

// A bubble with a background and an icon, 0.2 s in, 0.5 s held, 0.3 s out.
struct BubbleFixture {
    BubbleFixture() {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& root = test.scene.CreateObject("Emoji bubble");
        background = &test.scene.CreateObject("Background", &root).AddComponent<Engine::SpriteRenderer>();
        icon = &test.scene.CreateObject("Icon", &root).AddComponent<Engine::SpriteRenderer>();
        tooltip = &root.AddComponent<EmojiconTooltip>();
        tooltip->_messageBg = *background;
        tooltip->_icon = *icon;
        tooltip->_showDuration = 0.2f;
        tooltip->_idleDuration = 0.5f;
        tooltip->_hideDuration = 0.3f;
        tooltip->_scaleFactor = 1.5f;
        tooltip->_emojiGroupContainer = {{EmojiconReactionType::Happy, {"emoji_happy"}},
                                         {EmojiconReactionType::Sad, {"emoji_sad"}},
                                         {EmojiconReactionType::Laughing, {"a", "b", "c"}},
                                         {EmojiconReactionType::Custom1, {}}};
    }
    void Seconds(float seconds) { test.RunFrames(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f); }
    [[nodiscard]] bool Shown() const { return tooltip->GetSceneObject().IsActiveInHierarchy(); }

    TestSupport::TestScene test;
    Engine::SpriteRenderer* background = nullptr;
    Engine::SpriteRenderer* icon = nullptr;
    EmojiconTooltip* tooltip = nullptr;
};

TEST(EmojiconTooltipTest, PopsUpHoldsFadesAndHides) {
    BubbleFixture bubble;
    bubble.Seconds(0.01f);  // the first frame resets it
    EXPECT_FALSE(bubble.Shown());
    EXPECT_TRUE(Engine::Testing::VecNear(bubble.background->GetTransform().GetLocalScale(), {0, 0, 0}));

    bubble.tooltip->TestHappy();
    EXPECT_TRUE(bubble.Shown());
    EXPECT_EQ(bubble.icon->GetSprite(), "emoji_happy");
    bubble.Seconds(0.2f);
    EXPECT_TRUE(Engine::Testing::VecNear(bubble.background->GetTransform().GetLocalScale(), glm::vec3(1.5f)));
    EXPECT_NEAR(bubble.background->GetColor().a, 1, 1e-4f);
    EXPECT_NEAR(bubble.icon->GetColor().a, 1, 1e-4f);
    bubble.Seconds(0.5f);  // held
    EXPECT_FLOAT_EQ(bubble.icon->GetColor().a, 1);
    bubble.Seconds(0.15f);  // fading together
    EXPECT_GT(bubble.icon->GetColor().a, 0.0f);
    EXPECT_LT(bubble.icon->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(bubble.icon->GetColor().a, bubble.background->GetColor().a);
    EXPECT_TRUE(bubble.Shown());
    bubble.Seconds(0.16f);
    EXPECT_FALSE(bubble.Shown());
    EXPECT_FLOAT_EQ(bubble.icon->GetColor().a, 0);
}

TEST(EmojiconTooltipTest, ShowingAgainRestartsFromTheResetStateAndOnlyTheLastSequenceRuns) {
    BubbleFixture bubble;
    bubble.Seconds(0.01f);
    Engine::Sequence first = bubble.tooltip->Show(EmojiconReactionType::Happy);
    bubble.Seconds(0.6f);  // fully in, held
    Engine::Sequence second = bubble.tooltip->Show(EmojiconReactionType::Sad);

    // Back to the reset state at once, then growing again from nothing.
    EXPECT_TRUE(Engine::Testing::VecNear(bubble.background->GetTransform().GetLocalScale(), {0, 0, 0}));
    EXPECT_FLOAT_EQ(bubble.icon->GetColor().a, 0);
    EXPECT_EQ(bubble.icon->GetSprite(), "emoji_sad");
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    bubble.Seconds(0.1f);
    EXPECT_LT(bubble.background->GetTransform().GetLocalScale().x, 1.5f);
    // The first show would have hidden the bubble at 1.0 s; the second runs its full 1.0 s from 0.6 s.
    bubble.Seconds(0.8f);
    EXPECT_TRUE(bubble.Shown());
    bubble.Seconds(0.15f);
    EXPECT_FALSE(bubble.Shown());
    EXPECT_EQ(bubble.test.scene.GetSystem<Engine::TweenSystem>().ActiveCount(), 0);
}

TEST(EmojiconTooltipTest, SpritesComeFromTheReactionsListOrNone) {
    BubbleFixture bubble;
    bubble.Seconds(0.01f);
    EXPECT_EQ(bubble.tooltip->GetSprite(EmojiconReactionType::Angry), "");    // not in the container
    EXPECT_EQ(bubble.tooltip->GetSprite(EmojiconReactionType::Custom1), "");  // an empty list
    std::set<std::string> drawn;
    for (int i = 0; i < 60; ++i) drawn.insert(bubble.tooltip->GetSprite(EmojiconReactionType::Laughing));
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));

    // A reaction without sprites shows the bubble without an icon.
    bubble.tooltip->Show(EmojiconReactionType::Angry);
    EXPECT_TRUE(bubble.Shown());
    EXPECT_FALSE(bubble.icon->IsEnabled());
    bubble.tooltip->Show(EmojiconReactionType::Happy);
    EXPECT_TRUE(bubble.icon->IsEnabled());
}

}  // namespace
