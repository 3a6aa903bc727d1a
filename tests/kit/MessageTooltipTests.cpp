// MessageTooltip: the message sequence's timeline (show, the first pause, each message's typing, its
// reading time and clear, hide), and the bubble's scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "kit/presentation/MessageTooltip.h"
#include "support/TestScene.h"

namespace {

struct MessageFixture {
    MessageFixture() {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& bubble = test.scene.CreateObject("Message bubble");
        label = &test.scene.CreateObject("Text", &bubble).AddComponent<Engine::TextRenderer>();
        tooltip = &bubble.AddComponent<MessageTooltip>();
        tooltip->_messageText = *label;
        tooltip->_messageDurationPerCharacter = 0.1f;
        tooltip->_intervalBetweenMessages = 1;
    }
    // Runs 10 ms frames up to `seconds` since the start.
    void RunTo(float seconds) {
        while (elapsed + 0.005f < seconds) {
            test.RunFrame(0.01f);
            elapsed += 0.01f;
        }
    }
    [[nodiscard]] float Scale() const { return tooltip->GetTransform().GetLocalScale().x; }

    TestSupport::TestScene test;
    Engine::TextRenderer* label = nullptr;
    MessageTooltip* tooltip = nullptr;
    float elapsed = 0;
};

TEST(MessageTooltipTest, TheMessageSequenceTypesEachMessageAndWaitsBetweenThem) {
    MessageFixture fixture;
    EXPECT_EQ(fixture.Scale(), 0);  // made invisible on creation
    Engine::Sequence sequence = fixture.tooltip->ShowMessageSequence({"Hi", "Hello"});

    // Show 0.2 s; first pause 1 x 0.2 s; "Hi" typed 0.4..0.6; read 1 + 0.2 s; cleared at 1.8;
    // "Hello" typed 1.8..2.3; read until 3.5, cleared; hidden over 3.5..3.7.
    struct Moment {
        float at;
        const char* text;
        float scale;  // < 0: between 0 and 1.3
    };
    const std::vector<Moment> moments = {
        {0.1f, "", -1},     {0.2f, "", 1.3f},      {0.39f, "", 1.3f},      {0.5f, "H", 1.3f},
        {0.6f, "Hi", 1.3f}, {1.7f, "Hi", 1.3f},    {1.79f, "Hi", 1.3f},    {1.82f, "", 1.3f},
        {2.0f, "He", 1.3f}, {2.3f, "Hello", 1.3f}, {3.45f, "Hello", 1.3f}, {3.55f, "", -1},
        {3.7f, "", 0},
    };
    for (const Moment& m : moments) {
        fixture.RunTo(m.at);
        SCOPED_TRACE(std::to_string(m.at) + " s");
        EXPECT_EQ(fixture.label->GetText(), m.text);
        if (m.scale >= 0) {
            EXPECT_NEAR(fixture.Scale(), m.scale, 1e-3f);
        } else {
            EXPECT_GT(fixture.Scale(), 0.0f);
            EXPECT_LT(fixture.Scale(), 1.3f);
        }
    }
    fixture.RunTo(3.8f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST(MessageTooltipTest, ShowAndHideCallBackWhenDone) {
    MessageFixture fixture;
    int shown = 0, hidden = 0;
    fixture.tooltip->Show([&] { ++shown; });
    fixture.RunTo(0.19f);
    EXPECT_EQ(shown, 0);
    fixture.RunTo(0.21f);
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(fixture.Scale(), 1.3f, 1e-4f);
    fixture.tooltip->Hide([&] { ++hidden; });
    fixture.RunTo(0.42f);
    EXPECT_EQ(hidden, 1);
    EXPECT_NEAR(fixture.Scale(), 0, 1e-4f);

    // A typed message can be stopped through its label.
    fixture.tooltip->UpdateMessage("Stop me");
    fixture.RunTo(0.62f);
    fixture.test.scene.GetSystem<Engine::TweenSystem>().Kill(*fixture.label);
    const std::string stopped = fixture.label->GetText();
    fixture.RunTo(1.5f);
    EXPECT_EQ(fixture.label->GetText(), stopped);
    EXPECT_EQ(stopped, "St");
}

}  // namespace
