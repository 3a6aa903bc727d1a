#pragma once
// SceneObject: a node of the scene graph. It owns its children and its components; the
// first component is always its Transform. Create objects through Scene.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Memory.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    [[nodiscard]] Scene& GetScene() const { return *_scene; }
    [[nodiscard]] Transform& GetTransform() const { return *_transform; }

    [[nodiscard]] const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Physics layer number (0..31).
    [[nodiscard]] int GetLayer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    [[nodiscard]] bool IsActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    // Activating runs OnCreate / OnEnable of the subtree's components, deactivating runs
    // OnDisable and stops their routines.
    void SetActive(bool active);

    // Hierarchy.
    [[nodiscard]] SceneObject* GetParent() const { return _parent; }
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    [[nodiscard]] int GetChildCount() const { return static_cast<int>(_children.size()); }
    // Room for `count` more children, made now rather than as they come.
    void ReserveChildren(int count) {
        _children.reserve(_children.size() + static_cast<std::size_t>(std::max(0, count)));
    }
    [[nodiscard]] SceneObject& GetChild(int index) const { return *_children.at(index); }
    // First direct child with that name, or nullptr.
    [[nodiscard]] SceneObject* FindChild(std::string_view name) const;
    // Depth-first search of the whole subtree by name ("a/b" walks a path of direct children).
    [[nodiscard]] SceneObject* FindDescendant(std::string_view nameOrPath) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
        T& result = *component;
        static_cast<Component&>(result)._typeId = detail::ComponentTypeIdOf<T>();
        static_cast<Component&>(result)._physicsHandlers = detail::PhysicsHandlersOf<T>();
        Attach(std::move(component));
        return result;
    }
    // First component of type T (or implementing interface T), or nullptr. Includes
    // components whose destruction is pending until the end of the frame.
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* match = ComponentCast<T>(component.get())) return match;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : _components) {
            if (auto* match = ComponentCast<T>(component.get())) out.push_back(match);
        }
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* node = this; node; node = node->_parent) {
            if (T* match = node->GetComponent<T>()) return match;
        }
        return nullptr;
    }
    // This object and its descendants in hierarchy order (depth first, parents first);
    // inactive objects are skipped unless includeInactive.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    // Calls visit(T&) for each T in the same order, walked in place rather than gathered into a
    // list (visit must leave the hierarchy as it is).
    template <class T, class Visit>
    void ForEachComponentInChildren(Visit&& visit, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& component : _components) {
            if (auto* match = ComponentCast<T>(component.get())) visit(*match);
        }
        for (const auto& child : _children) child->ForEachComponentInChildren<T>(visit, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* match = GetComponent<T>()) return match;
        for (const auto& child : _children) {
            if (T* match = child->GetComponentInChildren<T>(includeInactive)) return match;
        }
        return nullptr;
    }
    [[nodiscard]] int GetComponentCount() const { return static_cast<int>(_components.size()); }
    [[nodiscard]] Component& GetComponentAt(int index) const { return *_components.at(index); }
    // Physics notifications some component here handles (or once handled: bits stay when
    // components go), so the physics world can pass objects that hear none.
    [[nodiscard]] std::uint8_t GetPhysicsHandlers() const { return _physicsHandlers; }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::shared_ptr<Component> component);
    void RefreshActiveInHierarchy();

    Scene* _scene;
    SceneObject* _parent = nullptr;
    // On the engine's free lists, like the objects and components themselves: objects made and
    // dropped during play reuse the storage of those dropped before.
    PoolVector<std::shared_ptr<SceneObject>> _children;
    PoolVector<std::shared_ptr<Component>> _components;
    Transform* _transform = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _persistent = false;  // survives scene loads
    std::uint8_t _physicsHandlers = 0;
};

}  // namespace Engine
