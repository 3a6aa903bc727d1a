#pragma once
// PoolObject: sits on the top object of every pooled copy and forwards the pool's spawn and release
// notifications to the copy's IPoolable components, in the order they were found.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tools/pooling/IPoolable.h"

namespace OsprelGames::Pooling {

class PoolObject : public Engine::Component {
public:
    void OnSpawnFromPool();
    void OnReleaseToPool();

    // The IPoolable components of this object and its active descendants, in hierarchy order,
    // collected once when the copy is created.
    [[nodiscard]] const std::vector<Engine::Ref<IPoolable>>& PoolableScripts() const {
        return _poolableScripts;
    }

protected:
    void OnCreate() override;

private:
    std::vector<Engine::Ref<IPoolable>> _poolableScripts;
};

}  // namespace OsprelGames::Pooling
