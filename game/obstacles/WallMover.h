#pragma once
// Slides a wall from side to side: from its world x to the mirror image across the track's centre
// line and back, at 1 m/s, for as long as it lives.
#include "game/Common.h"

class WallMover : public Component {
public:
    // Sliding speed in m/s.
    static constexpr float Speed = 1.0f;

protected:
    void OnFirstFrame() override;
    // Kills every tween on the wall's transform.
    void OnDestroy() override;
};
