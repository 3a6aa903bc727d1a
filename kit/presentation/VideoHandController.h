#pragma once
// A hand that follows the pointer, for recording promotional videos: every frame it glides (critically
// damped over _smoothTime) to the point _zDistance in front of the camera under the pointer; a tap
// tips the hand (_view) forward by _tapAngle and pops up its touch circle (_viewCircle) over
// _tapAngleAnimationDuration, a release undoes both.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "kit/input/AbstractInputController.h"

class VideoHandController : public Engine::Component {
public:
    // The touch circle's scale while pressed.
    static constexpr float CircleScale = 0.058f;

    // Editor fields, set by the scene wiring
    Engine::Ref<AbstractInputController> _abstractInputController;
    Engine::Ref<Engine::Transform> _view;
    Engine::Ref<Engine::Transform> _viewCircle;
    // Degrees about the hand's x axis.
    float _tapAngle = 30;
    float _tapAngleAnimationDuration = 0.2f;
    float _smoothTime = 0.2f;
    // Metres in front of the camera.
    float _zDistance = 5;
    // The main camera unless set.
    Engine::Ref<Engine::Camera> _camera;

    glm::vec3 _moveVelocity{0, 0, 0};

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    void OnTap();
    void OnRelease();
};
