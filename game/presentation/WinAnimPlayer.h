#pragma once
// The win confetti: three particle effects played together when the player wins.
#include <array>

#include "game/Common.h"
#include "game/presentation/ParticleEffectState.h"

class WinAnimPlayer : public Component {
public:
    // Editor fields, set by the scene wiring
    // The three confetti effects; a slot may stay empty.
    std::array<Ref<ParticleEffectState>, 3> _threeSources;

    // Plays every effect, children included. Also an editor button.
    void Play();
    // Stops every effect.
    void Stop();
};
