/*
 * Works out a rectangle from anchors, pivot and size delta and keeps the Transform's local x and y
 * in step with it. Refresh does the central work: it tells outside moves from its own writes by
 * the last written position, then writes the target. Sizes are resolved through the parents and
 * cached against the Transform clock, while hierarchy links are cached against the scene's
 * structure version. Screen queries refresh the ancestors first.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Canvas.h"

namespace Engine {

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

void RectTransform::OnCreate() {
    GetTransform().MarkChanged();  // a new rectangle for the elements below
    Refresh();
}

void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 sizeDelta) {
    // An unchanged layout returns before MarkChanged, so setting the same values again does not
    // invalidate cached sizes below.
    if (anchorMin == _anchorMin && anchorMax == _anchorMax && pivot == _pivot && sizeDelta == _sizeDelta)
        return;
    Refresh();  // take any outside move first, so the anchored position is the one kept
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _sizeDelta = sizeDelta;
    // The rectangle changed: sizes cached here and below, and the canvas pass, see it.
    GetTransform().MarkChanged();
    Refresh();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
    Refresh();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    _anchoredPosition = position;
    if (OwnRootCanvas()) return;  // the canvas places itself
    Transform& transform = GetTransform();
    const glm::vec3 local = transform.GetLocalPosition();
    // Recorded as this element's own write, so the next Refresh does not take it for an outside
    // move.
    _writtenLocal = AnchorReference() + position;
    transform.SetLocalPosition({_writtenLocal, local.z});
}

const RectTransform::Links& RectTransform::GetLinks() const {
    const std::uint64_t version = GetScene().StructureVersion();
    if (_links.version == version) return _links;
    _links = {};
    _links.version = version;
    const SceneObject& object = GetSceneObject();
    const SceneObject* parent = object.GetParent();
    _links.parent = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // The walk goes on after a match and later finds overwrite earlier ones, so the topmost canvas
    // wins over nested ones.
    for (const SceneObject* node = &object; node; node = node->GetParent()) {
        if (auto* canvas = node->GetComponent<Canvas>()) _links.rootCanvas = canvas;
    }
    Canvas* own = object.GetComponent<Canvas>();
    if (own && own == _links.rootCanvas) _links.ownRootCanvas = own;
    return _links;
}

const RectTransform* RectTransform::ParentRect() const {
    return GetLinks().parent;
}

Canvas* RectTransform::OwnRootCanvas() const {
    return GetLinks().ownRootCanvas;
}

Canvas* RectTransform::GetCanvas() const {
    return GetLinks().rootCanvas;
}

glm::vec2 RectTransform::GetSize() const {
    const Links& links = GetLinks();
    if (links.ownRootCanvas) return links.ownRootCanvas->GetSize();
    const glm::vec2 canvasSize = links.rootCanvas ? links.rootCanvas->GetSize() : glm::vec2(-1.0f);
    // Every change that moves a size (a layout here or above, a new parent) marks a Transform of
    // the chain; the canvas's own size follows the screen.
    if (_sizeKnown && canvasSize == _sizeCanvas && !GetTransform().ChangedSince(_sizeAt)) return _size;
    const glm::vec2 parentSize = links.parent ? links.parent->GetSize() : glm::vec2(0.0f);
    // A parent 400 wide with anchors 0.25 and 0.75 and a size delta of -20 gives 400 * 0.5 - 20 =
    // 180. Equal anchors leave just the size delta.
    _size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    _sizeCanvas = canvasSize;
    _sizeAt = Transform::Clock();
    _sizeKnown = true;
    return _size;
}

Rect RectTransform::GetRect() const {
    const glm::vec2 size = GetSize();
    // A root canvas is measured from its centre whatever its pivot setting, because its Transform
    // sits at the screen centre.
    const glm::vec2 pivot = OwnRootCanvas() ? glm::vec2(0.5f) : _pivot;
    const glm::vec2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect parentRect = parent->GetRect();
    // For a parent spanning -200 to 200, both anchors at 1 give fraction 1 and reference 200, the
    // right edge; anchors 0 and 1 with pivot 0.5 give 0, the middle.
    const glm::vec2 fraction = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return glm::vec2(parentRect.x, parentRect.y) + parentRect.Size() * fraction;
}

void RectTransform::Refresh() const {
    if (const Canvas* canvas = OwnRootCanvas()) {
        canvas->PlaceOwnTransform();
        return;
    }
    Transform& transform = GetTransform();
    const glm::vec3 local = transform.GetLocalPosition();
    const glm::vec2 reference = AnchorReference();
    const glm::vec2 current{local.x, local.y};
    // Say reference 100 and offset 20 wrote 120. If the reference becomes 150, local still equals
    // the written 120, so the offset stays 20 and the target is 170. Had something else set local
    // to 130, the offset would become -20 and the element stay at 130.
    if (current != _writtenLocal) _anchoredPosition = current - reference;  // moved from outside
    const glm::vec2 target = reference + _anchoredPosition;
    if (target != current) transform.SetLocalPosition({target, local.z});
    _writtenLocal = target;
}

bool RectTransform::RefreshIfChanged(bool aboveChanged, std::uint64_t lastPass) const {
    // An element not yet passed is refreshed whatever its stamp says.
    const bool changed = aboveChanged || !_passed || GetTransform().ChangeStamp() > lastPass;
    _passed = true;
    if (changed) Refresh();
    return changed;
}

void RectTransform::RefreshChain() const {
    // Parents go first because the reference point depends on their size and the world position on
    // their Transforms. The chain ends at a parent object without a RectTransform.
    if (const RectTransform* parent = ParentRect()) parent->RefreshChain();
    Refresh();
}

Rect RectTransform::GetScreenRect() const {
    RefreshChain();
    const Transform& transform = GetTransform();
    const Rect rect = GetRect();
    glm::vec2 min{Infinity}, max{-Infinity};
    // Bit 0 picks the right side and bit 1 the top, so 0 to 3 visit the four corners.
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec3 local{corner & 1 ? rect.XMax() : rect.XMin(), corner & 2 ? rect.YMax() : rect.YMin(),
                              0};
        const glm::vec3 world = transform.TransformPoint(local);
        min = glm::min(min, glm::vec2(world));
        max = glm::max(max, glm::vec2(world));
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    RefreshChain();
    const Transform& transform = GetTransform();
    const glm::vec3 scale = transform.GetLossyScale();
    if (std::fabs(scale.x) < Epsilon || std::fabs(scale.y) < Epsilon) return false;
    const glm::vec3 local = transform.InverseTransformPoint({screenPoint, 0.0f});
    return GetRect().Contains({local.x, local.y});
}

}  // namespace Engine
