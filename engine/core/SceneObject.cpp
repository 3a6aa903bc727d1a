/*
 * Builds scene objects and keeps their component lists, parent links and effective active state in
 * step with the scene. The scene's root list or a parent's child list holds the owning pointer,
 * while the link back to the parent is a plain pointer. SetActive and SetParent both end in
 * RefreshActiveInHierarchy, which carries a changed state down the subtree and has the scene
 * activate or deactivate the components on the way.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/Scene.h"

namespace Engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene) {
    _name = std::move(name);
    // The transform has no hooks of its own: it is created, started and never ticked.
    auto transform = std::allocate_shared<Transform>(PoolAllocator<Transform>{});
    transform->_sceneObject = this;
    transform->_typeId = detail::ComponentTypeIdOf<Transform>();
    transform->_created = true;
    transform->_started = true;
    _transform = transform.get();
    // Pushed directly rather than through Attach, so the scene gets no OnComponentAttached call
    // for it.
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::shared_ptr<Component> component) {
    component->_sceneObject = this;
    // Taken before the move below empties the pointer.
    Component& added = *component;
    _physicsHandlers |= added._physicsHandlers;
    _components.push_back(std::move(component));
    _scene->OnComponentAttached(added);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool now = _activeSelf && (_parent == nullptr || _parent->_activeInHierarchy);
    // Children depend only on this result and their own flag, so an unchanged result ends the walk
    // for the whole subtree.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (now) {
            _scene->ActivateComponent(component);
        } else {
            _scene->DeactivateComponent(component);
            _scene->NotifyObjectDeactivated(component);
        }
    }
    // A copy: a child's OnCreate may re-parent it (or a sibling) while we walk.
    const PoolVector<std::shared_ptr<SceneObject>> children = _children;
    for (const auto& child : children) {
        // A child that moved away was already refreshed by its own SetParent call.
        if (child->_parent == this) child->RefreshActiveInHierarchy();
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    for (const SceneObject* node = parent; node; node = node->_parent) {
        assert(node != this && "SetParent would make an object its own ancestor");
        if (node == this) return;
    }
    // World values must be read while the old parent still applies.
    const glm::vec3 position = _transform->GetPosition();
    const glm::quat rotation = _transform->GetRotation();
    const glm::vec3 scale = _transform->GetLossyScale();

    // Keeps the object alive between leaving the old list and joining the new one.
    std::shared_ptr<SceneObject> self = std::static_pointer_cast<SceneObject>(shared_from_this());
    auto& oldList = _parent ? _parent->_children : _scene->_roots;
    std::erase(oldList, self);
    _parent = parent;
    (parent ? parent->_children : _scene->_roots).push_back(self);
    _transform->MarkChanged();
    // Raised before the refresh, so hooks run by it see that cached links are stale.
    ++_scene->_structureVersion;

    if (worldPositionStays) {
        _transform->SetPosition(position);
        _transform->SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->_transform->GetLossyScale() : glm::vec3(1);
        // World scale 6 under a parent scale of 2 gives local scale 3, per axis.
        _transform->SetLocalScale(scale / parentScale);
    }
    RefreshActiveInHierarchy();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->GetName() == name) return child.get();
    }
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view nameOrPath) const {
    // For "a/b/c", a and b must be direct children in turn, then c is searched for through b's
    // whole subtree.
    if (const auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        SceneObject* next = FindChild(nameOrPath.substr(0, slash));
        return next ? next->FindDescendant(nameOrPath.substr(slash + 1)) : nullptr;
    }
    for (const auto& child : _children) {
        if (child->GetName() == nameOrPath) return child.get();
        if (SceneObject* deeper = child->FindDescendant(nameOrPath)) return deeper;
    }
    return nullptr;
}

}  // namespace Engine
