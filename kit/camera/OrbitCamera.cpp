/*
 * Each late tick moves the focus point, lets input or else the automatic alignment change
 * orbitAngles, and then places the camera behind the focus point along its look direction.
 * UpdateFocusPoint has to run first: AutomaticRotation derives its heading from the difference
 * between previousFocusPoint and focusPoint. ManualRotation stamps lastManualRotationTime, which
 * holds the alignment back for alignDelay seconds.
 */
#include "kit/camera/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"

namespace {

// Axis readings this small are no input.
constexpr float AxisThreshold = 0.001f;
// Focus movements shorter than this (squared, metres) do not realign the camera.
constexpr float SmallestSquaredMovement = 0.000001f;
// A focus point this close to the focus has arrived.
constexpr float CenteredDistance = 0.01f;

}  // namespace

// The arc cosine of y covers only 0..180, so the sign of x picks the side: (1, 0) gives 90, while
// (-1, 0) gives 360 - 90 = 270. The clamp keeps a y rounded just past 1 from yielding NaN.
float OrbitCamera::GetAngle(glm::vec2 direction) {
    const float angle = std::acos(Engine::Clamp(direction.y, -1.0f, 1.0f)) * Engine::Rad2Deg;
    return direction.x < 0 ? 360 - angle : angle;
}

void OrbitCamera::OnCreate() {
    // Starting on the target spares the first tick a jump from the origin.
    if (const Engine::Transform* target = focus.Get()) focusPoint = target->GetPosition();
    GetTransform().SetLocalRotation(Engine::Euler(orbitAngles.x, orbitAngles.y, 0));
}

void OrbitCamera::OnLateFrameTick() {
    UpdateFocusPoint();
    glm::quat lookRotation;
    // The short circuit lets manual input win: in a tick with input the alignment is not evaluated
    // at all.
    if (ManualRotation() || AutomaticRotation()) {
        ConstrainAngles();
        lookRotation = Engine::Euler(orbitAngles.x, orbitAngles.y, 0);
    } else {
        lookRotation = GetTransform().GetLocalRotation();
    }
    const glm::vec3 lookDirection = lookRotation * Engine::Forward();
    GetTransform().SetPosition(focusPoint - lookDirection * distance);
    GetTransform().SetLocalRotation(lookRotation);
}

void OrbitCamera::UpdateFocusPoint() {
    // Stored before the early return, so that without a target the movement reads zero and the
    // alignment stays idle.
    previousFocusPoint = focusPoint;
    const Engine::Transform* target = focus.Get();
    if (!target) return;
    const glm::vec3 targetPoint = target->GetPosition();
    if (focusRadius <= 0) {
        focusPoint = targetPoint;
        return;
    }
    const float gap = glm::distance(targetPoint, focusPoint);
    float t = 1;
    if (gap > CenteredDistance && focusCentering > 0) {
        // t is the share of the gap that remains. With focusCentering 0.5 half of it is left after
        // one second, whatever the frame rate.
        t = std::pow(1 - focusCentering, GetScene().GetTime().DeltaTime());
    }
    // Caps the remaining gap at focusRadius: with radius 1 and gap 4, t is at most 0.25, which
    // leaves the focus point 1 from the target.
    if (gap > focusRadius) t = std::min(t, focusRadius / gap);
    focusPoint = targetPoint + (focusPoint - targetPoint) * Engine::Clamp01(t);
}

bool OrbitCamera::ManualRotation() {
    const Engine::Input& input = GetScene().GetInput();
    const glm::vec2 turn{input.GetAxis(Engine::Input::VerticalAxis),
                         input.GetAxis(Engine::Input::HorizontalAxis)};
    if (std::fabs(turn.x) <= AxisThreshold && std::fabs(turn.y) <= AxisThreshold) return false;
    const Engine::Time& time = GetScene().GetTime();
    orbitAngles += rotationSpeed * time.UnscaledDeltaTime() * turn;
    lastManualRotationTime = static_cast<float>(time.UnscaledTime());
    return true;
}

bool OrbitCamera::AutomaticRotation() {
    const Engine::Time& time = GetScene().GetTime();
    if (static_cast<float>(time.UnscaledTime()) - lastManualRotationTime < alignDelay) return false;
    // Only ground movement counts; world z takes the place of y, so heading 0 points along +z.
    const glm::vec2 movement{focusPoint.x - previousFocusPoint.x, focusPoint.z - previousFocusPoint.z};
    const float squaredMovement = glm::dot(movement, movement);
    if (squaredMovement < SmallestSquaredMovement) return false;

    const float heading = GetAngle(movement / std::sqrt(squaredMovement));
    const float delta = std::fabs(Engine::DeltaAngle(orbitAngles.y, heading));
    // The squared movement limits the step for small moves: 0.1 m in a 0.02 s frame gives 90 *
    // 0.01 = 0.9 degrees instead of 1.8.
    float step = rotationSpeed * std::min(time.UnscaledDeltaTime(), squaredMovement);
    // Ease in when nearly aligned, and when nearly opposite (the focus coming towards the camera).
    if (delta < alignSmoothRange) {
        // With a range of 45, a delta of 9 scales the step to a fifth; a delta of 171 does the
        // same in the other branch.
        step *= delta / alignSmoothRange;
    } else if (180 - delta < alignSmoothRange) {
        step *= (180 - delta) / alignSmoothRange;
    }
    orbitAngles.y = Engine::MoveTowardsAngle(orbitAngles.y, heading, step);
    return true;
}

// A single correction by 360 brings the yaw back into range as long as it overshoots by less than
// a full turn: 361 becomes 1, -2 becomes 358.
void OrbitCamera::ConstrainAngles() {
    orbitAngles.x = Engine::Clamp(orbitAngles.x, minVerticalAngle, maxVerticalAngle);
    if (orbitAngles.y < 0) {
        orbitAngles.y += 360;
    } else if (orbitAngles.y >= 360) {
        orbitAngles.y -= 360;
    }
}
