#pragma once
// Helpers on particle effects.
#include "engine/fx/ParticleEffect.h"

namespace Engine::ParticleExtension {

// Releases the effect's object into the world (to the scene root, keeping its world pose, so it
// no longer follows or dies with its former parent), plays it with its children, and when
// destroyDuration >= 0 destroys its object that many seconds (scaled time) later; a negative
// value keeps it.
void PlayDetached(ParticleEffect& particle, float destroyDuration);

}  // namespace Engine::ParticleExtension
