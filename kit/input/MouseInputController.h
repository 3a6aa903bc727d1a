#pragma once
// The pointer (left mouse button or first touch) as an input controller. Each frame tick while the
// input is enabled it raises at most one event: a tap on the frame the pointer went down, a move
// while it is held, a release on the frame it went up. Positions are in camera space: the world
// point 20 m in front of the main camera under the pointer, in the camera's local axes, as
// (local x, 0, local y), so a drag across the screen moves along x and a drag up it along z.
// A press and release so quick that one frame sees both raise the tap on that frame and the release
// on the next, so a control never misses the end of a touch.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "kit/input/AbstractInputController.h"

class MouseInputController : public AbstractInputController {
public:
    // Depth of the plane the pointer is read on, metres in front of the camera.
    static constexpr float PlaneDistance = 20.0f;

    // Switches the input off.
    void Reset() override;

    // The camera-space position under a screen position (pixels, origin bottom left); zero without a
    // camera.
    [[nodiscard]] glm::vec3 ConvertMousePositionToCameraSpace(glm::vec2 screenPosition) const;
    // The same for the pointer's position this frame.
    [[nodiscard]] glm::vec3 GetMouseWorldPosition() const;
    // Raises the release event at the pointer's position whatever the button does (when enabled).
    void ForcedRelease();

    // The main camera, taken on creation.
    Engine::Ref<Engine::Camera> _camera;

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    bool _releaseDue = false;
};
