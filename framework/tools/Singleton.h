#pragma once
// Singleton<T>: base of scene components of which a scene holds one copy (managers, providers,
// controllers). T is the deriving class itself: `class GameManager : public Singleton<GameManager>`.
//
// The registration lives in the scene (Scene::SingletonSlot), so each scene has its own copy and a
// destroyed copy reads as none: the next Instance() searches the scene again. Instance() never
// creates a copy.
#include <cassert>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace OsprelGames::Tools::Detail {
// The bare class name ("GameManager", "TimerUpdater"), without namespaces.
[[nodiscard]] std::string ClassName(const std::type_info& type);
// Logs "There is more than one manager of this type in this scene : " and the class name.
void WarnSeveralInstances(const std::type_info& type);
}  // namespace OsprelGames::Tools::Detail

template <class T>
class Singleton : public Engine::Component {
public:
    // The registered copy in the running scene (Scene::Active()), or the active one found there;
    // nullptr when there is none.
    [[nodiscard]] static T* Instance() {
        Engine::Scene* scene = Engine::Scene::Active();
        return scene ? Instance(*scene) : nullptr;
    }
    // The same for a given scene.
    [[nodiscard]] static T* Instance(Engine::Scene& scene) {
        Engine::Ref<Engine::Component>& slot = scene.SingletonSlot(typeid(T));
        if (Engine::Component* registered = slot.Get()) return static_cast<T*>(registered);
        T* found = scene.FindObjectOfType<T>();
        slot.Reset(found);
        // Only a search can see duplicates; a registered copy answers without looking.
        if (found && scene.FindObjectsOfType<T>().size() > 1) {
            OsprelGames::Tools::Detail::WarnSeveralInstances(typeid(T));
        }
        return found;
    }
    // Activates or deactivates the scene object of Instance(); there must be one.
    static void SetActive(bool _Active) {
        T* instance = Instance();
        assert(instance && "Singleton::SetActive without an instance");
        if (instance) instance->GetSceneObject().SetActive(_Active);
    }

    void OnApplicationQuit() override {}

protected:
    Singleton() = default;

    // Registers this copy unless one is registered already (then this one stays alive, unregistered).
    // Overrides call this first.
    void OnCreate() override {
        Engine::Ref<Engine::Component>& slot = GetScene().SingletonSlot(typeid(T));
        if (!slot.Get()) slot.Reset(static_cast<T*>(this));
    }
    // Where a derived class releases what it holds.
    virtual void OnDestroySpecific() {}

private:
    void OnDestroy() final { OnDestroySpecific(); }
};
