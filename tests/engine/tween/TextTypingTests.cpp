// Text tweens: what is shown part of the way (typing over the old text, rich-text tags taken whole,
// UTF-8 kept whole, scrambling), and the tween on a label, which killing the label's tweens stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/TextTyping.h"
#include "engine/ui/Text.h"
#include "tests/engine/tween/TweenTestUtil.h"

namespace {

using Engine::ScrambleMode;
using Engine::TextTweenOptions;
using Engine::TypeTextAt;
using TweenTestUtil::TweenTest;

// Text typing is checked here at two levels. The first two tests call TypeTextAt directly with a
// progress t and compare the string it leaves in shown, which one loop reuses, so each call must
// replace the old contents. The later tests put a label in a real scene, start TypeText on it and
// step frames of 0.02 s, so the durations are picked to give a known number of characters per
// frame. They rely on the start text being read at the first update and on the label itself being
// the key for Kill.
TEST(TextTypingTest, TypesTheEndTextOverTheStartText) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        float t;
        bool rich;
        const char* expected;
    };
    // The typed count is t times the end's characters, rounded: 0.63 of 4 is 2.52, so three show.
    // A longer old text also shrinks as it is overwritten: halfway from ten characters to two
    // leaves six, the typed "a" plus the old "12345". In rich text only visible characters count,
    // so a third of "<b>bold</b> x" is two of six.
    const std::vector<Case> cases = {
        {"from nothing, a third", "", "Hello!", 1.0f / 3, false, "He"},
        {"from nothing, the start", "", "Hello!", 0, false, ""},
        {"from nothing, done", "", "Hello!", 1, false, "Hello!"},
        {"rounds to the nearest character", "", "abcd", 0.63f, false, "abc"},
        {"a shorter old text is typed over", "xy", "abcdef", 0.05f, false, "xy"},
        {"... and overwritten as it goes", "xy", "abcdef", 1.0f / 6, false, "ay"},
        {"... then typed past", "xy", "abcdef", 0.5f, false, "abc"},
        {"a longer old text is wiped while typing", "0123456789", "ab", 0.5f, false, "a12345"},
        {"... and gone at the end", "0123456789", "ab", 1, false, "ab"},
        {"the start shows whole at t = 0", "0123456789", "ab", 0, false, "0123456789"},
        {"eases past the end clamp", "", "abc", 1.4f, false, "abc"},
        {"UTF-8 characters stay whole", "", "\xC3\xA9t\xC3\xA9", 2.0f / 3, false, "\xC3\xA9t"},
        {"an emoji is one character", "", "a\xF0\x9F\x98\x80z", 2.0f / 3, false, "a\xF0\x9F\x98\x80"},
        {"rich text: tags are whole and count as nothing", "", "<b>bold</b> x", 1.0f / 3, true, "<b>bo"},
        {"rich text: the closing tag follows its last character", "", "<b>bo</b>ld", 0.5f, true, "<b>bo</b>"},
        {"rich text: colour tags", "", "<color=#f00>red</color>", 1.0f / 3, true, "<color=#f00>r"},
        {"rich text: an unclosed '<' is a character", "", "a<b", 2.0f / 3, true, "a<"},
        {"plain text: tags are typed letter by letter", "", "<b>x", 0.5f, false, "<b"},
    };
    // TypeTextAt takes a generator in every mode, but with these options nothing random shows, so
    // the exact texts below hold.
    Engine::Random random(1);
    std::string shown;
    for (const Case& c : cases) {
        TextTweenOptions options;
        options.richTextEnabled = c.rich;
        TypeTextAt(c.start, c.end, c.t, options, random, shown);
        EXPECT_EQ(shown, c.expected) << c.name;
    }
}

