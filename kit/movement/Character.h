#pragma once
// A keyboard test body driven by the arrow keys. Without _useRigidbody it moves its transform every
// frame: up and down arrows forwards and backwards at _moveSpeed, right and left arrows turn it about
// world up at _rotateSpeed degrees per second. With _useRigidbody it pushes its body every physics
// tick instead: the up or down arrow pulls the velocity to _moveSpeed along its heading, and with
// neither the body stands still.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class Character : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    float _moveSpeed = 0;
    float _rotateSpeed = 0;
    bool _useRigidbody = false;

protected:
    void OnFirstFrame() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;

private:
    Engine::Ref<Engine::Rigidbody> _rigidbody;
};
