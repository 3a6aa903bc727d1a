// The EventSystem: taps through Engine::Input reach the topmost control under the pointer, and
// the pointer-over-UI answer gameplay asks for.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/MathTestUtil.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using Engine::UiTesting::PixelRect;
using Engine::UiTesting::UiScene;

// A button with an image covering it, as scenes build them.
struct ClickCounter {
    Engine::Button* button = nullptr;
    int clicks = 0;
};

class EventSystemTest : public ::testing::Test {
protected:
    ClickCounter& AddButton(ClickCounter& counter, const char* name, Engine::UiTesting::Layout layout,
                            Engine::SceneObject* parent = nullptr) {
        auto& image = ui.Add<Engine::Image>(name, layout, parent);
        counter.button = &image.GetSceneObject().AddComponent<Engine::Button>();
        counter.button->OnClick.Subscribe([&counter] { ++counter.clicks; });
        return counter;
    }

    UiScene ui;  // 540 x 960 at scale 1
    ClickCounter replay;
};

TEST_F(EventSystemTest, PressAndReleaseOverAButtonClicksIt) {
    AddButton(replay, "replay", PixelRect(100, 100, 200, 80));
    ui.Press({150, 120});
    EXPECT_EQ(replay.clicks, 0);  // not on the press
    ui.Release({290, 170});       // moved, but still on the button
    EXPECT_EQ(replay.clicks, 1);

    // Both between two frames (a quick tap) still counts.
    ui.Tap({120, 110}, {120, 110});
    EXPECT_EQ(replay.clicks, 2);
}

TEST_F(EventSystemTest, NoClickWhenPressOrReleaseIsOutside) {
    AddButton(replay, "replay", PixelRect(100, 100, 200, 80));
    struct Case {
        glm::vec2 down, up;
    };
    const Case cases[] = {
        {{150, 120}, {350, 120}},  // dragged off
        {{50, 50}, {150, 120}},    // pressed elsewhere, released on it
        {{300, 120}, {300, 120}},  // the right edge belongs to the next pixel
    };
    for (const Case& c : cases) {
        ui.Press(c.down);
        ui.Release(c.up);
    }
    EXPECT_EQ(replay.clicks, 0);
}

TEST_F(EventSystemTest, NoClickWhenTheButtonWentAwayDuringThePress) {
    AddButton(replay, "replay", PixelRect(100, 100, 200, 80));
    ui.Press({150, 120});
    replay.button->SetInteractable(false);
    ui.Release({150, 120});
    replay.button->SetInteractable(true);
    ui.Press({150, 120});
    replay.button->GetSceneObject().SetActive(false);
    ui.Release({150, 120});
    EXPECT_EQ(replay.clicks, 0);
}

TEST_F(EventSystemTest, TheTopmostElementTakesTheTap) {
    ClickCounter below, above, otherCanvas;
    AddButton(below, "below", PixelRect(0, 0, 200, 200));
    AddButton(above, "above", PixelRect(100, 100, 200, 200));  // later sibling: drawn on top
    ui.Tap({150, 150}, {150, 150});
    ui.Tap({50, 50}, {50, 50});
    EXPECT_EQ(below.clicks, 1);
    EXPECT_EQ(above.clicks, 1);

    // A canvas with a higher sorting order lies above, whatever the creation order.
    auto& popupRoot = ui.test.scene.CreateObject("Popup Canvas");
    auto& popup = popupRoot.AddComponent<Engine::Canvas>();
    popup.SetScaleMode(Engine::Canvas::ScaleMode::ConstantPixelSize);
    popup.SetSortingOrder(10);
    AddButton(otherCanvas, "popup button", PixelRect(0, 0, 540, 960), &popupRoot);
    ui.Tap({150, 150}, {150, 150});
    popup.SetSortingOrder(-10);
    ui.Tap({150, 150}, {150, 150});
    EXPECT_EQ(otherCanvas.clicks, 1);
    EXPECT_EQ(above.clicks, 2);
}

TEST_F(EventSystemTest, TheTapGoesToTheControlAboveTheGraphicHit) {
    AddButton(replay, "replay", PixelRect(100, 100, 200, 80));
    // The label on the button is what the pointer hits; the button still gets the click.
    ui.Add<Engine::Text>("label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                         &replay.button->GetSceneObject());
    ui.Tap({200, 140}, {200, 140});
    EXPECT_EQ(replay.clicks, 1);
}

TEST_F(EventSystemTest, WhatLetsThePointerThrough) {
    AddButton(replay, "replay", PixelRect(0, 0, 540, 960));
    auto& cover = ui.Add<Engine::Image>("cover", PixelRect(0, 0, 540, 960));
    ui.Tap({270, 480}, {270, 480});
    EXPECT_EQ(replay.clicks, 0);  // the cover blocks it

    cover.SetRaycastTarget(false);
    ui.Tap({270, 480}, {270, 480});
    cover.SetRaycastTarget(true);
    cover.GetSceneObject().AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false);
    ui.Tap({270, 480}, {270, 480});
    EXPECT_EQ(replay.clicks, 2);

    // A button that cannot be clicked still blocks what lies below it.
    ClickCounter disabled;
    AddButton(disabled, "disabled", PixelRect(0, 0, 540, 960));
    disabled.button->SetInteractable(false);
    ui.Tap({270, 480}, {270, 480});
    EXPECT_EQ(replay.clicks, 2);
    EXPECT_EQ(disabled.clicks, 0);
}

TEST_F(EventSystemTest, ATapFlipsAToggle) {
    auto& image = ui.Add<Engine::Image>("haptics", PixelRect(440, 860, 80, 80));
    auto& toggle = image.GetSceneObject().AddComponent<Engine::Toggle>();
    std::vector<bool> changes;
    toggle.OnValueChanged.Subscribe([&](bool isOn) { changes.push_back(isOn); });
    ui.Tap({480, 900}, {480, 900});
    ui.Tap({480, 900}, {480, 900});
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(EventSystemTest, PointerOverUIAnswersForRaycastTargetsOnly) {
    ui.Add<Engine::Image>("bar", PixelRect(0, 900, 540, 60));
    ui.Add<Engine::Text>("level", PixelRect(200, 800, 140, 40)).SetRaycastTarget(false);
    auto& hidden = ui.Add<Engine::Image>("popup", PixelRect(100, 300, 340, 300));
    hidden.GetSceneObject().SetActive(false);

    struct Case {
        glm::vec2 point;
        bool over;
    };
    const Case cases[] = {
        {{10, 950}, true}, {{539, 900}, true}, {{270, 899}, false}, {{270, 820}, false}, {{270, 450}, false}};
    Engine::Input& input = ui.test.scene.GetInput();
    for (const Case& c : cases) {
        input.FeedMove(c.point);
        ui.test.RunFrame();
        SCOPED_TRACE(Engine::Testing::Format(glm::vec3(c.point, 0)));
        EXPECT_EQ(input.IsPointerOverUI(), c.over);
    }
    hidden.GetSceneObject().SetActive(true);
    EXPECT_TRUE(ui.test.scene.GetSystem<Engine::EventSystem>().IsPointerOverUI({270, 450}));
    // Without any canvas nothing is over the UI.
    ui.test.scene.Destroy(ui.canvas->GetSceneObject());
    ui.test.RunFrame();
    EXPECT_FALSE(input.IsPointerOverUI());
}

}  // namespace
