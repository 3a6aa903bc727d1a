/*
 * Maps a UI tree onto the screen. GetScaleFactor turns the screen size into one scale; Refresh
 * places the canvas's own transform with it, then walks the tree below to refresh what changed
 * since _lastPass. CollectGraphics lists the active graphics, and a root canvas is registered with
 * the EventSystem while enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Appends without clearing the list, parents before children and siblings in order. An inactive
// object hides its whole subtree; for raycasts, so does an enabled CanvasGroup that does not block
// them, whatever groups lie below it.
void Collect(const SceneObject& object, std::vector<Graphic*>& out, bool raycastTargetsOnly) {
    if (!object.IsActiveInHierarchy()) return;
    if (raycastTargetsOnly) {
        const auto* group = object.GetComponent<CanvasGroup>();
        if (group && group->IsEnabled() && !group->GetBlocksRaycasts()) return;
    }
    for (int i = 0; i < object.GetComponentCount(); ++i) {
        auto* graphic = ComponentCast<Graphic>(&object.GetComponentAt(i));
        if (graphic && graphic->IsActiveAndEnabled() && (!raycastTargetsOnly || graphic->IsRaycastTarget()))
            out.push_back(graphic);
    }
    for (int i = 0; i < object.GetChildCount(); ++i) Collect(object.GetChild(i), out, raycastTargetsOnly);
}

// Refreshes what changed since the last pass: an element whose Transform changed (its layout,
// an outside move, a new parent) and everything below it.
void RefreshTree(const SceneObject& object, bool aboveChanged, std::uint64_t lastPass) {
    bool changed = aboveChanged;
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        changed = rect->RefreshIfChanged(aboveChanged, lastPass);
    } else {
        // Objects without a RectTransform still pass a change down, so elements below a plain
        // Transform follow it.
        changed = changed || object.GetTransform().ChangeStamp() > lastPass;
    }
    for (int i = 0; i < object.GetChildCount(); ++i) RefreshTree(object.GetChild(i), changed, lastPass);
}

}  // namespace

float Canvas::GetScaleFactor() const {
    if (_scaleMode == ScaleMode::ConstantPixelSize) return _constantScale > 0 ? _constantScale : 1.0f;
    const Screen& screen = GetScene().GetScreen();
    // The cached factor is reused while all four inputs are equal, which spares the logarithms on
    // repeated calls.
    if (screen.width == _scaled.width && screen.height == _scaled.height &&
        _referenceResolution == _scaled.reference && _match == _scaled.match)
        return _scaled.factor;
    _scaled = {screen.width, screen.height, _referenceResolution, _match, ScaleFactorFor(screen)};
    return _scaled.factor;
}

float Canvas::ScaleFactorFor(const Screen& screen) const {
    // Sizes of zero or less have no usable logarithm; returning 1 also keeps GetSize from dividing
    // by zero.
    if (screen.width <= 0 || screen.height <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0)
        return 1.0f;
    // Blend in log space, so a screen twice as wide and half as tall scales by 1 at 0.5.
    const float logWidth = std::log2(static_cast<float>(screen.width) / _referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / _referenceResolution.y);
    // With a 1920x1080 reference and a 3840x1080 screen the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(LerpUnclamped(logWidth, logHeight, Clamp01(_match)));
}

glm::vec2 Canvas::GetSize() const {
    const Screen& screen = GetScene().GetScreen();
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / GetScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* node = GetSceneObject().GetParent(); node; node = node->GetParent()) {
        if (node->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out, bool raycastTargetsOnly) const {
    Collect(GetSceneObject(), out, raycastTargetsOnly);
}

void Canvas::PlaceOwnTransform() const {
    Transform& transform = GetTransform();
    const Screen& screen = GetScene().GetScreen();
    const float scale = GetScaleFactor();
    transform.SetPosition(
        {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0});
    transform.SetRotation(glm::quat(1, 0, 0, 0));
    transform.SetLocalScale({scale, scale, scale});
}

void Canvas::Refresh() const {
    PlaceOwnTransform();
    RefreshTree(GetSceneObject(), false, _lastPass);
    // Read after the walk, so changes made by the refresh itself are not taken for new ones next
    // time.
    _lastPass = Transform::Clock();
}

void Canvas::OnCreate() {
    RectTransform::Ensure(GetSceneObject());
    Refresh();
}

void Canvas::OnEnable() {
    if (!IsRootCanvas()) return;
    GetScene().GetSystem<EventSystem>().AddCanvas(*this);
    // Remembered so that OnDisable undoes exactly what was done here, even if the canvas has
    // gained a parent canvas since.
    _registered = true;
}

void Canvas::OnDisable() {
    if (!_registered) return;
    if (auto* events = GetScene().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
    _registered = false;
}

}  // namespace Engine
