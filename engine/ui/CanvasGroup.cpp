/*
 * Walks from the given object up to the hierarchy root on each call, caching nothing. Alphas
 * multiply, so 0.5 inside 0.5 gives 0.25, while a single enabled non-interactable group is enough
 * to answer false and end the walk.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace Engine {

float CanvasGroup::InheritedAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    for (const SceneObject* node = &object; node; node = node->GetParent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group && group->IsEnabled()) alpha *= group->_alpha;
    }
    return alpha;
}

bool CanvasGroup::InheritedInteractable(const SceneObject& object) {
    for (const SceneObject* node = &object; node; node = node->GetParent()) {
        const auto* group = node->GetComponent<CanvasGroup>();
        if (group && group->IsEnabled() && !group->_interactable) return false;
    }
    return true;
}

}  // namespace Engine
