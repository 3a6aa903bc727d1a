#pragma once
// EventSystem: the scene's UI input. The first Canvas brings it up (scene.GetSystem<EventSystem>()).
// Every frame, after the components' frame ticks, it lays out the canvases and reads
// Engine::Input: a tap (pointer down and up on the same control, which is still active and
// interactable at release) clicks that control. The control hit is the topmost raycast-target
// graphic under the pointer (canvases by sorting order, then hierarchy order, later on top) or its
// nearest enabled Selectable ancestor. It also answers Input::IsPointerOverUI.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"

namespace Engine {

class Canvas;
class Graphic;
class Selectable;

class EventSystem final : public SceneSystem {
public:
    // Frame order: before routines and tweens, so clicks handled this frame see this frame's time.
    static constexpr int Order = SystemOrder::FrameUI;

    explicit EventSystem(Scene& scene);
    ~EventSystem() override;

    [[nodiscard]] int FrameOrder() const override { return Order; }

    // The topmost graphic under the screen point that takes the pointer, or nullptr.
    [[nodiscard]] Graphic* Raycast(glm::vec2 screenPoint);
    // Whether a graphic that takes the pointer lies under the screen point.
    [[nodiscard]] bool IsPointerOverUI(glm::vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // The enabled root canvases in draw order (lowest sorting order first; ties in enable order).
    [[nodiscard]] const std::vector<Canvas*>& GetCanvases();
    // The control the pointer went down on, until it is released.
    [[nodiscard]] Selectable* GetPressed() const { return _pressed.Get(); }

    void FrameUpdate() override;

private:
    friend class Canvas;
    struct Entry {
        Canvas* canvas;
        unsigned long long sequence;
    };

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // The control that takes a tap at the point, or nullptr.
    [[nodiscard]] Selectable* ControlAt(glm::vec2 screenPoint);

    std::vector<Entry> _entries;
    std::vector<Canvas*> _sorted;
    std::vector<Graphic*> _scratch;
    unsigned long long _nextSequence = 0;
    Ref<Selectable> _pressed;
};

}  // namespace Engine
