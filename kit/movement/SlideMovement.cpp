/*
 * Turns changes of slide position into body velocity. A tap stores the starting position and
 * raises the flag that lets the physics tick act; each tick then measures from the position the
 * one before it stored, and a release clears the flag.
 */
#include "kit/movement/SlideMovement.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

void SlideMovement::OnCreate() {
    if (!_rigidbody) _rigidbody = GetSceneObject().GetComponent<Engine::Rigidbody>();
    SlideControl* control = _slideControl.Get();
    if (!control) return;
    control->MouseTapEvent.Subscribe(*this, [this](float position) {
        _shouldMove = true;
        // Without this the first tick would also count the gap between the last touch and this
        // one.
        _previousSlidePosition = position;
    });
    control->MouseReleaseEvent.Subscribe(*this, [this](float) {
        _shouldMove = false;
        if (Engine::Rigidbody* body = _rigidbody.Get()) body->SetVelocity({0, 0, 0});
    });
}

void SlideMovement::OnPhysicsTick() {
    const SlideControl* control = _slideControl.Get();
    Engine::Rigidbody* body = _rigidbody.Get();
    if (!_shouldMove || !control || !body) return;
    _currentSlidePosition = control->GetCurrentSlidePosition();
    const float step = GetScene().GetTime().FixedDeltaTime();
    // A slide from 1.0 to 1.1 in a 0.02 s step gives 0.1 / 0.02 = 5 along x.
    body->SetVelocity(Engine::Right() * ((_currentSlidePosition - _previousSlidePosition) / step));
    _previousSlidePosition = _currentSlidePosition;
}
