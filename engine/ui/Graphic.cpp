/*
 * Ties a graphic to the RectTransform on its own object, looked up on each call, and finds the
 * canvas through it; without a rectangle the canvas is null.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Graphic::OnCreate() {
    RectTransform::Ensure(GetSceneObject());
}

RectTransform* Graphic::GetRectTransform() const {
    return GetSceneObject().GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetCanvas() : nullptr;
}

float Graphic::GetInheritedAlpha() const {
    return _color.a * CanvasGroup::InheritedAlpha(GetSceneObject());
}

}  // namespace Engine
