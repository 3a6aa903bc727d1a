/*
 * Gives a control its rectangle on creation and works out on each call whether it is interactable,
 * from its own switch and the CanvasGroups from its object upwards.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::InheritedInteractable(GetSceneObject());
}

RectTransform* Selectable::GetRectTransform() const {
    return GetSceneObject().GetComponent<RectTransform>();
}

void Selectable::OnCreate() {
    RectTransform::Ensure(GetSceneObject());
}

}  // namespace Engine
