/*
 * Moves copies between a free list and a busy list in each named pool, making new ones from the
 * template when no free copy is left. GetInstance takes from the back of the free list and appends
 * to the busy list, and FreeInstance goes the other way, so the front of the busy list is the
 * oldest copy in use. Release notifications run component code that may create or delete pools, so
 * the methods look the pool up by name again after a release instead of keeping the pointer.
 */
#include "framework/tools/pooling/PoolManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace OsprelGames::Pooling {

namespace {

using Instances = std::vector<Engine::Ref<PoolObject>>;

// Drops copies that are gone or on their way out, so they are never handed out again.
void ForgetDestroyed(Instances& instances) {
    // erase_if keeps the order of the remaining entries, which recycling (oldest in use at the
    // front) and reuse (last freed at the back) depend on.
    std::erase_if(instances, [](const Engine::Ref<PoolObject>& instance) {
        return !instance || instance->IsDestroyRequested();
    });
}

bool Holds(const Instances& instances, const PoolObject& instance) {
    return std::any_of(instances.begin(), instances.end(),
                       [&](const Engine::Ref<PoolObject>& entry) { return entry.Get() == &instance; });
}

}  // namespace

void PoolManager::OnCreate() {
    Singleton<PoolManager>::OnCreate();
    for (const PoolingObject& poolingObject : _poolingObjects) {
        // Pools are named after templates, so a second entry whose template has the same name only
        // logs an error and its count is ignored.
        CreatePool(poolingObject.prefab.GetName(), poolingObject.prefab, poolingObject.count);
    }
}

void PoolManager::CreatePool(const std::string& name, const Engine::Template& prefab,
                             std::int32_t initialCount, std::int32_t limitCount, bool isLimited) {
    if (Find(name)) {
        Engine::Log::Error("A pool already exists with name: " + name);
        return;
    }
    auto entry = std::make_unique<NamedPool>();
    entry->name = name;
    Pool& pool = entry->pool;
    pool.isLimited = isLimited;
    pool.limitCount = limitCount;
    pool.prefab = prefab;
    Engine::SceneObject& parentPool = GetScene().CreateObject(name, &GetSceneObject());
    pool.parentPool = parentPool;

    if (prefab) {
        for (std::int32_t i = 0; i < initialCount; ++i) {
            // Not null here: the prefab was checked above, and MakeCopy adds a PoolObject where
            // the template has none.
            PoolObject* copy = MakeCopy(name, pool, &parentPool);
            Engine::SceneObject& object = copy->GetSceneObject();
            object.SetName(object.GetName() + std::to_string(i));
            // Prefilled copies are deactivated directly and not through FreeInstance, so they get
            // no release notification before their first use.
            object.SetActive(false);
            pool.freeInstances.emplace_back(copy);
        }
    } else {
        Engine::Log::Warning("There is no prefab for the pool: " + name);
    }
    // Lookups find the pool only from here on, after its first copies have been made.
    _pools.push_back(std::move(entry));
}

bool PoolManager::PoolExists(std::string_view name) const {
    return FindPool(name) != nullptr;
}

PoolObject* PoolManager::GetInstance(std::string_view name) {
    Pool* pool = Find(name);
    if (!pool) {
        Engine::Log::Error("There is no pool with name:  " + std::string(name) +
                           " ! can't return any object");
        return nullptr;
    }
    // Both lists are purged before anything is counted or taken, so a destroyed copy neither fills
    // a place under the limit nor gets handed out.
    ForgetDestroyed(pool->freeInstances);
    ForgetDestroyed(pool->busyInstances);

    PoolObject* instance = nullptr;
    if (pool->freeInstances.empty()) {
        const auto inUse = static_cast<std::int32_t>(pool->busyInstances.size());
        // With limitCount 3, exactly three busy copies lead to recycling; two lead to a new copy.
        // The inUse > 0 test keeps front() off an empty list when limitCount is 0.
        if (pool->isLimited && inUse == pool->limitCount && inUse > 0) {
            FreeInstance(name, *pool->busyInstances.front());
            // The release notification may have changed the pools.
            pool = Find(name);
            if (!pool || pool->freeInstances.empty()) return nullptr;
        } else {
            instance = MakeCopy(std::string(name), *pool, nullptr);
            if (!instance) return nullptr;
            Engine::SceneObject& object = instance->GetSceneObject();
            // inUse was read before this copy joined the list, so with two copies in use the new
            // name ends in 2. Numbers can repeat after copies are destroyed, so a name does not
            // identify a copy.
            object.SetName(object.GetName() + std::to_string(inUse));
        }
    }
    // A null instance at this point means the free list has an entry: either it had one from the
    // start or the recycling above has just put one there.
    if (!instance) {
        instance = pool->freeInstances.back().Get();
        pool->freeInstances.pop_back();
    }
    // The copy is listed as busy before it is activated and notified, so a spawn callback that
    // frees it at once finds the lists consistent and moves it back to the free list.
    pool->busyInstances.emplace_back(instance);
    instance->GetSceneObject().SetActive(true);
    instance->OnSpawnFromPool();
    return instance;
}

