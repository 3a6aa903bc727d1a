/*
 * Reaches a poolable's scene object with a dynamic_cast across to Engine::Component, an unrelated
 * base that a static_cast could not reach from here.
 */
#include "framework/tools/pooling/IPoolable.h"

#include <cassert>

#include "engine/core/Component.h"

namespace OsprelGames::Pooling {

Engine::SceneObject& IPoolable::GetPoolableObject() const {
    const auto* component = dynamic_cast<const Engine::Component*>(this);
    assert(component && "an IPoolable is mixed into a component");
    return component->GetSceneObject();
}

}  // namespace OsprelGames::Pooling
