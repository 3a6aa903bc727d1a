/*
 * Starts and stops the win effects as one group, child effects included, skipping empty slots.
 */
#include "game/presentation/WinAnimPlayer.h"

void WinAnimPlayer::Play() {
    for (const Ref<Engine::ParticleEffect>& source : _threeSources) {
        if (source) source->Play(true);
    }
}

void WinAnimPlayer::Stop() {
    for (const Ref<Engine::ParticleEffect>& source : _threeSources) {
        if (source) source->Stop(true);
    }
}
