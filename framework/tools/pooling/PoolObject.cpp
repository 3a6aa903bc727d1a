/*
 * Collects a copy's poolable components once, on creation, and relays each spawn and release
 * notification to them.
 */
#include "framework/tools/pooling/PoolObject.h"

#include "engine/core/SceneObject.h"
#include "framework/tools/ListUtility.h"

namespace OsprelGames::Pooling {

void PoolObject::OnCreate() {
    for (IPoolable* poolable : GetSceneObject().GetComponentsInChildren<IPoolable>()) {
        _poolableScripts.emplace_back(poolable);
    }
}

void PoolObject::OnSpawnFromPool() {
    ListUtility::Iterate(_poolableScripts, [](const Engine::Ref<IPoolable>& poolable) {
        // A component destroyed since the collection leaves an empty reference, which is skipped;
        // the list itself is not trimmed.
        if (IPoolable* script = poolable.Get()) script->OnSpawnFromPool();
    });
}

void PoolObject::OnReleaseToPool() {
    ListUtility::Iterate(_poolableScripts, [](const Engine::Ref<IPoolable>& poolable) {
        if (IPoolable* script = poolable.Get()) script->OnReleaseToPool();
    });
}

}  // namespace OsprelGames::Pooling