void PoolManager::FreeInstance(std::string_view name, PoolObject& instance) {
    Pool* pool = Find(name);
    Engine::SceneObject& object = instance.GetSceneObject();
    if (!pool) {
        Engine::Log::Error("There is no pool defined with name: " + std::string(name) +
                           " ! can't free this object: " + object.GetName());
        return;
    }
    object.SetActive(false);
    if (Engine::SceneObject* parentPool = pool->parentPool.Get()) object.SetParent(parentPool);
    // Freeing a copy that is already free stops here: it is deactivated and reparented again, but
    // neither notified nor listed a second time.
    if (Holds(pool->freeInstances, instance)) return;

    instance.OnReleaseToPool();
    // A release callback may have deleted the pool, which would leave the earlier pointer
    // dangling.
    pool = Find(name);
    if (!pool) return;
    std::erase_if(pool->busyInstances,
                  [&](const Engine::Ref<PoolObject>& entry) { return entry.Get() == &instance; });
    pool->freeInstances.emplace_back(&instance);
}

void PoolManager::FreeInstance(std::string_view name, IPoolable& poolable) {
    Engine::SceneObject& object = poolable.GetPoolableObject();
    PoolObject* instance = object.GetComponentInParent<PoolObject>();
    if (!instance) {
        Engine::Log::Error("There is no PoolObject component in parent hierarchy of " + object.GetName() +
                           "!");
        return;
    }
    FreeInstance(name, *instance);
}

void PoolManager::FreeBusyInstancesInPool(std::string_view name) {
    // The pool and its front entry are fetched anew on each pass, because release callbacks can
    // change the list or delete the pool; a deleted pool ends the loop.
    while (Pool* pool = Find(name)) {
        ForgetDestroyed(pool->busyInstances);
        if (pool->busyInstances.empty()) return;
        PoolObject& oldest = *pool->busyInstances.front();
        FreeInstance(name, oldest);
        // An instance that was also on the free stack is not released again; drop it here so the
        // walk ends.
        if (Pool* after = Find(name);
            after && !after->busyInstances.empty() && after->busyInstances.front() == &oldest) {
            after->busyInstances.erase(after->busyInstances.begin());
        }
    }
}

void PoolManager::FreeAllPoolsBusyInstances() {
    // The names are copied because release callbacks may add or remove pools, which would
    // invalidate an iteration over _pools.
    std::vector<std::string> names;
    for (const auto& entry : _pools) names.push_back(entry->name);
    for (const std::string& name : names) FreeBusyInstancesInPool(name);
}

void PoolManager::DeletePool(std::string_view name) {
    const auto found =
        std::find_if(_pools.begin(), _pools.end(),
                     [&](const std::unique_ptr<NamedPool>& entry) { return entry->name == name; });
    if (found == _pools.end()) return;
    // The entry leaves _pools before anything is destroyed, so code that runs during the
    // destruction no longer finds the pool by name, while the local pointer keeps its lists alive
    // for the loop below.
    std::unique_ptr<NamedPool> entry = std::move(*found);
    _pools.erase(found);

    Engine::Scene& scene = GetScene();
    // Busy copies are not visited. One that still hangs under parentPool goes with that object,
    // while one made on demand and not yet freed sits at the scene root and stays.
    for (const Engine::Ref<PoolObject>& instance : entry->pool.freeInstances) {
        if (PoolObject* copy = instance.Get()) scene.Destroy(copy->GetSceneObject());
    }
    if (Engine::SceneObject* parentPool = entry->pool.parentPool.Get()) scene.Destroy(*parentPool);
}

void PoolManager::DeleteAllPools() {
    // DeletePool erases from _pools, so the walk runs over a copy of the names.
    std::vector<std::string> names;
    for (const auto& entry : _pools) names.push_back(entry->name);
    for (const std::string& name : names) DeletePool(name);
}

const Pool* PoolManager::FindPool(std::string_view name) const {
    for (const auto& entry : _pools) {
        if (entry->name == name) return &entry->pool;
    }
    return nullptr;
}

Pool* PoolManager::Find(std::string_view name) {
    // The cast only takes off the const that FindPool added; the manager is not const in this
    // method.
    return const_cast<Pool*>(FindPool(name));
}

PoolObject* PoolManager::MakeCopy(const std::string& poolName, const Pool& pool,
                                  Engine::SceneObject* parent) {
    if (!pool.prefab) {
        Engine::Log::Error("There is no prefab for the pool: " + poolName + " ! can't return any object");
        return nullptr;
    }
    Engine::SceneObject& object = GetScene().Instantiate(pool.prefab, parent);
    if (auto* poolObject = object.GetComponent<PoolObject>()) return poolObject;
    // Logged for each copy made from such a template, since the component is added to the copy and
    // the template stays as it is.
    Engine::Log::Error("The prefab of the pool " + poolName +
                       " has no PoolObject on its top object; one is added");
    return &object.AddComponent<PoolObject>();
}

}  // namespace OsprelGames::Pooling
