#pragma once
// PoolManager: the scene's one owner of named pools of reusable copies of a template. Taking an
// instance reactivates a free copy (or makes a new one) and tells its PoolObject; giving it back
// deactivates it, moves it under the pool's object and keeps it for reuse.
//
// Misuse is logged with fixed texts and changes nothing: a name without a pool makes GetInstance
// (which then returns none) and both FreeInstance forms log an error; the other operations ignore such
// a name. A copy destroyed by someone else is forgotten by its pool.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"
#include "framework/tools/Singleton.h"
#include "framework/tools/pooling/IPoolable.h"
#include "framework/tools/pooling/Pool.h"
#include "framework/tools/pooling/PoolObject.h"

namespace OsprelGames::Pooling {

class PoolManager : public Singleton<PoolManager> {
public:
    // Editor fields, set by the scene wiring
    // Pools made on creation, in this order, each named after its template.
    std::vector<PoolingObject> _poolingObjects;

    // Makes the pool's object under the manager and `initialCount` free copies under it (named after
    // the template followed by 0, 1, ...). A name already taken logs an error and changes nothing; a
    // missing template logs a warning and gives a pool without copies.
    void CreatePool(const std::string& name, const Engine::Template& prefab, std::int32_t initialCount,
                    std::int32_t limitCount = 1, bool isLimited = false);
    [[nodiscard]] bool PoolExists(std::string_view name) const;
    // An active instance (the most recently freed copy, or a new one at the scene root; a limited pool
    // at its limit recycles its oldest instance in use), or nullptr.
    PoolObject* GetInstance(std::string_view name);
    // Deactivates the instance and moves it under the pool's object; an instance in use is told and
    // becomes free.
    void FreeInstance(std::string_view name, PoolObject& instance);
    // Frees the PoolObject on the poolable's object or else the nearest one above it.
    void FreeInstance(std::string_view name, IPoolable& poolable);
    // Frees the pool's instances in use, oldest first.
    void FreeBusyInstancesInPool(std::string_view name);
    void FreeAllPoolsBusyInstances();
    // Destroys the pool's free copies and its object (with every copy under it) and forgets the pool.
    void DeletePool(std::string_view name);
    void DeleteAllPools();

    // The pool of that name, for tools and tests; nullptr when there is none.
    [[nodiscard]] const Pool* FindPool(std::string_view name) const;

protected:
    // Registers, then creates the pools of _poolingObjects.
    void OnCreate() override;

private:
    struct NamedPool {
        std::string name;
        Pool pool;
    };

    [[nodiscard]] Pool* Find(std::string_view name);
    // A new copy of the pool's template under `parent` (nullptr: the scene root), nullptr without a
    // template.
    PoolObject* MakeCopy(const std::string& poolName, const Pool& pool, Engine::SceneObject* parent);

    // Boxed, so a pool stays where it is while callbacks create others; in creation order.
    std::vector<std::unique_ptr<NamedPool>> _pools;
};

}  // namespace OsprelGames::Pooling
