#pragma once
// Component: a behaviour attached to a scene object. The engine calls the hooks below in
// a fixed order (see docs/architecture.md):
//   OnCreate       once, when the component first exists in an active hierarchy
//   OnEnable       each time it becomes enabled and active in hierarchy
//   OnFirstFrame   once, at the start of the frame after it was first enabled,
//                  before its first physics or frame tick
//   OnPhysicsTick  every fixed physics step (0.02 s of scaled time)
//   OnFrameTick    every frame
//   OnLateFrameTick every frame, after all frame ticks, tweens and routines
//   OnDisable      each time it stops being enabled and active in hierarchy
//   OnDestroy      once, at the end of the frame in which it (or its object) was destroyed
// Components with a lower ExecutionOrder() run first in every phase, creation included.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// Which physics notifications a component class handles: the physics world calls only those
// (a sensed wall's renderers hear nothing on every tick). A class whose override it cannot see
// counts as handling all four.
namespace PhysicsHandler {
enum : std::uint8_t { TriggerEnter = 1, TriggerStay = 2, TriggerExit = 4, CollisionEnter = 8, All = 15 };
}

class Component : public Object {
public:
    ~Component() override = default;

    [[nodiscard]] SceneObject& GetSceneObject() const { return *_sceneObject; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Scene& GetScene() const;

    [[nodiscard]] bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in hierarchy.
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsCreated() const { return _created; }
    [[nodiscard]] bool HasStarted() const { return _started; }
    // The physics notifications its class handles (PhysicsHandler bits).
    [[nodiscard]] std::uint8_t GetPhysicsHandlers() const { return _physicsHandlers; }

    // Lower runs earlier. Fixed per type.
    [[nodiscard]] virtual int ExecutionOrder() const { return 0; }

    // Application notifications, sent to every active and enabled component.
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Physics notifications, delivered after each physics step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsTick() {}
    virtual void OnFrameTick() {}
    virtual void OnLateFrameTick() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class FrameLoop;
    template <class T>
    friend T* ComponentCast(Component* component);

    SceneObject* _sceneObject = nullptr;
    detail::ComponentTypeId _typeId = 0;                  // set when added to an object
    std::uint8_t _physicsHandlers = PhysicsHandler::All;  // set when added to an object
    bool _enabled = true;
    bool _created = false;
    bool _pendingCreate = false;
    bool _registered = false;  // OnEnable ran and it sits in the scene's active list
    bool _started = false;
    bool _pendingStart = false;
    bool _destroyed = false;  // OnDestroy ran
    unsigned long long _sequence = 0;
};

namespace detail {
// The handlers T overrides: &T::OnX names Component's own member unless T (or a base between)
// overrides it; an override out of reach (private) counts as one.
template <class T>
constexpr std::uint8_t PhysicsHandlersOf() {
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    std::uint8_t handlers = PhysicsHandler::All;
    auto drop = [&](std::uint8_t handler) { handlers = static_cast<std::uint8_t>(handlers & ~handler); };
    if constexpr (requires { &T::OnTriggerEnter; })
        if (std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>) drop(PhysicsHandler::TriggerEnter);
    if constexpr (requires { &T::OnTriggerStay; })
        if (std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>) drop(PhysicsHandler::TriggerStay);
    if constexpr (requires { &T::OnTriggerExit; })
        if (std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>) drop(PhysicsHandler::TriggerExit);
    if constexpr (requires { &T::OnCollisionEnter; })
        if (std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>) drop(PhysicsHandler::CollisionEnter);
    return handlers;
}
}  // namespace detail

// The component as a T (its class, a base or an interface), or nullptr: dynamic_cast's answer
// in constant time (see ComponentType.h).
template <class T>
T* ComponentCast(Component* component) {
    using Target = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Target, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        const detail::ComponentTypeId id = component->_typeId;
        if (id == 0 || id >= detail::MaxComponentTypes) return dynamic_cast<Target*>(component);
        detail::CastEntry& entry = detail::CastTable<Target>::entries[id];
        char* const base = reinterpret_cast<char*>(component);
        if (entry.state == detail::Match) return reinterpret_cast<Target*>(base + entry.offset);
        if (entry.state == detail::NoMatch) return nullptr;
        Target* match = dynamic_cast<Target*>(component);
        entry.state = match ? detail::Match : detail::NoMatch;
        if (match) entry.offset = static_cast<std::int32_t>(reinterpret_cast<char*>(match) - base);
        return match;
    }
}
template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace Engine
