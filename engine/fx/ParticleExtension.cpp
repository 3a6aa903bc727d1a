/*
 * Detaches an effect's object from its parent, plays it with its descendants, and schedules the
 * object's destruction unless the duration is negative.
 */
#include "engine/fx/ParticleExtension.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine::ParticleExtension {

void PlayDetached(ParticleEffect& particle, float destroyDuration) {
    SceneObject& object = particle.GetSceneObject();
    object.SetParent(nullptr, true);
    particle.Play();
    if (destroyDuration >= 0) particle.GetScene().Destroy(object, destroyDuration);
}

}  // namespace Engine::ParticleExtension
