#pragma once
// A test scene with one screen-space canvas and a helper to lay out elements on it.
#include <string>

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/math/Geometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestScene.h"

namespace Engine::UiTesting {

// Anchors, pivot, anchored position and size delta of one element.
struct Layout {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0, 0};
    glm::vec2 sizeDelta{100, 100};
};

// A rectangle in pixels from its bottom-left corner: anchors and pivot at (0, 0).
inline Layout PixelRect(float x, float y, float width, float height) {
    return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {width, height}};
}

struct UiScene {
    explicit UiScene(int width = 540, int height = 960) {
        test.scene.GetScreen() = {width, height};
        auto& root = test.scene.CreateObject("Canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    }

    // A new object under `parent` (the canvas when nullptr) with the layout and a T on it.
    template <class T>
    T& Add(const std::string& name, const Layout& layout, SceneObject* parent = nullptr) {
        auto& object = test.scene.CreateObject(name, parent ? parent : &canvas->GetSceneObject());
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(layout.anchorMin, layout.anchorMax);
        rect.SetPivot(layout.pivot);
        rect.SetSizeDelta(layout.sizeDelta);
        rect.SetAnchoredPosition(layout.position);
        if constexpr (std::is_same_v<T, RectTransform>) {
            return rect;
        } else {
            return object.AddComponent<T>();
        }
    }

    // One frame with a press at `down` and a release at `up` latched before it.
    void Tap(glm::vec2 down, glm::vec2 up) {
        Press(down);
        Release(up);
    }
    void Press(glm::vec2 at) {
        test.scene.GetInput().FeedPress(at);
        test.RunFrame();
    }
    void Release(glm::vec2 at) {
        test.scene.GetInput().FeedRelease(at);
        test.RunFrame();
    }

    TestSupport::TestScene test;
    Canvas* canvas = nullptr;
};

inline ::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected,
                                           float tolerance = 1e-3f) {
    const bool near = std::fabs(actual.x - expected.x) <= tolerance &&
                      std::fabs(actual.y - expected.y) <= tolerance &&
                      std::fabs(actual.width - expected.width) <= tolerance &&
                      std::fabs(actual.height - expected.height) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height
           << ") is not (" << expected.x << ", " << expected.y << ", " << expected.width << ", "
           << expected.height << ")";
}

}  // namespace Engine::UiTesting
