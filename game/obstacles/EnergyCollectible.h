#pragma once
// The energy orb that pops out of a struck wall or rival: collected at once, it rides on the race
// camera's energy target and shrinks into it over 0.25 s, then is destroyed.
#include "game/Common.h"

class SimpleCameraFollower;

class EnergyCollectible : public Component {
public:
    // Seconds of the flight into the camera's energy target.
    static constexpr float FlightDuration = 0.25f;

    // Flies the orb into the race camera's energy target; without one the orb is destroyed at once.
    void Collect();

    [[nodiscard]] Transform* Destination() const { return _dest.Get(); }

private:
    Ref<SimpleCameraFollower> _cameraFollower;
    Ref<Transform> _dest;
};
