#include "game/presentation/ParticleEffectState.h"

#include <vector>

namespace {

template <class Action>
void ForEachEffect(ParticleEffectState& root, bool withChildren, Action action) {
    if (!withChildren) {
        action(root);
        return;
    }
    // Children of an effect play with it even while their objects are inactive, as a particle
    // system's sub-emitters do.
    for (ParticleEffectState* effect :
         root.GetSceneObject().GetComponentsInChildren<ParticleEffectState>(true)) {
        action(*effect);
    }
}

}  // namespace

void ParticleEffectState::Play(bool withChildren) {
    ForEachEffect(*this, withChildren, [](ParticleEffectState& effect) {
        effect._isPlaying = true;
        ++effect._playCount;
    });
}

void ParticleEffectState::Stop(bool withChildren) {
    ForEachEffect(*this, withChildren, [](ParticleEffectState& effect) { effect._isPlaying = false; });
}
