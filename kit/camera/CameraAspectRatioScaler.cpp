/*
 * Stores the camera object's starting local position, then shifts it by how far the screen's
 * aspect differs from the reference.
 */
#include "kit/camera/CameraAspectRatioScaler.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

void CameraAspectRatioScaler::OnCreate() {
    _camera = Engine::Camera::Main(GetScene());
    _originPosition = GetTransform().GetLocalPosition();
    FitAspectRatio();
}

void CameraAspectRatioScaler::OnFrameTick() {
    if (_alwaysUpdate) FitAspectRatio();
}

void CameraAspectRatioScaler::FitAspectRatio() {
    const Engine::Camera* camera = _camera.Get();
    if (!camera || _referenceResolution.x == 0 || _referenceResolution.y == 0) return;
    // A 1080 x 1920 reference is 0.5625; on a 0.45 screen k is 1 - 1.25 = -0.25.
    const float k = 1 - (_referenceResolution.x / _referenceResolution.y) / camera->GetAspect();
    Engine::Transform& transform = GetTransform();
    // Starts from the stored position, so repeated fits don't add up.
    transform.SetLocalPosition(_originPosition + transform.Forward() * (k * _zoomFactor.z) +
                               transform.Right() * (k * _zoomFactor.x) +
                               transform.Up() * (k * _zoomFactor.y));
}
