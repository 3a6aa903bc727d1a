#pragma once
// Drives the manually updated tweens (UpdateType::Manual) in steps of at least _interval: each frame,
// once the time gathered since the last step exceeds the interval, the tweens advance by all of it
// (and by this frame's unscaled time for those that ignore the time scale); then this frame's time is
// gathered.
#include "engine/core/Component.h"

class TweenManualUpdater : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    float _interval = 0.016f;

    // Gathered since the last step.
    float _deltaTime = 0;

protected:
    void OnFrameTick() override;
};
