/*
 * Forwards a component's lookups to its scene object and passes changes of its enabled flag on to
 * the scene.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine {

detail::ComponentTypeId detail::NextComponentTypeId() {
    static ComponentTypeId last = 0;
    // Incremented before it is returned, so ids start at 1 and 0 stays free.
    return ++last;
}

Transform& Component::GetTransform() const {
    return _sceneObject->GetTransform();
}
Scene& Component::GetScene() const {
    return _sceneObject->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _sceneObject->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before creation or after destruction, only the flag changes.
    if (!_created || _destroyed) return;
    Scene& scene = GetScene();
    if (enabled) {
        if (_sceneObject->IsActiveInHierarchy()) scene.ActivateComponent(*this);
    } else {
        scene.DeactivateComponent(*this);
    }
}

}  // namespace Engine
