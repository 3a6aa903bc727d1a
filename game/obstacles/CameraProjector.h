#pragma once
// The camera that HUD pickups fly in front of, and the conversion from a screen position to a
// point in that camera's local space.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "framework/tools/Singleton.h"
#include "game/Common.h"

class CameraProjector : public Singleton<CameraProjector> {
public:
    // Editor fields, set by the scene wiring
    // The camera to project with.
    Ref<Engine::Camera> camera;

    [[nodiscard]] Transform& CameraTransform() const;
    // The point `distance` metres in front of the camera under a screen position (pixels),
    // in the camera transform's local coordinates.
    [[nodiscard]] glm::vec3 ConvertMousePositionToCameraSpace(glm::vec2 mousePositionInScreenSpace,
                                                              float distance) const;
};