// At t = 0.3 three of the ten characters are typed and the other seven are drawn from the mode's
// set. An empty custom set falls back to letters of both cases and digits.
TEST(TextTypingTest, ScramblingFillsTheRestFromTheModesCharacters) {
    struct Case {
        ScrambleMode mode;
        std::string custom;
        std::string allowed;
    };
    const std::vector<Case> cases = {
        {ScrambleMode::Uppercase, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {ScrambleMode::Lowercase, "", "abcdefghijklmnopqrstuvwxyz"},
        {ScrambleMode::Numerals, "", "0123456789"},
        {ScrambleMode::Custom, "#*", "#*"},
        {ScrambleMode::Custom, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
    };
    Engine::Random random(7);
    std::string shown;
    for (const Case& c : cases) {
        TextTweenOptions options{.scrambleMode = c.mode, .scrambleChars = c.custom};
        // The old text never shows: the end's length is kept with random characters.
        TypeTextAt("old text", "abcdefghij", 0.3f, options, random, shown);
        // This has to stop the test on a wrong length, because substr(3) below throws when the
        // string is shorter than three bytes.
        ASSERT_EQ(shown.size(), 10u);
        EXPECT_EQ(shown.substr(0, 3), "abc");
        for (const char ch : shown.substr(3)) EXPECT_NE(c.allowed.find(ch), std::string::npos) << ch;
        TypeTextAt("old text", "abcdefghij", 1, options, random, shown);
        EXPECT_EQ(shown, "abcdefghij");
    }
    // Multi-byte scramble characters are drawn whole.
    TextTweenOptions options{.scrambleMode = ScrambleMode::Custom, .scrambleChars = "\xC3\xA9\xC3\xA0"};
    // At t = 0 neither letter is typed yet, so both places hold a random character. Each one is
    // two bytes long, which makes two characters in four bytes; drawing single bytes would break
    // them.
    TypeTextAt("", "ab", 0, options, random, shown);
    EXPECT_EQ(Engine::CountTypedCharacters(shown, false), 2);
    EXPECT_EQ(shown.size(), 4u);
}

class TextTweenTest : public TweenTest {
protected:
    Engine::Text& Label(const char* text) {
        auto& label = test.scene.CreateObject("Label").AddComponent<Engine::Text>();
        label.SetText(text);
        return label;
    }
};

TEST_F(TextTweenTest, TypesAFewCharactersPerFrameFromTheLabelsTextAtTheStart) {
    Engine::Text& label = Label("");
    // Ten characters over 0.2 s is one per 0.02 s frame, and only with a linear ease.
    Engine::Tween tween = tweens.TypeText(label, "abcdefghij", 0.2f).SetEase(Engine::Ease::Linear);
    label.SetText("XY");  // before the first update: typed over
    Steps(1);
    EXPECT_EQ(label.GetText(), "aY");
    Steps(4);
    EXPECT_EQ(label.GetText(), "abcde");
    Steps(5);
    EXPECT_EQ(label.GetText(), "abcdefghij");
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TextTweenTest, KillingTheLabelsTweensStopsTheTyping) {
    Engine::Text& label = Label("");
    Engine::Tween tween = tweens.TypeText(label, "abcdefghij", 0.2f).SetEase(Engine::Ease::Linear);
    Steps(2);
    EXPECT_TRUE(tweens.IsTweening(label));
    // The label is the target, and Kill returns how many tweens it stopped. The two characters
    // typed so far stay.
    EXPECT_EQ(tweens.Kill(label), 1);
    Steps(10);
    EXPECT_EQ(label.GetText(), "ab");
    EXPECT_FALSE(tween.IsActive());

    // A world label too, and the tween goes with a destroyed label without touching it.
    auto& world = test.scene.CreateObject("World label").AddComponent<Engine::TextRenderer>();
    Engine::Tween typing = tweens.TypeText(world, "hello", 0.5f);
    Steps(2);
    // The reference world must not be used after this, as the object goes at the end of the next
    // frame.
    test.scene.Destroy(world.GetSceneObject());
    Steps(40);
    EXPECT_FALSE(typing.IsActive());
}

TEST_F(TextTweenTest, RelativeTypesOnAfterTheTextAndSpeedBasedIsCharactersPerSecond) {
    Engine::Text& label = Label("Score: ");
    // Relative appends the end to the start text, and only the added part is typed: one of two
    // characters after half of 0.04 s.
    tweens.TypeText(label, "42", 0.04f).SetRelative().SetEase(Engine::Ease::Linear);
    Steps(1);
    EXPECT_EQ(label.GetText(), "Score: 4");
    Steps(1);
    EXPECT_EQ(label.GetText(), "Score: 42");

    Engine::Text& other = Label("");
    // With SetSpeedBased the 50 is a speed, so five characters take 5 / 50 = 0.1 s. That length is
    // worked out at the start, hence the step before Duration is read.
    Engine::Tween fast = tweens.TypeText(other, "abcde", 50).SetSpeedBased().SetEase(Engine::Ease::Linear);
    Steps(1);
    EXPECT_FLOAT_EQ(fast.Duration(), 0.1f);
    EXPECT_EQ(other.GetText(), "a");
}

}  // namespace
