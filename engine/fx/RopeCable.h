#pragma once
// RopeCable: a verlet cable from its own transform (the start) to an end point, which is a
// transform when one is set (the cable keeps its last position once that transform is gone) or
// a fixed world point. The renderer draws GetPoints() as a line (over its outline, when it has
// one) while IsLineVisible().
//
// Simulated in the late frame tick (after physics, tweens and constraints have placed both ends,
// so the drawn line meets them), by the scaled frame time cut into equal steps of at most
// 1/60 s. Each step moves the free points by their momentum and gravity, then pulls every
// segment that is longer than cableLength / segmentCount back to that length, `iterations`
// times, with both ends pinned. Segments may be shorter (a rope, not a rod), so a cable longer
// than the span sags and a collapsed one unfolds. Nothing is allocated after set-up.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace Engine {

class Transform;

class RopeCable final : public Component {
public:
    RopeCable();

    // Length of the whole cable in metres (negative counts as 0).
    [[nodiscard]] float GetCableLength() const { return _cableLength; }
    void SetCableLength(float metres) { _cableLength = metres > 0 ? metres : 0; }
    // Number of segments (at least 1); changing it resets the points.
    [[nodiscard]] int GetSegmentCount() const { return static_cast<int>(_points.size()) - 1; }
    void SetSegmentCount(int segments);
    // Constraint passes per step (at least 1): more makes the cable stiffer.
    [[nodiscard]] int GetIterations() const { return _iterations; }
    void SetIterations(int iterations) { _iterations = iterations < 1 ? 1 : iterations; }
    // World acceleration of the free points.
    [[nodiscard]] glm::vec3 GetGravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity) { _gravity = gravity; }
    // Share of a point's velocity kept per step (0..1); below 1 the cable settles.
    [[nodiscard]] float GetDamping() const { return _damping; }
    void SetDamping(float damping);

    // The end follows `end` (a null Ref: the end stays where it is).
    void SetEnd(Ref<Transform> end) { _end = end; }
    [[nodiscard]] const Ref<Transform>& GetEnd() const { return _end; }
    // A fixed world end point; clears any end transform.
    void SetEndPoint(const glm::vec3& point);
    // Where the end is now.
    [[nodiscard]] glm::vec3 GetEndPoint() const;

    // Every point's current and previous position becomes the start: the cable restarts
    // collapsed and without momentum.
    void ResetPoints();
    // On: enables the simulation, then shows the line. Off: hides the line, then disables the
    // simulation.
    void SetCableEnabled(bool enabled);
    [[nodiscard]] bool IsLineVisible() const { return _lineVisible; }
    void SetLineVisible(bool visible) { _lineVisible = visible; }

    // The cable's points in world space, start first, end last.
    [[nodiscard]] std::span<const glm::vec3> GetPoints() const { return _points; }
    // Sum of the segment lengths now.
    [[nodiscard]] float GetCurrentLength() const;

    // Line looks for the renderer.
    [[nodiscard]] float GetWidth() const { return _width; }
    void SetWidth(float width) { _width = width; }
    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // A border drawn under the line: a ribbon of outlineWidth metres (wider than the line to show)
    // in outlineColor, so the line reads on light and dark ground alike. 0: none.
    [[nodiscard]] float GetOutlineWidth() const { return _outlineWidth; }
    [[nodiscard]] Color GetOutlineColor() const { return _outlineColor; }
    void SetOutline(const Color& color, float width) {
        _outlineColor = color;
        _outlineWidth = width > 0 ? width : 0;
    }

    // Runs the simulation for `deltaTime` seconds (the late frame tick does this).
    void Simulate(float deltaTime);

    // After the transform constraints, which place the end before the cable reads it.
    [[nodiscard]] int ExecutionOrder() const override { return 1100; }

protected:
    void OnCreate() override;
    void OnLateFrameTick() override;

private:
    void Step(float step, const glm::vec3& start, const glm::vec3& end);

    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _previous;
    Ref<Transform> _end;
    glm::vec3 _endPoint{0, 0, 0};
    float _cableLength = 5;
    int _iterations = 20;
    glm::vec3 _gravity{0, -9.81f, 0};
    float _damping = 0.98f;
    bool _lineVisible = true;
    float _width = 0.03f;
    Color _color{0.9f, 0.85f, 0.7f, 1};
    float _outlineWidth = 0;
    Color _outlineColor{0, 0, 0, 1};
};

}  // namespace Engine
