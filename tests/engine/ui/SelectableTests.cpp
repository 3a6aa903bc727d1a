// Slider, Toggle and Button state: clamping, rounding, notifications and the interactable rules.
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using Engine::UiTesting::UiScene;

// Gives each test a fresh slider on its own canvas and records every value the slider announces,
// so a test can check both the stored value and which changes were notified, in order.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        slider.OnValueChanged.Subscribe([this](float value) { notified.push_back(value); });
    }
    UiScene ui;
    // Built from ui, so it must stay declared after it: members are initialised in declaration
    // order.
    Engine::Slider& slider = ui.Add<Engine::Slider>("bar", {});
    std::vector<float> notified;
};

TEST_F(SliderTest, ClampsAndNotifiesOnlyRealChanges) {
    struct Step {
        float set;
        float value;
        bool notifies;
    };
    // Limits 0..1, starting at 0.
    const Step steps[] = {
        {0.5f, 0.5f, true},  {0.5f, 0.5f, false}, {1.4f, 1.0f, true},
        {2.0f, 1.0f, false}, {-3.0f, 0.0f, true}, {0.25f, 0.25f, true},
    };
    // The steps build on each other: 2.0 is silent only because 1.4 has already left the value
    // clamped at 1.
    for (const Step& step : steps) {
        notified.clear();
        slider.SetValue(step.set);
        SCOPED_TRACE(step.set);
        EXPECT_FLOAT_EQ(slider.GetValue(), step.value);
        // Listeners get the clamped value, not the one asked for: setting 1.4 announces 1.0.
        EXPECT_EQ(notified, step.notifies ? std::vector<float>{step.value} : std::vector<float>{});
    }
}

TEST_F(SliderTest, WithoutNotifyChangesSilently) {
    slider.SetValueWithoutNotify(0.7f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.7f);
    // Skipping the notification does not skip the clamping.
    slider.SetValueWithoutNotify(5.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.0f);
    EXPECT_TRUE(notified.empty());
}

TEST_F(SliderTest, LimitsAndWholeNumbersReclampTheValue) {
    // The value 0 lies within the new limits, so this adds no entry to the list checked below.
    slider.SetMaxValue(10);
    slider.SetValue(7.6f);
    slider.SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider.GetValue(), 8.0f);
    // Lowering the limit pulls the value from 8 down to 5 and notifies, just as a direct set
    // would.
    slider.SetMaxValue(5);
    EXPECT_FLOAT_EQ(slider.GetValue(), 5.0f);
    slider.SetMinValue(6);  // limits the wrong way round still hold the value between them
    EXPECT_FLOAT_EQ(slider.GetValue(), 5.0f);
    EXPECT_EQ(notified, (std::vector<float>{7.6f, 8.0f, 5.0f}));

    slider.SetMinValue(0);
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 3.0f);  // 2.5 rounded (half away from zero)
    // Worked out from the stored, rounded value, 3 of 5, so it does not give back the 0.5 that was
    // set.
    EXPECT_FLOAT_EQ(slider.GetNormalizedValue(), 0.6f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    auto& fill = ui.Add<Engine::RectTransform>("fill", {}, &slider.GetSceneObject());
    auto& handle = ui.Add<Engine::RectTransform>("handle", {}, &slider.GetSceneObject());
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    slider.SetValue(0.3f);
    // The fill spans from the low end to the value, while both handle anchors sit on the value;
    // across the bar each stretches from 0 to 1.
    EXPECT_EQ(fill.GetAnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(fill.GetAnchorMax(), glm::vec2(0.3f, 1));
    EXPECT_EQ(handle.GetAnchorMin(), glm::vec2(0.3f, 0));
    EXPECT_EQ(handle.GetAnchorMax(), glm::vec2(0.3f, 1));

    // The anchors are redone at once, with no new value set. The fill now hangs from the top, so
    // its lower edge is at 1 - 0.3 = 0.7.
    slider.SetDirection(Engine::Slider::Direction::TopToBottom);
    EXPECT_EQ(fill.GetAnchorMin(), glm::vec2(0, 0.7f));
    EXPECT_EQ(fill.GetAnchorMax(), glm::vec2(1, 1));
}

TEST(ToggleTest, NotifiesChangesAndRestoresSilently) {
    UiScene ui;
    auto& toggle = ui.Add<Engine::Toggle>("haptics", {});
    auto& check = ui.Add<Engine::Image>("check", {}, &toggle.GetSceneObject());
    toggle.SetGraphic(&check);
    std::vector<bool> notified;
    toggle.OnValueChanged.Subscribe([&](bool isOn) { notified.push_back(isOn); });

    // The rest relies on a toggle starting on; from off, the next call would count as a change and
    // add an entry.
    ASSERT_TRUE(toggle.IsOn());
    toggle.SetIsOn(true);  // no change
    // Silent for listeners only: the check graphic still follows the state.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.IsEnabled());
    toggle.SetIsOn(true);
    // Flips the toggle from on to off and notifies, which gives the second entry.
    toggle.Click();
    EXPECT_EQ(notified, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check.IsEnabled());
}

TEST(ButtonTest, ClickReachesOnlyAnInteractableActiveButton) {
    UiScene ui;
    auto& panel = ui.Add<Engine::RectTransform>("panel", {});
    auto& button = ui.Add<Engine::Button>("next", {}, &panel.GetSceneObject());
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });

    button.Click();
    button.SetInteractable(false);
    button.Click();
    button.SetInteractable(true);
    auto& group = panel.GetSceneObject().AddComponent<Engine::CanvasGroup>();
    // The group sits on the parent, yet it overrules the button's own flag, which is still true
    // here.
    group.SetInteractable(false);
    EXPECT_FALSE(button.IsInteractable());
    button.Click();
    group.SetEnabled(false);  // a disabled group has no say
    button.Click();
    // Deactivating the parent is enough to stop the button. Of the five clicks, only the first and
    // the one after the group was disabled count.
    panel.GetSceneObject().SetActive(false);
    button.Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
