/*
 * Keeps the tree of scene objects and takes their components through creation, enabling, first
 * frame, disabling and destruction. ActivateComponent starts that path: it runs OnCreate once, or
 * queues the component while a construction batch is open, then registers it in _active and queues
 * it for StartPendingComponents. Destroy only sets flags and fills queues; FlushDestroyQueue later
 * runs the hooks, detaches what is gone and builds the content LoadContent left. Hooks may call
 * back into the scene, so the loops that run them go over indexes, snapshots or swapped-out lists.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/prefs/PrefsStore.h"

namespace Engine {

namespace {
// The lower execution order goes first, so -10 runs before 0 whatever the sequences; among equals
// the component attached earlier does.
bool RunsBefore(const Component* a, const Component* b, unsigned long long seqA, unsigned long long seqB) {
    const int orderA = a->ExecutionOrder(), orderB = b->ExecutionOrder();
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}
}  // namespace

namespace {
Scene* g_activeScene = nullptr;
// A local static, so the list exists as soon as the first scene registers, even one built during
// static initialisation.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
}  // namespace

Scene* Scene::Active() {
    return g_activeScene;
}

// Scopes nest: each puts back the scene it found, so they must end in the reverse order of their
// start.
ActiveSceneScope::ActiveSceneScope(Scene& scene) : _previous(g_activeScene) {
    g_activeScene = &scene;
}
ActiveSceneScope::~ActiveSceneScope() {
    g_activeScene = _previous;
}

Scene::Scene(std::uint32_t randomSeed) : _random(randomSeed) {
    LiveScenes().push_back(this);
    g_activeScene = this;
}

Scene::~Scene() {
    {
        ActiveSceneScope active(*this);
        // From here Destroy and ActivateComponent return at once, so a hook run by the teardown
        // can neither queue destruction nor bring a component to life.
        _tearingDown = true;
        // Components go first (their OnDestroy may still talk to systems), then the systems.
        while (!_roots.empty()) DestroyNow(*_roots.back());
        _systems.clear();
    }
    std::erase(LiveScenes(), this);
    // The scope above has put back whichever scene was active before. If that was this one, the
    // newest scene still alive takes over; this scene has to be off the list first, or it could be
    // picked itself.
    if (g_activeScene == this) g_activeScene = LiveScenes().empty() ? nullptr : LiveScenes().back();
}

// A store set in _prefs wins. Otherwise an in-memory one is made on the first call and kept, so
// later calls see what earlier ones wrote.
PrefsStore& Scene::GetPrefs() {
    if (_prefs) return *_prefs;
    if (!_ownedPrefs) _ownedPrefs = PrefsStore::CreateInMemory();
    return *_ownedPrefs;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::allocate_shared<SceneObject>(PoolAllocator<SceneObject>{}, *this, std::move(name));
    // Taken before the pointer moves into the tree, which then holds the object's only shared
    // pointer.
    SceneObject& result = *object;
    if (parent) {
        object->_parent = parent;
        // A child made under an inactive parent starts inactive in the hierarchy, so components
        // attached to it are not activated yet.
        object->_activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return result;
}

SceneObject& Scene::Instantiate(const Template& prefab, SceneObject* parent) {
    assert(prefab && "Instantiate needs a template with a builder");
    ConstructionScope batch(*this);
    SceneObject& top = (*prefab._builder)(*this, parent);
    // Named inside the batch, so creation hooks already see the template's name. A builder that
    // gave it that name already keeps it (a long name's copy would ask the heap); a name longer
    // than the top's storage goes into kept storage when there is some large enough.
    std::string& name = top._name;
    if (name != prefab._name) {
        if (prefab._name.size() > name.capacity() && !_nameStorage.empty() &&
            _nameStorage.back().capacity() >= prefab._name.size()) {
            // The kept string's capacity moves into the name and the name's old storage leaves
            // with pop_back; the assignment below then fits without asking the heap. Only the last
            // kept string is tried.
            name.swap(_nameStorage.back());
            _nameStorage.pop_back();
        }
        name = prefab._name;
    }
    return top;
}

SceneObject& Scene::Instantiate(const Template::Builder& builder, SceneObject* parent) {
    ConstructionScope batch(*this);
    return builder(*this, parent);
}

void Scene::EndConstruction() {
    assert(_constructionDepth > 0 && "EndConstruction without BeginConstruction");
    // Only the outermost batch flushes: with Instantiate called inside another builder the depth
    // goes from 2 to 1, and the inner components wait for the outer one to finish.
    if (--_constructionDepth == 0) FlushConstruction();
}

void Scene::FlushConstruction() {
    ActiveSceneScope active(*this);
    // Creation hooks may build more (a nested flush), so each flush takes its own scratch list.
    std::vector<Component*> batch = TakeScratch();
    // Leaves _pendingCreate empty, so what the hooks below queue is not mixed into the list being
    // walked.
    batch.swap(_pendingCreate);
    // By execution order, in the order they came among equals (a stable sort that allocates nothing).
    std::vector<Component*> keys = TakeScratch();
    // Shared by nested flushes, which works because its last use comes before the first hook runs.
    std::vector<std::size_t>& places = _flushPlaces;
    places.resize(batch.size());
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
    std::sort(places.begin(), places.end(), [&batch](std::size_t a, std::size_t b) {
        const int orderA = batch[a]->ExecutionOrder(), orderB = batch[b]->ExecutionOrder();
        return orderA != orderB ? orderA < orderB : a < b;
    });
    // With execution orders 5, 0, 5 the places become 1, 0, 2: the second component first, then
    // the two equals as they came.
    for (std::size_t place : places) keys.push_back(batch[place]);
    batch.swap(keys);
    GiveBackScratch(std::move(keys));
    for (Component* component : batch) {
        // The component has left the queue, so its flag goes too. One whose object is inactive
        // stays uncreated until a later ActivateComponent.
        component->_pendingCreate = false;
        if (component->GetSceneObject().IsActiveInHierarchy()) ActivateComponent(*component);
    }
    GiveBackScratch(std::move(batch));
}

// Hands over an empty list with the capacity of its last use. It is moved out, so a nested pass
// gets another one.
std::vector<Component*> Scene::TakeScratch() {
    if (_scratchLists.empty()) return {};
    std::vector<Component*> list = std::move(_scratchLists.back());
    _scratchLists.pop_back();
    return list;
}

void Scene::GiveBackScratch(std::vector<Component*> list) {
    list.clear();
    _scratchLists.push_back(std::move(list));
}

// The sequence is given at attach and kept from then on; it settles the order among components of
// equal execution order.
void Scene::OnComponentAttached(Component& component) {
    component._sequence = ++_nextSequence;
    ++_structureVersion;
    if (_tearingDown) return;
    ActiveSceneScope active(*this);
    if (component.GetSceneObject().IsActiveInHierarchy()) ActivateComponent(component);
}

// May be called again at any stage: the flags let through just the steps not yet done. In a batch
// the component is queued once and nothing else happens until the flush.
void Scene::ActivateComponent(Component& component) {
    if (component._destroyed || _tearingDown) return;
    if (!component._created) {
        if (_constructionDepth > 0) {
            if (!component._pendingCreate) {
                component._pendingCreate = true;
                _pendingCreate.push_back(&component);
            }
            return;
        }
        // Set before the hook, so an activation coming from within OnCreate does not run it a
        // second time.
        component._created = true;
        component.OnCreate();
    }
    // OnCreate may have disabled the component or deactivated its object.
    if (!component._enabled || component._registered || !component.GetSceneObject().IsActiveInHierarchy())
        return;
    // Registered before OnEnable, so a hook that disables its own component finds something to
    // undo in DeactivateComponent.
    Register(component);
    component.OnEnable();
    // Queued even if OnEnable has just disabled the component; StartPendingComponents skips it
    // then, and the next enabling queues it again because _started is still false.
    if (!component._started && !component._pendingStart) {
        component._pendingStart = true;
        _pendingStart.push_back(&component);
    }
}

// The check pairs OnDisable with an earlier registration. Unregistering comes first, so a second
// deactivation from inside the hook returns at once.
void Scene::DeactivateComponent(Component& component) {
    if (!component._registered) return;
    Unregister(component);
    component.OnDisable();
}

void Scene::NotifyObjectDeactivated(Component& component) {
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i].system->ComponentDeactivated(component);
}

// The sequence dates from attaching, not enabling, so a component disabled and enabled again
// returns to its old place among its equals.
void Scene::Register(Component& component) {
    component._registered = true;
    // Keep the list sorted by execution order, then by attach order.
    auto at = std::upper_bound(_active.begin(), _active.end(), &component, [](Component* a, Component* b) {
        return RunsBefore(a, b, a->_sequence, b->_sequence);
    });
    _active.insert(at, &component);
}

void Scene::Unregister(Component& component) {
    component._registered = false;
    std::erase(_active, &component);
}

// Flags the whole subtree at once, so searches skip it from now on, but queues only the top, as
// the rest goes with it. A child queued earlier does no harm: the queue holds Refs, which read as
// empty once their target is freed.
void Scene::Destroy(SceneObject& object) {
    if (_tearingDown || object._destroyRequested) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& node) {
        node._destroyRequested = true;
        for (auto& component : node._components) component->_destroyRequested = true;
        for (auto& child : node._children) mark(*child);
    };
    mark(object);
    _destroyQueue.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    assert(&component != &component.GetSceneObject().GetTransform() && "a Transform cannot be destroyed");
    if (_tearingDown || component._destroyRequested) return;
    component._destroyRequested = true;
    _componentDestroyQueue.emplace_back(&component);
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // Asked at 3 s with a delay of 2, it falls due at 5 s of scene time. Until then nothing is
    // flagged and the object can still be found.
    _delayedDestroy.push_back({Ref<SceneObject>(&object), _time.TimeSinceStart() + delaySeconds});
}

// A content change looks at the flag on roots only, so the mark goes to the top of the tree and
// the whole tree stays with it.
void Scene::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->_parent) root = root->_parent;
    root->_persistent = true;
}

// Holds one builder: a second call before the next FlushDestroyQueue replaces the first, and an
// empty function cancels it.
void Scene::LoadContent(std::function<void(Scene&)> builder) {
    _pendingContent = std::move(builder);
}

// Goes depth first, parents before children. A skipped node takes its subtree with it but the walk
// goes on, while false from `visit` ends the whole walk. Sizes are read anew at each step, so a
// visitor may append objects.
void Scene::ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& node) {
        if (node._destroyRequested || (!includeInactive && !node._activeInHierarchy)) return true;
        if (!visit(node)) return false;
        for (size_t i = 0; i < node._children.size(); ++i) {
            if (!walk(*node._children[i])) return false;
        }
        return true;
    };
    for (size_t i = 0; i < _roots.size(); ++i) {
        if (!walk(*_roots[i])) return;
    }
}

// The first match in depth-first order, or nullptr; inactive objects and those marked for
// destruction are not found.
SceneObject* Scene::FindObject(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject& object) {
        if (object.GetName() == name) found = &object;
        return found == nullptr;
    });
    return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject& object) {
        if (object.CompareTag(tag)) found = &object;
        return found == nullptr;
    });
    return found;
}

// _systems owns the systems in the order they were added; the two sorted lists only point at them.
// Among equal orders the newcomer goes last.
void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
    SceneSystem* raw = system.get();
    _systems.push_back({type, std::move(system)});
    auto insertSorted = [raw](std::vector<SceneSystem*>& list, auto order) {
        auto at = std::upper_bound(list.begin(), list.end(), raw,
                                   [&](SceneSystem* a, SceneSystem* b) { return order(a) < order(b); });
        list.insert(at, raw);
    };
    insertSorted(_physicsOrder, [](SceneSystem* s) { return s->PhysicsOrder(); });
    insertSorted(_frameOrder, [](SceneSystem* s) { return s->FrameOrder(); });
}

void Scene::NotifyApplicationPause(bool paused) {
    ActiveSceneScope active(*this);
    // Hooks may enable or disable components and so change _active. The copy keeps the walk
    // steady, and the check below passes over those an earlier hook disabled; those it enabled are
    // not told.
    const std::vector<Component*> snapshot = _active;
    for (Component* component : snapshot) {
        if (component->_registered) component->OnApplicationPause(paused);
    }
}

void Scene::NotifyApplicationFocus(bool focused) {
    ActiveSceneScope active(*this);
    const std::vector<Component*> snapshot = _active;
    for (Component* component : snapshot) {
        if (component->_registered) component->OnApplicationFocus(focused);
    }
}

void Scene::NotifyApplicationQuit() {
    ActiveSceneScope active(*this);
    const std::vector<Component*> snapshot = _active;
    for (Component* component : snapshot) {
        if (component->_registered) component->OnApplicationQuit();
    }
}

// The limit keeps hooks that go on enabling new components from holding the frame forever; what is
// left after 64 passes waits in _pendingStart for the next call.
void Scene::StartPendingComponents() {
    // Components enabled by a first-frame hook start in the same pass.
    for (int pass = 0; pass < 64 && !_pendingStart.empty(); ++pass) {
        std::vector<Component*> batch = TakeScratch();
        batch.swap(_pendingStart);
        // Attach sequences are unique, so this order is total: no stable sort needed.
        std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return RunsBefore(a, b, a->_sequence, b->_sequence);
        });
        // The flag means "is in _pendingStart", which ended with the swap. A hook can thus disable
        // a component and enable it again and have it queued anew; _started keeps OnFirstFrame to
        // one run.
        for (Component* component : batch) component->_pendingStart = false;
        for (Component* component : batch) {
            if (component->_started || component->_destroyed || !component->_registered) continue;
            component->_started = true;
            component->OnFirstFrame();
        }
        GiveBackScratch(std::move(batch));
    }
}

// Builds the prefab for real in a throwaway scene, so its OnCreate and OnEnable hooks run, and its
// destroy hooks as that scene goes. No other recording may be under way.
Memory::Peaks Scene::PeaksOfInstantiate(const Template& prefab) {
    // Built with this scene active again afterwards, as a new scene makes itself the active one.
    ActiveSceneScope active(*this);
    Scene rehearsal;
    // Declared after the scene, so the scene's own set-up is not counted, and it ends before the
    // scene is torn down.
    Memory::Recording recording;
    rehearsal.Instantiate(prefab);
    return recording.GetPeaks();
}

void Scene::ReserveDestroys(int count) {
    const auto room = [count](const auto& list) {
        return list.size() + static_cast<std::size_t>(std::max(0, count));
    };
    _delayedDestroy.reserve(room(_delayedDestroy));
    _destroyQueue.reserve(room(_destroyQueue));
    // Trades storage with _destroyQueue at each flush, so both need the room.
    _destroyingObjects.reserve(room(_destroyingObjects));
}

void Scene::ReserveComponents(int count) {
    // Rounded up to a power of two, so a load that adds a few more than the last still fits.
    const auto room = [count](std::size_t now) {
        // With 100 in the list and 50 to come, 150 becomes 256. A negative count is taken as 0.
        return std::bit_ceil(now + static_cast<std::size_t>(std::max(0, count)));
    };
    _active.reserve(room(_active.size()));
    _pendingCreate.reserve(room(_pendingCreate.size()));
    _pendingStart.reserve(room(_pendingStart.size()));
    // The pending lists trade storage with these as their passes run.
    for (std::vector<Component*>& list : _scratchLists) list.reserve(room(0));
    _flushPlaces.reserve(room(0));
}

// Count and length only ever grow: asking for 10 names of 40 and then 5 of 60 leaves 10 of 60, the
// strings already kept being enlarged too.
void Scene::ReserveNames(int count, std::size_t length) {
    _nameStorageCount = std::max(_nameStorageCount, static_cast<std::size_t>(std::max(0, count)));
    _nameStorageLength = std::max(_nameStorageLength, length);
    _nameStorage.reserve(_nameStorageCount);
    for (std::string& storage : _nameStorage) storage.reserve(_nameStorageLength);
    while (_nameStorage.size() < _nameStorageCount) {
        _nameStorage.emplace_back();
        _nameStorage.back().reserve(_nameStorageLength);
    }
}

// Works in a fixed order: delayed destructions that are due join the queue, the queues are
// emptied, and only then is new content built, so the old content's pending destructions are done
// by that time.
void Scene::FlushDestroyQueue() {
    for (auto it = _delayedDestroy.begin(); it != _delayedDestroy.end();) {
        if (!it->object) {
            it = _delayedDestroy.erase(it);
        } else if (_time.TimeSinceStart() + 1e-9 >= it->atTime) {
            // This only queues the object, without running hooks that could change the list being
            // walked; the loop below destroys it in this same call.
            Destroy(*it->object);
            it = _delayedDestroy.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy hooks may destroy more; keep going until nothing is left.
    // The lists swap with kept ones, so their storage is reused frame after frame.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<Ref<Component>>& components = _destroyingComponents;
        // Hooks add to the queue, now empty, and not to the list being walked; the outer loop
        // picks those up on its next round.
        components.swap(_componentDestroyQueue);
        for (auto& component : components) {
            if (component) DestroyComponentNow(*component);
        }
        components.clear();
        std::vector<Ref<SceneObject>>& objects = _destroyingObjects;
        objects.swap(_destroyQueue);
        for (auto& object : objects) {
            if (object) DestroyNow(*object);
        }
        objects.clear();
    }
    if (_pendingContent) {
        auto builder = std::move(_pendingContent);
        // Cleared before anything runs, so a hook or the builder itself may call LoadContent again
        // for the next flush.
        _pendingContent = nullptr;
        for (size_t i = _roots.size(); i-- > 0;) {
            // The index is checked again because destroy hooks may have shortened _roots since the
            // loop began.
            if (i < _roots.size() && !_roots[i]->_persistent) DestroyNow(*_roots[i]);
        }
        ConstructionScope batch(*this);
        builder(*this);
    }
}

void Scene::RunDestroyHooks(SceneObject& object) {
    // Disable the whole subtree first, then destroy children before parents.
    std::function<void(SceneObject&)> disable = [&](SceneObject& node) {
        node._destroyRequested = true;
        for (size_t i = 0; i < node._components.size(); ++i) {
            Component& component = *node._components[i];
            component._destroyRequested = true;
            DeactivateComponent(component);
            NotifyObjectDeactivated(component);
        }
        for (size_t i = 0; i < node._children.size(); ++i) disable(*node._children[i]);
    };
    std::function<void(SceneObject&)> destroy = [&](SceneObject& node) {
        for (size_t i = 0; i < node._children.size(); ++i) destroy(*node._children[i]);
        for (size_t i = 0; i < node._components.size(); ++i) {
            Component& component = *node._components[i];
            if (component._destroyed) continue;
            component._destroyed = true;
            // A Transform gets no OnDestroy, yet the systems are still told of it below.
            if (component._created && &component != node._transform) component.OnDestroy();
            for (size_t s = 0; s < _systems.size(); ++s) _systems[s].system->ComponentDestroyed(component);
            // The pending lists hold raw pointers, so the component must leave them before it is
            // freed.
            if (component._pendingStart) std::erase(_pendingStart, &component);
            if (component._pendingCreate) std::erase(_pendingCreate, &component);
        }
    };
    disable(object);
    destroy(object);
}

void Scene::DestroyNow(SceneObject& object) {
    // The tree holds the owning pointer, and DetachObject erases it and then still writes to the
    // object; without this copy that write would hit freed memory.
    std::shared_ptr<SceneObject> keep = std::static_pointer_cast<SceneObject>(object.shared_from_this());
    RunDestroyHooks(object);
    DetachObject(object);
    // Nothing reads the name from here on: large enough, its storage is kept for a later build's.
    if (!_tearingDown && _nameStorage.size() < _nameStorageCount &&
        object._name.capacity() >= _nameStorageLength && _nameStorageLength > 0)
        _nameStorage.push_back(std::move(object._name));
    // `keep` frees the subtree here; every Ref to it reads as empty from now on.
}

void Scene::DetachObject(SceneObject& object) {
    // Chosen before _parent is cleared, as a child is listed in its parent and a root in the
    // scene.
    auto& list = object._parent ? object._parent->_children : _roots;
    std::erase_if(list, [&](const std::shared_ptr<SceneObject>& entry) { return entry.get() == &object; });
    object._parent = nullptr;
    ++_structureVersion;
}

// The same steps as RunDestroyHooks for one component, leaving its object standing.
void Scene::DestroyComponentNow(Component& component) {
    std::shared_ptr<Object> keep = component.shared_from_this();
    DeactivateComponent(component);
    NotifyObjectDeactivated(component);
    if (!component._destroyed) {
        // Set before the hook, so ActivateComponent refuses the component if OnDestroy tries to
        // enable it again.
        component._destroyed = true;
        if (component._created) component.OnDestroy();
        for (size_t s = 0; s < _systems.size(); ++s) _systems[s].system->ComponentDestroyed(component);
    }
    if (component._pendingStart) std::erase(_pendingStart, &component);
    if (component._pendingCreate) std::erase(_pendingCreate, &component);
    auto& list = component.GetSceneObject()._components;
    std::erase_if(list, [&](const std::shared_ptr<Component>& entry) { return entry.get() == &component; });
    ++_structureVersion;
}

}  // namespace Engine
