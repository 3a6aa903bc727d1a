/*
 * Simulates a hanging cable as a row of points whose velocity is not stored but read from the gap
 * between _points and _previous. Both arrays are sized together in SetSegmentCount and must stay
 * equal in length. Each late frame tick runs Simulate, which fixes the two ends for the frame and
 * splits its time into calls of Step. Step moves the free points, pins the ends, then shortens
 * overstretched segments.
 */
#include "engine/fx/RopeCable.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

constexpr float MaxStep = 1.0f / 60.0f;
// Up to 20 / 60 s a frame keeps its steps within MaxStep; a longer one stretches them, so 0.5 s
// runs as 20 steps of 0.025 s.
constexpr int MaxStepsPerFrame = 20;
constexpr int DefaultSegments = 16;

}  // namespace

RopeCable::RopeCable() {
    SetSegmentCount(DefaultSegments);
}

void RopeCable::SetSegmentCount(int segments) {
    segments = std::max(segments, 1);
    _points.assign(segments + 1, glm::vec3(0));
    _previous.assign(segments + 1, glm::vec3(0));
    // The constructor also comes through here, before the component is created; OnCreate then
    // places the points.
    if (IsCreated()) ResetPoints();
}

void RopeCable::SetDamping(float damping) {
    _damping = std::clamp(damping, 0.0f, 1.0f);
}

void RopeCable::SetEndPoint(const glm::vec3& point) {
    // GetEndPoint prefers the transform, so a reference left here would hide the fixed point.
    _end.Reset();
    _endPoint = point;
}

glm::vec3 RopeCable::GetEndPoint() const {
    if (const Transform* end = _end.Get()) return end->GetPosition();
    return _endPoint;
}

void RopeCable::ResetPoints() {
    const glm::vec3 start = GetTransform().GetPosition();
    std::fill(_points.begin(), _points.end(), start);
    std::fill(_previous.begin(), _previous.end(), start);
}

void RopeCable::SetCableEnabled(bool enabled) {
    if (enabled) {
        SetEnabled(true);
        _lineVisible = true;
    } else {
        _lineVisible = false;
        SetEnabled(false);
    }
}

float RopeCable::GetCurrentLength() const {
    float length = 0;
    for (std::size_t i = 1; i < _points.size(); ++i) length += glm::distance(_points[i - 1], _points[i]);
    return length;
}

void RopeCable::OnCreate() {
    ResetPoints();
}

void RopeCable::OnLateFrameTick() {
    Simulate(GetScene().GetTime().DeltaTime());
}

void RopeCable::Simulate(float deltaTime) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(deltaTime > 0)) return;
    // Remember the end, so the cable stays put if its end transform goes away.
    _endPoint = GetEndPoint();
    const glm::vec3 start = GetTransform().GetPosition();
    // For example, 0.025 s is 1.5 times MaxStep, which rounds up to 2 steps of 0.0125 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(deltaTime / MaxStep)), 1, MaxStepsPerFrame);
    const float step = deltaTime / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) Step(step, start, _endPoint);
}

void RopeCable::Step(float step, const glm::vec3& start, const glm::vec3& end) {
    const int last = static_cast<int>(_points.size()) - 1;
    const glm::vec3 acceleration = _gravity * (step * step);
    for (int i = 1; i < last; ++i) {
        // This is displacement per step, not per second, which is why gravity is scaled by the
        // step squared.
        const glm::vec3 velocity = (_points[i] - _previous[i]) * _damping;
        _previous[i] = _points[i];
        _points[i] += velocity + acceleration;
    }
    _points[0] = _previous[0] = start;
    _points[last] = _previous[last] = end;
    if (last < 2) return;  // one segment: both of its points are pinned

    const float segment = _cableLength / static_cast<float>(last);
    for (int pass = 0; pass < _iterations; ++pass) {
        for (int i = 0; i < last; ++i) {
            const glm::vec3 delta = _points[i + 1] - _points[i];
            const float distance = glm::length(delta);
            // Slack segments are left alone, so the division below never sees a zero distance.
            if (distance <= segment || distance <= 0) continue;
            // With segment 0.5 and distance 0.8 the excess is 0.3: two free points move 0.15 each,
            // while a free point beside a pinned end takes all 0.3.
            const glm::vec3 correction = delta * ((distance - segment) / distance);
            if (i == 0) {
                _points[1] -= correction;
            } else if (i + 1 == last) {
                _points[i] += correction;
            } else {
                _points[i] += correction * 0.5f;
                _points[i + 1] -= correction * 0.5f;
            }
        }
    }
}

}  // namespace Engine
