#pragma once
// A camera orbiting a focus at a fixed distance, steered by the "Vertical" (pitch) and
// "Horizontal" (yaw) input axes. The focus point lags the focus inside focusRadius and drifts back
// to it (focusCentering). alignDelay seconds after the last manual turn, a moving focus swings the
// yaw round behind its movement, slowly when nearly aligned or nearly opposite. Runs in the late
// frame tick, after everything has moved; times are unscaled.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class OrbitCamera : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<Engine::Transform> focus;
    float distance = 5;
    float focusRadius = 1;
    // Share of the gap to the focus closed per second (0..1).
    float focusCentering = 0.5f;
    // x pitch, y yaw, degrees.
    glm::vec2 orbitAngles{45, 0};
    // Degrees per second.
    float rotationSpeed = 90;
    float minVerticalAngle = -30;
    float maxVerticalAngle = 60;
    float alignDelay = 5;
    float alignSmoothRange = 45;

    // The heading in degrees (0..360) of a unit 2D direction: 0 along +y, 90 along +x.
    [[nodiscard]] static float GetAngle(glm::vec2 direction);

    [[nodiscard]] glm::vec3 FocusPoint() const { return focusPoint; }

protected:
    void OnCreate() override;
    void OnLateFrameTick() override;

private:
    void UpdateFocusPoint();
    bool ManualRotation();
    bool AutomaticRotation();
    void ConstrainAngles();

    glm::vec3 focusPoint{0, 0, 0};
    glm::vec3 previousFocusPoint{0, 0, 0};
    float lastManualRotationTime = 0;
};
