#include "game/presentation/WinAnimPlayer.h"

void WinAnimPlayer::Play() {
    for (const Ref<ParticleEffectState>& source : _threeSources) {
        if (source) source->Play(true);
    }
}

void WinAnimPlayer::Stop() {
    for (const Ref<ParticleEffectState>& source : _threeSources) {
        if (source) source->Stop(true);
    }
}
