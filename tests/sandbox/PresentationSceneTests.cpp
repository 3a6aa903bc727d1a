// The sandbox's presentation scene played headless: each key reaches its script.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "sandbox/PresentationScene.h"
#include "sandbox/SandboxSession.h"

namespace {

using Engine::Key;
using Sandbox::SandboxSession;

// Taps keys in the presentation scene and reads the result from the components they act on. The
// fixture builds the session, runs two frames and then looks up the key handler, through which the
// tests reach the tooltip, border, message, wave and figure. Tap scripts a key for the current
// frame count and steps on, so the frame counts passed to it choose the moment at which an effect
// is checked.
struct PresentationFixture {
    PresentationFixture() : session(Index()) {
        session.RunFrames(2);
        keys = session.GetScene().FindObjectOfType<Sandbox::PresentationKeys>();
    }
    // Static because the constructor calls it to initialise session, before the other members
    // exist.
    static int Index() {
        const auto scenes = Sandbox::Scenes();
        for (size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i].name == "presentation") return static_cast<int>(i);
        }
        return 0;
    }
    void Tap(Key key, int framesAfter) {
        session.Script().KeyTap(session.FrameCount(), key);
        session.RunFrames(framesAfter);
    }
    SandboxSession session;
    Sandbox::PresentationKeys* keys = nullptr;
};

TEST(PresentationSceneTest, EKeyShowsEveryReactionInTurn) {
    PresentationFixture fixture;
    ASSERT_NE(fixture.keys, nullptr);
    EmojiconTooltip& emoji = *fixture.keys->_emoji;
    EXPECT_FALSE(emoji.GetSceneObject().IsActiveSelf());
    for (const EmojiconReactionType type : Sandbox::ReactionOrder) {
        // Twenty frames are a third of a second, so the next tap comes while the tooltip is still
        // up; the 150 frames after the loop let it hide.
        fixture.Tap(Key::E, 20);
        SCOPED_TRACE(std::string(Sandbox::ReactionName(type)));
        EXPECT_TRUE(emoji.GetSceneObject().IsActiveSelf());
        const std::string sprite = emoji._icon->GetSprite();
        // A backward search from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(sprite.rfind("emoji_", 0), 0u) << sprite;
        EXPECT_NEAR(emoji._icon->GetColor().a, 1, 1e-3f);
    }
    EXPECT_EQ(fixture.keys->NextReaction(), EmojiconReactionType::Happy);  // round again
    fixture.session.RunFrames(150);
    EXPECT_FALSE(emoji.GetSceneObject().IsActiveSelf());
}

TEST(PresentationSceneTest, TheOtherKeysReachTheirScripts) {
    PresentationFixture fixture;
    Sandbox::PresentationKeys& keys = *fixture.keys;
    Engine::Image& border = *keys._border->_border;

    fixture.Tap(Key::N, 30);
    EXPECT_NEAR(border.GetColor().a, 0.9f, 1e-3f);
    fixture.Tap(Key::H, 40);
    EXPECT_NEAR(border.GetColor().a, 0, 1e-3f);
    // Starts from the clear border that H left: 12 frames (0.2 s) catch the pulse part way, and 40
    // more see it gone.
    fixture.Tap(Key::B, 12);
    EXPECT_GT(border.GetColor().a, 0.5f);
    fixture.session.RunFrames(40);
    EXPECT_NEAR(border.GetColor().a, 0, 1e-3f) << "in and out";

    // That makes 0.2 + 0.3 + 12 * 0.05 = 1.1 s, or 66 frames, so 70 leaves four to spare.
    fixture.Tap(Key::M, 70);  // shown 0.2 s, a 0.3 s pause, 12 characters at 0.05 s
    EXPECT_EQ(keys._message->_messageText->GetText(), "Hello there!");

    fixture.Tap(Key::V, 5);
    EXPECT_TRUE(keys._wave->GetSceneObject().IsActiveSelf());
    EXPECT_GT(keys._wave->_spriteRenderer->GetColor().a, 0.5f);
    fixture.session.RunFrames(80);
    EXPECT_FALSE(keys._wave->GetSceneObject().IsActiveSelf());

    const Engine::Animator& animator = *keys._figure->_animator;
    fixture.Tap(Key::K, 3);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Dancing"));
    fixture.Tap(Key::J, 3);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Death"));
    fixture.Tap(Key::I, 3);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Moving"));
}

}  // namespace
