#pragma once
// Moves a physics body sideways with a SlideControl, one-to-one with the finger: while the finger is
// down, each physics tick sets the body's velocity to carry it along world x by exactly what the
// slide position moved since the last tick. Letting go stops it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "kit/input/SlideControl.h"

class SlideMovement : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<SlideControl> _slideControl;
    // The moved body; the object's own when not set.
    Engine::Ref<Engine::Rigidbody> _rigidbody;

    [[nodiscard]] bool ShouldMove() const { return _shouldMove; }

protected:
    void OnCreate() override;
    void OnPhysicsTick() override;

private:
    bool _shouldMove = false;
    float _previousSlidePosition = 0;
    float _currentSlidePosition = 0;
};
