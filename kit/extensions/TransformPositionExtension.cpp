/*
 * The four functions share one pattern: read the position, let Set or Add work out the new vector,
 * and write it back in the same space. Mixing a local read with a world write would misplace any
 * transform whose parent is moved or turned.
 */
#include "kit/extensions/TransformPositionExtension.h"

namespace OsprelGames::Tools::Extensions {

void SetLocalPosition(Engine::Transform& transform, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
    transform.SetLocalPosition(Set(transform.GetLocalPosition(), x, y, z));
}

void AddLocalPosition(Engine::Transform& transform, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
    transform.SetLocalPosition(Add(transform.GetLocalPosition(), x, y, z));
}

void SetPosition(Engine::Transform& transform, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
    transform.SetPosition(Set(transform.GetPosition(), x, y, z));
}

void AddPosition(Engine::Transform& transform, OptionalFloat x, OptionalFloat y, OptionalFloat z) {
    transform.SetPosition(Add(transform.GetPosition(), x, y, z));
}

}  // namespace OsprelGames::Tools::Extensions
