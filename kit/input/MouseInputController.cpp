/*
 * Polls the pointer on each tick and hands the base class a tap, move or release, with the screen
 * position converted through world space into the camera's local axes.
 */
#include "kit/input/MouseInputController.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

void MouseInputController::OnCreate() {
    _camera = Engine::Camera::Main(GetScene());
}

void MouseInputController::Reset() {
    IsInputEnabled = false;
}

glm::vec3 MouseInputController::ConvertMousePositionToCameraSpace(glm::vec2 screenPosition) const {
    const Engine::Camera* camera = _camera.Get();
    if (!camera) return {0, 0, 0};
    const glm::vec3 world = camera->ScreenToWorldPoint({screenPosition, PlaneDistance});
    const glm::vec3 local = camera->GetTransform().InverseTransformPoint(world);
    return {local.x, 0, local.y};
}

glm::vec3 MouseInputController::GetMouseWorldPosition() const {
    return ConvertMousePositionToCameraSpace(GetScene().GetInput().PointerPosition());
}

void MouseInputController::ForcedRelease() {
    OnRelease(GetMouseWorldPosition());
}

void MouseInputController::OnFrameTick() {
    if (!IsInputEnabled) {
        // Dropping the owed release here keeps a stale one from firing once input is switched on
        // again.
        _releaseDue = false;
        return;
    }
    const Engine::Input& input = GetScene().GetInput();
    // A fresh press on the tick that owes a release goes to the tap branch, which overwrites the
    // flag, so that earlier release is not raised.
    if (_releaseDue && !input.GetPointerDown()) {
        _releaseDue = false;
        OnRelease(GetMouseWorldPosition());
    } else if (input.GetPointerDown()) {
        _releaseDue = input.GetPointerUp();
        OnTap(GetMouseWorldPosition());
    } else if (input.GetPointer()) {
        OnMove(GetMouseWorldPosition());
    } else if (input.GetPointerUp()) {
        OnRelease(GetMouseWorldPosition());
    }
}
