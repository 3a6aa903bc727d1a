#pragma once
// AddComponentIfNeeded: the object's component of type T, attached first if it has none.
#include "engine/core/SceneObject.h"

namespace OsprelGames::Tools::Extensions {

template <class T>
T& AddComponentIfNeeded(Engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}

}  // namespace OsprelGames::Tools::Extensions
