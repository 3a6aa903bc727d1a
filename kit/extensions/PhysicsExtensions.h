#pragma once
// Helpers on cast results.
#include <span>

#include "engine/physics/Collision.h"

namespace OsprelGames::Tools::Extensions {

// Of the first `count` hits (at least the first, at most all), the nearest; ties keep the earlier
// hit. `hits` must not be empty.
[[nodiscard]] inline const Engine::RaycastHit& GetClosestHit(std::span<const Engine::RaycastHit> hits,
                                                             int count) {
    return Engine::GetClosestHit(hits, count);
}

}  // namespace OsprelGames::Tools::Extensions
