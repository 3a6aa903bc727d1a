// RectTransform layout against its parent up to the canvas, and the canvas's scaling with the screen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/MathTestUtil.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using Engine::Canvas;
using Engine::Rect;
using Engine::RectTransform;
using Engine::UiTesting::Layout;
using Engine::UiTesting::RectNear;
using Engine::UiTesting::UiScene;

TEST(CanvasTest, ScaleFactorFollowsTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // Reference 1080 x 1920 (portrait phone).
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f},      {1080, 1920, 0.0f, 1.0f}, {1080, 1920, 1.0f, 1.0f},
        {2160, 1920, 0.0f, 2.0f},    {2160, 1920, 1.0f, 1.0f}, {1920, 1080, 0.5f, 1.0f},
        {1920, 1080, 1.0f, 0.5625f}, {0, 0, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        UiScene ui(c.width, c.height);
        ui.canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
        ui.canvas->SetReferenceResolution({1080, 1920});
        ui.canvas->SetMatchWidthOrHeight(c.match);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        EXPECT_NEAR(ui.canvas->GetScaleFactor(), c.scale, 1e-5f);
    }
    UiScene constant;
    constant.canvas->SetConstantScaleFactor(2);
    EXPECT_FLOAT_EQ(constant.canvas->GetScaleFactor(), 2.0f);
    EXPECT_TRUE(Engine::Testing::VecNear(glm::vec3(constant.canvas->GetSize(), 0), {270, 480, 0}));
}

// The same layouts on a 540 x 960 screen (scale 0.5, canvas 1080 x 1920) and on a taller
// 1080 x 2340 one (scale 1, canvas 1080 x 2340): anchored elements keep to their edges.
TEST(RectTransformTest, ScreenRectsUnderAnchorsPivotAndScaling) {
    struct Case {
        const char* name;
        Layout layout;
        Rect small, tall;
    };
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {220, 455, 100, 50},
         {440, 1120, 200, 100}},
        {"offset from centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}},
         {270, 355, 100, 50},
         {540, 920, 200, 100}},
        {"top-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100}},
         {480, 890, 50, 50},
         {960, 2200, 100, 100}},
        {"stretched with an inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {10, 10, 520, 940},
         {20, 20, 1040, 2300}},
        {"bottom bar",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 60}},
         {25, 15, 490, 30},
         {50, 30, 980, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool tall : {false, true}) {
            UiScene ui(tall ? 1080 : 540, tall ? 2340 : 960);
            ui.canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
            ui.canvas->SetReferenceResolution({1080, 1920});
            ui.canvas->SetMatchWidthOrHeight(0);
            auto& rect = ui.Add<RectTransform>("element", c.layout);
            EXPECT_TRUE(RectNear(rect.GetScreenRect(), tall ? c.tall : c.small));
        }
    }
}

TEST(RectTransformTest, ChildrenLayOutInTheirParentAndScaleAboutThePivot) {
    UiScene ui;  // 540 x 960, scale 1
    auto& panel = ui.Add<RectTransform>("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    // Top-left corner of the panel, 10 in, twice its size about its own top-left corner.
    auto& icon =
        ui.Add<RectTransform>("icon", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}}, &panel.GetSceneObject());
    icon.GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(RectNear(icon.GetScreenRect(), {30, 830, 100, 100}));
    // A centred child stretched over half its parent's width.
    auto& half = ui.Add<RectTransform>("half", {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20}},
                                       &panel.GetSceneObject());
    EXPECT_TRUE(Engine::Testing::VecNear(glm::vec3(half.GetSize(), 0), {250, 20, 0}));
    EXPECT_TRUE(RectNear(half.GetScreenRect(), {145, 470, 250, 20}));

    // Hidden by scaling the panel to zero: it covers nothing.
    panel.GetTransform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(half.ContainsScreenPoint({270, 480}));
}

