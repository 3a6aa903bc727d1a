// TestProgressBar: its buttons reach the bar's show, hide and value operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/presentation/TestProgressBar.h"
#include "support/TestScene.h"

namespace {

// Records what the buttons ask of it.
class RecordingBar : public OsprelGames::AbstractProgressBar {
public:
    void SetValue(float value) override {
        // std::to_string writes six decimals, so keeping four characters leaves two of them for a
        // value from 0 to below 10: 0.8 prints as "0.800000" and is recorded as "set 0.80".
        calls.push_back("set " + std::to_string(value).substr(0, 4));
        // Stored so that GetValue reports it to the next press; without this the second Add would
        // start from 0.5 again.
        _value = value;
    }
    void SetValueImmediately(float value) override { _value = value; }
    [[nodiscard]] float GetValue() const override { return _value; }
    Engine::Tween Show() override {
        calls.push_back("show");
        return {};
    }
    Engine::Tween Hide(bool withoutAnimation) override {
        calls.push_back(withoutAnimation ? "hide at once" : "hide");
        return {};
    }
    void Reset() override {}

    std::vector<std::string> calls;

private:
    float _value = 0.5f;
};

TEST(TestProgressBarTest, ButtonsShowHideAndMoveTheValueByThreeTenths) {
    TestSupport::TestScene test;
    Engine::SceneObject& object = test.scene.CreateObject("Bar");
    auto& bar = object.AddComponent<RecordingBar>();
    auto& buttons = object.AddComponent<TestProgressBar>();
    buttons.Show();  // no bar yet: nothing
    buttons._progressBar = bar;
    buttons.Show();
    buttons.Add();
    buttons.Add();
    buttons.Subtract();
    buttons.Hide();
    // From 0.5, two steps of 0.3 up and one down give 0.80, 1.10 and 0.80, so the buttons
    // themselves do not stop at 1.
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"show", "set 0.80", "set 1.10", "set 0.80", "hide"}));
}

}  // namespace
