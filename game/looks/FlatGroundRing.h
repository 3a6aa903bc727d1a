#pragma once
// A racer's ground ring: a disc that lies flat on the track under its racer whatever the racer's
// body does (leans, dives, lies down), so it reads as the racer's place on the track and never as
// a tilted half-disc. It sits on a child of the racer and moves itself every late frame tick.
#include "game/Common.h"

class FlatGroundRing : public Component {
public:
    // World height of the track's surface.
    float groundHeight = 0;
    // How far above the surface the disc floats, so it never flickers into the ground or into the
    // finish stripe painted 0.02 above it (the racers' rings are raised a little more, each its own).
    float clearance = 0.04f;

    // Puts the disc flat on the ground under its parent (the late frame tick does this).
    void Place();

protected:
    void OnLateFrameTick() override { Place(); }
};