TEST(RectTransformTest, WorldPositionsAreScreenPixelsAndFollowAResize) {
    UiScene ui;
    ui.canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    ui.canvas->SetReferenceResolution({1080, 1920});
    ui.canvas->SetMatchWidthOrHeight(0);
    auto& corner = ui.Add<RectTransform>("corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100}});
    EXPECT_TRUE(Engine::Testing::VecNear(corner.GetTransform().GetPosition(), {530, 940, 0}));

    ui.test.scene.GetScreen() = {1080, 2340};
    ui.test.RunFrame();  // the canvas lays itself out every frame
    EXPECT_TRUE(Engine::Testing::VecNear(corner.GetTransform().GetPosition(), {1060, 2300, 0}));
    EXPECT_TRUE(Engine::Testing::VecNear(glm::vec3(corner.GetAnchoredPosition(), 0), {-20, -40, 0}));
}

TEST(RectTransformTest, MovingTheTransformMovesTheElement) {
    UiScene ui;
    ui.canvas->SetConstantScaleFactor(0.5f);  // canvas 1080 x 1920 on 540 x 960
    auto& marker =
        ui.Add<RectTransform>("marker", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}});

    // Placed in screen pixels through its world position, as an edge indicator does.
    marker.GetTransform().SetPosition({100, 200, 0});
    EXPECT_TRUE(RectNear(marker.GetScreenRect(), {90, 190, 20, 20}));
    EXPECT_TRUE(Engine::Testing::VecNear(glm::vec3(marker.GetAnchoredPosition(), 0), {-340, -560, 0}));

    // An anchored position set afterwards wins again.
    marker.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(Engine::Testing::VecNear(marker.GetTransform().GetPosition(), {270, 480, 0}));
    // Rotation turns it about the pivot: a 40 x 20 bar on its side covers 20 x 40.
    marker.SetSizeDelta({80, 40});
    marker.GetTransform().SetEulerAngles({0, 0, 90});
    EXPECT_TRUE(RectNear(marker.GetScreenRect(), {260, 460, 20, 40}));
    EXPECT_TRUE(marker.ContainsScreenPoint({270, 495}));
    EXPECT_FALSE(marker.ContainsScreenPoint({285, 480}));
}

}  // namespace

namespace {

TEST(RectTransformTest, ATemplateLaysOutWhateverOrderItsFieldsWereSetIn) {
    TestSupport::TestScene test;
    test.scene.GetScreen() = {540, 960};
    Engine::RectTransform* icon = nullptr;
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& root = scene.CreateObject("HUD", parent);
        auto& panelObject = scene.CreateObject("panel", &root);
        auto& iconObject = scene.CreateObject("icon", &panelObject);
        // The icon is laid out before its parents are rectangles at all; the canvas gets its
        // RectTransform only when it is created.
        icon = &iconObject.AddComponent<Engine::RectTransform>();
        icon->SetAnchors({1, 1}, {1, 1});
        icon->SetPivot({1, 1});
        icon->SetSizeDelta({50, 50});
        icon->SetAnchoredPosition({-10, -10});
        auto& panel = panelObject.AddComponent<Engine::RectTransform>();
        panel.SetAnchors({0, 0}, {1, 1});
        panel.SetSizeDelta({-40, -40});
        root.AddComponent<Engine::Canvas>().SetScaleMode(Engine::Canvas::ScaleMode::ConstantPixelSize);
        return root;
    });
    EXPECT_TRUE(Engine::Testing::VecNear(icon->GetTransform().GetPosition(), {510, 930, 0}));
    EXPECT_TRUE(RectNear(icon->GetScreenRect(), {460, 880, 50, 50}));
}

}  // namespace

