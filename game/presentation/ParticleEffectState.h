#pragma once
// The play state of one particle effect (confetti, warp lines). The game starts and stops effects
// through it; the particle system of engine/fx will draw from this state once it exists.
#include "game/Common.h"

class ParticleEffectState : public Component {
public:
    // Starts the effect; withChildren also starts the effects on the descendants (active or not).
    void Play(bool withChildren = true);
    // Stops the effect (and those on its descendants).
    void Stop(bool withChildren = true);

    [[nodiscard]] bool IsPlaying() const { return _isPlaying; }
    // How often Play has reached this effect, for tests and the particle system (a new burst per play).
    [[nodiscard]] int PlayCount() const { return _playCount; }

private:
    bool _isPlaying = false;
    int _playCount = 0;
};
