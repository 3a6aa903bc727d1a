// ScreenWrongActionFeedback: how far the border fades in, whether and when it fades out again, and a
// new call replacing the running fade.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/presentation/ScreenWrongActionFeedback.h"
#include "support/TestScene.h"

namespace {

// Builds a canvas with a red border and the feedback component that fades it, then samples the
// border's alpha at set times. The fade in takes 0.1 s and the fade out 0.2 s, with 0.8 as the
// highest alpha. Time moves only through Seconds, in frames of 0.01 s, so each sample falls at a
// known point of the fade.
struct BorderFixture {
    BorderFixture() {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& canvas = test.scene.CreateObject("Canvas");
        Engine::RectTransform::Ensure(canvas);
        canvas.AddComponent<Engine::Canvas>();
        border = &test.scene.CreateObject("Border", &canvas).AddComponent<Engine::Image>();
        // Opaque at first, so an alpha of 0 after the first frame must come from the feedback
        // component.
        border->SetColor({1, 0, 0, 1});
        feedback = &canvas.AddComponent<ScreenWrongActionFeedback>();
        feedback->_border = *border;
        feedback->_borderMaxAlpha = 0.8f;
        feedback->_showDuration = 0.1f;
        feedback->_hideDuration = 0.2f;
    }
    // Adding 0.5 rounds to the nearest frame; a quotient just below 35 would otherwise be cut to
    // 34.
    void Seconds(float seconds) { test.RunFrames(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f); }
    [[nodiscard]] float Alpha() const { return border->GetColor().a; }

    TestSupport::TestScene test;
    Engine::Image* border = nullptr;
    ScreenWrongActionFeedback* feedback = nullptr;
};

TEST(ScreenWrongActionFeedbackTest, FadesInByIntensityAndOutAfterItsWait) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*show)(ScreenWrongActionFeedback&);
        float shownAlpha;    // at 0.1 s, faded in
        float alphaAt250ms;  // -1: fading, between 0 and shownAlpha
        float alphaAt600ms;
    };
    // Times count from the call. Show(3, 0.3f) is in at 0.1 s, waits until 0.4 s and is out at 0.6
    // s, so it still reads 0.8 at 0.25 s. ShowAndHide() fades out from 0.1 to 0.3 s and is caught
    // midway at 0.25 s. Half intensity gives 0.5 * 0.8 = 0.4.
    const std::vector<Case> cases = {
        {"Show() stays", [](ScreenWrongActionFeedback& f) { f.Show(); }, 0.8f, 0.8f, 0.8f},
        {"ShowAndHide() fades out right after", [](ScreenWrongActionFeedback& f) { f.ShowAndHide(); }, 0.8f,
         -1, 0},
        {"half intensity", [](ScreenWrongActionFeedback& f) { f.Show(0.5f); }, 0.4f, 0.4f, 0.4f},
        {"intensity above 1 clamps", [](ScreenWrongActionFeedback& f) { f.Show(3, 0.3f); }, 0.8f, 0.8f, 0},
        {"negative intensity is none", [](ScreenWrongActionFeedback& f) { f.Show(-2); }, 0, 0, 0},
        {"a negative wait keeps it", [](ScreenWrongActionFeedback& f) { f.Show(1, -0.5f); }, 0.8f, 0.8f,
         0.8f},
        {"a nearly zero wait hides", [](ScreenWrongActionFeedback& f) { f.Show(1, -1e-7f); }, 0.8f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BorderFixture fixture;
        fixture.Seconds(0.01f);
        EXPECT_EQ(fixture.Alpha(), 0);  // hidden from the first frame
        c.show(*fixture.feedback);
        fixture.Seconds(0.1f);
        EXPECT_NEAR(fixture.Alpha(), c.shownAlpha, 1e-4f);
        fixture.Seconds(0.15f);
        // A negative expectation is a marker: the exact value midway is left open and only its
        // bounds are checked.
        if (c.alphaAt250ms < 0) {
            EXPECT_GT(fixture.Alpha(), 0.0f);
            EXPECT_LT(fixture.Alpha(), c.shownAlpha);
        } else {
            EXPECT_NEAR(fixture.Alpha(), c.alphaAt250ms, 1e-4f);
        }
        fixture.Seconds(0.35f);
        EXPECT_NEAR(fixture.Alpha(), c.alphaAt600ms, 1e-4f);
    }
}

TEST(ScreenWrongActionFeedbackTest, ANewCallReplacesTheRunningFade) {
    BorderFixture fixture;
    fixture.Seconds(0.01f);
    Engine::Sequence shown = fixture.feedback->ShowAndHide();
    fixture.Seconds(0.05f);
    // Called halfway through the fade in, so a sequence is still running and has to be ended by
    // the new one.
    Engine::Sequence hiding = fixture.feedback->Hide();
    EXPECT_FALSE(shown.IsActive());
    fixture.Seconds(0.2f);
    EXPECT_NEAR(fixture.Alpha(), 0, 1e-4f);
    fixture.feedback->Show();
    // Longer than showing and hiding together (0.1 + 0.2 s), so a leftover hide would show in the
    // alpha by now.
    fixture.Seconds(0.3f);
    EXPECT_NEAR(fixture.Alpha(), 0.8f, 1e-4f);  // the old hide does not come back
    EXPECT_EQ(ScreenWrongActionFeedback::Instance(fixture.test.scene), fixture.feedback);
}

}  // namespace