namespace {

// The canvas lays out only what changed since its last pass; after any change, a frame must leave
// every element where a scene built in the final state from scratch puts it (the positions the
// renderer reads, and the rectangles' sizes).
TEST(RectTransformTest, AFramePassAfterAChangeLaysOutAsAFreshScene) {
    struct State {
        int width = 540, height = 960;
        glm::vec2 reference{1080, 1920};
        Layout panel{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}};
        Layout other{{0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 0}};
        bool barUnderOther = false;
        glm::vec2 holderOffset{0, 0};  // a plain object between the bar and the badge
    };
    struct Scene {
        explicit Scene(const State& state) : ui(state.width, state.height) {
            ui.canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
            ui.canvas->SetReferenceResolution(state.reference);
            ui.canvas->SetMatchWidthOrHeight(0);
            panel = &ui.Add<RectTransform>("panel", state.panel);
            other = &ui.Add<RectTransform>("other", state.other);
            bar = &ui.Add<RectTransform>("bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 60}},
                                         &(state.barUnderOther ? other : panel)->GetSceneObject());
            auto& holder = ui.test.scene.CreateObject("holder", &bar->GetSceneObject());
            holder.GetTransform().SetLocalPosition({state.holderOffset, 0});
            badge = &ui.Add<RectTransform>("badge", {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 30}}, &holder);
            ui.test.RunFrame();
        }
        [[nodiscard]] std::vector<RectTransform*> Elements() const { return {panel, other, bar, badge}; }
        UiScene ui;
        RectTransform *panel, *other, *bar, *badge;
    };
    struct Case {
        const char* what;
        std::function<void(State&)> final;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"parent's size",
         [](State& s) {
             s.panel.sizeDelta = {-100, -300};
         },
         [](Scene& s) {
             s.panel->SetSizeDelta({-100, -300});
         }},
        {"parent's anchors",
         [](State& s) {
             s.panel.anchorMax = {0.6f, 0.8f};
         },
         [](Scene& s) {
             s.panel->SetAnchorMax({0.6f, 0.8f});
         }},
        {"parent's pivot",
         [](State& s) {
             s.panel.pivot = {0, 1};
         },
         [](Scene& s) {
             s.panel->SetPivot({0, 1});
         }},
        {"screen size", [](State& s) { s.width = 1080, s.height = 2340; },
         [](Scene& s) {
             s.ui.test.scene.GetScreen() = {1080, 2340};
         }},
        {"canvas reference",
         [](State& s) {
             s.reference = {720, 1280};
         },
         [](Scene& s) {
             s.ui.canvas->SetReferenceResolution({720, 1280});
         }},
        {"new parent", [](State& s) { s.barUnderOther = true; },
         [](Scene& s) { s.bar->GetSceneObject().SetParent(&s.other->GetSceneObject(), false); }},
        {"plain object between moved",
         [](State& s) {
             s.holderOffset = {-50, 20};
         },
         [](Scene& s) {
             s.badge->GetSceneObject().GetParent()->GetTransform().SetLocalPosition({-50, 20, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State start, end;
        c.final(end);
        Scene changed(start);
        c.change(changed);
        changed.ui.test.RunFrame();
        const Scene fresh(end);
        const auto got = changed.Elements(), expected = fresh.Elements();
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(got[i]->GetSceneObject().GetName());
            EXPECT_TRUE(Engine::Testing::VecNear(got[i]->GetTransform().GetPosition(),
                                                 expected[i]->GetTransform().GetPosition()));
            EXPECT_TRUE(RectNear(got[i]->GetRect(), expected[i]->GetRect()));
        }
    }
}

// Frames with nothing changed leave the layout alone; an element moved from outside between two
// frames keeps its new place, and its children come along.
TEST(RectTransformTest, QuietFramesKeepOutsideMoves) {
    UiScene ui;
    auto& marker =
        ui.Add<RectTransform>("marker", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
    auto& tip =
        ui.Add<RectTransform>("tip", {{1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 10}}, &marker.GetSceneObject());
    ui.test.RunFrames(2);
    const std::uint64_t before = Engine::Transform::Clock();
    ui.test.RunFrames(2);
    EXPECT_FALSE(tip.GetTransform().ChangedSince(before)) << "a quiet frame wrote a layout";

    marker.GetTransform().SetPosition({100, 200, 0});
    ui.test.RunFrame();
    EXPECT_TRUE(Engine::Testing::VecNear(marker.GetTransform().GetPosition(), {100, 200, 0}));
    EXPECT_TRUE(Engine::Testing::VecNear(tip.GetTransform().GetPosition(), {120, 220, 0}));
    EXPECT_TRUE(Engine::Testing::VecNear(glm::vec3(marker.GetAnchoredPosition(), 0), {-170, -280, 0}));
}

}  // namespace
