#pragma once
// Scene: owns the root scene objects, the engine services (time, random, input, screen,
// preferences) and the scene systems. Destruction is deferred to the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Memory.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace Engine {

class PrefsStore;

class Scene {
public:
    explicit Scene(std::uint32_t randomSeed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Services.
    [[nodiscard]] Time& GetTime() { return _time; }
    [[nodiscard]] Random& GetRandom() { return _random; }
    [[nodiscard]] Input& GetInput() { return _input; }
    [[nodiscard]] Screen& GetScreen() { return _screen; }
    // The preferences store; an in-memory one unless SetPrefs gave another.
    [[nodiscard]] PrefsStore& GetPrefs();
    // Not owned; must outlive the scene.
    void SetPrefs(PrefsStore* prefs) { _prefs = prefs; }

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds the template inside a construction batch: the new components' OnCreate and
    // OnEnable run after the builder returns (so it can set their fields first), in
    // execution order. The top object is named after the template. `prefab` must be valid.
    SceneObject& Instantiate(const Template& prefab, SceneObject* parent = nullptr);
    // The same for a one-off builder, whose top object keeps the name the builder gave it.
    SceneObject& Instantiate(const Template::Builder& builder, SceneObject* parent = nullptr);
    // Destroyed at the end of this frame (children and components with it).
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Destroyed at the end of the first frame at least `delaySeconds` of scaled time later.
    void Destroy(SceneObject& object, float delaySeconds);
    // What one Instantiate(prefab) holds at its busiest, per size class of the free lists, learnt
    // by building it in a scene of its own: this scene's objects and lists stay as they are.
    [[nodiscard]] Memory::Peaks PeaksOfInstantiate(const Template& prefab);
    // Room in the destroy lists for `count` more objects going at once (e.g. a cap's worth of
    // fragments), made now rather than when they go.
    void ReserveDestroys(int count);
    // Room in the lists a component passes through as it comes in (waiting for its creation hooks
    // and first frame, then active) for `count` more than are active now, made now rather than in
    // the frame that adds them (a level built while the one it replaces still stands).
    void ReserveComponents(int count);
    // Keeps `count` stores of at least `length` characters for the long names Instantiate gives
    // the top objects it builds, asking the heap now for what is missing. A destroyed top object's
    // name goes back to them, so a build that replaces another each time (a level with a long
    // name) names its top without asking the heap.
    void ReserveNames(int count, std::size_t length);
    // Root object kept when LoadContent replaces the scene's content.
    void DontDestroyOnLoad(SceneObject& object);
    // At the end of this frame: destroy every root object not kept, then build new content.
    void LoadContent(std::function<void(Scene&)> builder);

    // Construction batch (Instantiate uses one): creation hooks wait until the outermost
    // batch ends. Use ConstructionScope.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

    [[nodiscard]] int GetRootCount() const { return static_cast<int>(_roots.size()); }
    [[nodiscard]] SceneObject& GetRoot(int index) const { return *_roots.at(index); }
    // First object (depth first from the roots) with that name or tag; active objects only.
    [[nodiscard]] SceneObject* FindObject(std::string_view name) const;
    [[nodiscard]] SceneObject* FindWithTag(std::string_view tag) const;

    // Every component of type T in the scene, roots in creation order, depth first.
    // Inactive objects and objects waiting for destruction are skipped unless includeInactive.
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first), which keeps its storage between calls.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        ForEachObject(includeInactive, [&out](SceneObject& object) {
            object.GetComponents(out);
            return true;
        });
    }
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject(includeInactive, [&](SceneObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    // Calls visit on each object depth first; stops when it returns false.
    void ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;

    // Systems, created on first use.
    template <class S>
    S& GetSystem() {
        for (auto& entry : _systems) {
            if (entry.type == std::type_index(typeid(S))) return static_cast<S&>(*entry.system);
        }
        auto system = std::make_unique<S>(*this);
        S& result = *system;
        AddSystem(std::type_index(typeid(S)), std::move(system));
        return result;
    }
    template <class S>
    [[nodiscard]] S* FindSystem() const {
        for (auto& entry : _systems) {
            if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.system.get());
        }
        return nullptr;
    }

    // Application notifications to every active and enabled component.
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationFocus(bool focused);
    void NotifyApplicationQuit();

    // The scene whose code is running now: set while a scene runs a frame, builds objects
    // or sends notifications (and by ActiveSceneScope). Statics such as singletons read
    // through it. nullptr when no scene exists.
    [[nodiscard]] static Scene* Active();
    // Per-scene slot that a one-per-scene type registers its instance in.
    [[nodiscard]] Ref<Component>& SingletonSlot(std::type_index type) { return _singletons[type]; }

    // Moves on whenever an object gets a new parent or loses one, or a component is added or
    // removed: links cached between objects (a parent's component, the root canvas) hold while
    // it stays the same.
    [[nodiscard]] std::uint64_t StructureVersion() const { return _structureVersion; }

    // Active and enabled components in execution order (what the ticks walk).
    [[nodiscard]] const std::vector<Component*>& ActiveComponents() const { return _active; }

private:
    friend class SceneObject;
    friend class Component;
    friend class FrameLoop;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double atTime;
    };

    void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
    // Lifecycle plumbing used by SceneObject and Component.
    void OnComponentAttached(Component& component);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void NotifyObjectDeactivated(Component& component);
    void Register(Component& component);
    void Unregister(Component& component);
    void FlushConstruction();
    // Lists for the lifecycle passes, kept with their storage so that passes allocate nothing.
    [[nodiscard]] std::vector<Component*> TakeScratch();
    void GiveBackScratch(std::vector<Component*> list);
    // Frame loop phases.
    void StartPendingComponents();
    void FlushDestroyQueue();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void RunDestroyHooks(SceneObject& object);
    void DetachObject(SceneObject& object);

    Time _time;
    Random _random;
    Input _input;
    Screen _screen;
    PrefsStore* _prefs = nullptr;
    std::unique_ptr<PrefsStore> _ownedPrefs;

    PoolVector<std::shared_ptr<SceneObject>> _roots;
    std::vector<SystemEntry> _systems;
    std::vector<SceneSystem*> _physicsOrder, _frameOrder;
    std::vector<Component*> _active;
    std::vector<Component*> _pendingStart;
    std::vector<Component*> _pendingCreate;
    std::vector<Ref<SceneObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    std::vector<DelayedDestroy> _delayedDestroy;
    std::vector<Ref<SceneObject>> _destroyingObjects;
    std::vector<Ref<Component>> _destroyingComponents;
    std::vector<std::vector<Component*>> _scratchLists;
    std::vector<std::size_t> _flushPlaces;
    // Name storage kept for Instantiate (ReserveNames): how many, and the least capacity kept.
    std::vector<std::string> _nameStorage;
    std::size_t _nameStorageCount = 0;
    std::size_t _nameStorageLength = 0;
    std::function<void(Scene&)> _pendingContent;
    std::unordered_map<std::type_index, Ref<Component>> _singletons;
    int _constructionDepth = 0;
    unsigned long long _nextSequence = 0;
    std::uint64_t _structureVersion = 0;
    bool _tearingDown = false;
};

// Makes `scene` the active scene for a scope, then restores the previous one.
class ActiveSceneScope {
public:
    explicit ActiveSceneScope(Scene& scene);
    ~ActiveSceneScope();
    ActiveSceneScope(const ActiveSceneScope&) = delete;
    ActiveSceneScope& operator=(const ActiveSceneScope&) = delete;

private:
    Scene* _previous;
};

// Holds a construction batch open for a scope.
class ConstructionScope {
public:
    explicit ConstructionScope(Scene& scene) : _scene(scene) { _scene.BeginConstruction(); }
    ~ConstructionScope() { _scene.EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    Scene& _scene;
};

}  // namespace Engine
