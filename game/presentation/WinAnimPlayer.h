#pragma once
// The win confetti: three particle effects played together when the player wins.
#include <array>

#include "engine/fx/ParticleEffect.h"
#include "game/Common.h"

class WinAnimPlayer : public Component {
public:
    // Editor fields, set by the scene wiring
    // The three confetti effects; a slot may stay empty.
    std::array<Ref<Engine::ParticleEffect>, 3> _threeSources;

    // Plays every effect, children included. Also an editor button.
    void Play();
    // Stops every effect's emission (the confetti already out falls on).
    void Stop();
};
