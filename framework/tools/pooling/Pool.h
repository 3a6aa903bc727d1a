#pragma once
// The records of the pools: a pool as its manager keeps it, and a pool's settings as they are set on
// the manager in the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "framework/tools/pooling/PoolObject.h"

namespace Engine {
class SceneObject;
}

namespace OsprelGames::Pooling {

// One pool, held by the PoolManager under its name. A copy is either free (inactive, on the stack,
// under parentPool) or in use (active, in busyInstances); one made on demand stays at the scene root
// until it is first freed.
struct Pool {
    // When set, a request that finds no free copy while exactly limitCount copies are in use takes
    // the oldest of them back and hands it out again instead of copying the template.
    bool isLimited = false;
    std::int32_t limitCount = 1;
    // Copied for new instances; its top object carries a PoolObject.
    Engine::Template prefab;
    // Named after the pool, a child of the manager's object; free copies wait under it.
    Engine::Ref<Engine::SceneObject> parentPool;
    // Free copies; the last one freed (the back) is taken first.
    std::vector<Engine::Ref<PoolObject>> freeInstances;
    // Copies in use, oldest first.
    std::vector<Engine::Ref<PoolObject>> busyInstances;
};

// A pool the manager creates on its creation: `count` copies of `prefab`, named after the template.
struct PoolingObject {
    // A label for the editor; nothing reads it.
    std::string name;
    std::int32_t count = 0;
    Engine::Template prefab;
};

}  // namespace OsprelGames::Pooling
