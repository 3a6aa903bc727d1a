#pragma once
// Moves the camera along its own axes to suit the screen's shape: with k = 1 - (reference aspect /
// screen aspect), the camera sits at its original local position plus k times the zoom factor along
// its forward, right and up axes. A screen narrower than the reference gives a negative k and pulls
// the camera back; the reference shape leaves it where it was.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class CameraAspectRatioScaler : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    // The screen size, pixels, the scene was framed for; a zero side turns the scaler off.
    glm::vec2 _referenceResolution{0, 0};
    // Metres per unit of k along the camera's right (x), up (y) and forward (z).
    glm::vec3 _zoomFactor{1, 1, 1};
    // Fit every frame (a window that resizes), not only on creation.
    bool _alwaysUpdate = false;

    void FitAspectRatio();

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    Engine::Ref<Engine::Camera> _camera;
    glm::vec3 _originPosition{0, 0, 0};
};
