/*
 * Keeps the registered canvases, lays them out each frame and turns pointer presses and releases
 * into clicks. Layout comes first in the frame update, so the hit tests after it see current
 * rectangles. Raycast finds the top graphic, ControlAt climbs from it to a control, and the one
 * found at press time is kept for comparison at release. The scratch and sorted lists are reused,
 * so each call overwrites the previous contents.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

EventSystem::EventSystem(Scene& scene) : SceneSystem(scene) {
    // Room for the graphics of a full screen of UI, so a raycast allocates nothing.
    _scratch.reserve(256);
    scene.GetInput().SetPointerOverUITest([this](glm::vec2 point) { return IsPointerOverUI(point); });
}

EventSystem::~EventSystem() {
    // The test set in the constructor captures this, so it must not outlive the system.
    GetScene().GetInput().SetPointerOverUITest(nullptr);
}

void EventSystem::AddCanvas(Canvas& canvas) {
    _entries.push_back({&canvas, _nextSequence++});
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(_entries, [&canvas](const Entry& entry) { return entry.canvas == &canvas; });
}

const std::vector<Canvas*>& EventSystem::GetCanvases() {
    // Sorting orders may change at any time, so sort on every ask (std::sort does not allocate).
    std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
        const int orderA = a.canvas->GetSortingOrder(), orderB = b.canvas->GetSortingOrder();
        // std::sort does not keep equal elements in order, so the sequence breaks ties: canvases
        // added with orders 0, 5, 0 come out first, third, second.
        return orderA != orderB ? orderA < orderB : a.sequence < b.sequence;
    });
    _sorted.clear();
    for (const Entry& entry : _entries) _sorted.push_back(entry.canvas);
    return _sorted;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) {
    const std::vector<Canvas*>& canvases = GetCanvases();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        _scratch.clear();
        (*canvas)->CollectGraphics(_scratch, true);
        for (auto graphic = _scratch.rbegin(); graphic != _scratch.rend(); ++graphic) {
            const RectTransform* rect = (*graphic)->GetRectTransform();
            if (rect && rect->ContainsScreenPoint(screenPoint)) return *graphic;
        }
    }
    return nullptr;
}

Selectable* EventSystem::ControlAt(glm::vec2 screenPoint) {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) return nullptr;
    // Disabled controls are passed over, but an enabled one that is not interactable still ends
    // the climb: its click is dropped at release instead of going to a control further up.
    for (SceneObject* node = &hit->GetSceneObject(); node; node = node->GetParent()) {
        for (int i = 0; i < node->GetComponentCount(); ++i) {
            auto* control = ComponentCast<Selectable>(&node->GetComponentAt(i));
            if (control && control->IsActiveAndEnabled()) return control;
        }
    }
    return nullptr;
}

void EventSystem::FrameUpdate() {
    for (Canvas* canvas : GetCanvases()) canvas->Refresh();

    const Input& input = GetScene().GetInput();
    // A press and a release latched in the same frame are handled in that order.
    if (input.GetPointerDown()) _pressed.Reset(ControlAt(input.PointerPosition()));
    if (input.GetPointerUp()) {
        Selectable* pressed = _pressed.Get();
        // Cleared before the click is delivered, so GetPressed already reads empty inside the
        // handler.
        _pressed.Reset();
        if (pressed && pressed == ControlAt(input.PointerPosition()) && pressed->CanBeClicked())
            pressed->OnPointerClick();
    }
}

}  // namespace Engine
