#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Canvas.h"

namespace Engine {

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 sizeDelta) {
    Refresh();  // take any outside move first, so the anchored position is the one kept
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _sizeDelta = sizeDelta;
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
    _writtenLocal = AnchorReference() + position;
    transform.SetLocalPosition({_writtenLocal, local.z});
}

const RectTransform* RectTransform::ParentRect() const {
    const SceneObject* parent = GetSceneObject().GetParent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::OwnRootCanvas() const {
    Canvas* canvas = GetSceneObject().GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* root = nullptr;
    for (const SceneObject* node = &GetSceneObject(); node; node = node->GetParent()) {
        if (auto* canvas = node->GetComponent<Canvas>()) root = canvas;
    }
    return root;
}

glm::vec2 RectTransform::GetSize() const {
    if (const Canvas* canvas = OwnRootCanvas()) return canvas->GetSize();
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent ? parent->GetSize() : glm::vec2(0.0f);
    return parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
}

Rect RectTransform::GetRect() const {
    const glm::vec2 size = GetSize();
    const glm::vec2 pivot = OwnRootCanvas() ? glm::vec2(0.5f) : _pivot;
    const glm::vec2 min = -pivot * size;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect parentRect = parent->GetRect();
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
    if (current != _writtenLocal) _anchoredPosition = current - reference;  // moved from outside
    const glm::vec2 target = reference + _anchoredPosition;
    if (target != current) transform.SetLocalPosition({target, local.z});
    _writtenLocal = target;
}

void RectTransform::RefreshChain() const {
    if (const RectTransform* parent = ParentRect()) parent->RefreshChain();
    Refresh();
}

Rect RectTransform::GetScreenRect() const {
    RefreshChain();
    const Transform& transform = GetTransform();
    const Rect rect = GetRect();
    glm::vec2 min{Infinity}, max{-Infinity};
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
