/*
 * Turns a fill method, origin, direction and amount into triangles that cover the shown part of a
 * rectangle. Horizontal and vertical fills are one smaller rectangle. The radial ones differ only
 * in pivot, start angle and full sweep, and share AppendSweep, which fans out from the pivot and
 * finds the rim with BoundaryPoint. Angles are in degrees, counter-clockwise from +x with y up.
 */
#include "engine/render/backend/FillGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

// Two counter-clockwise triangles that share the diagonal from (x0, y0) to (x1, y1).
void AppendRect(float x0, float y0, float x1, float y1, std::vector<glm::vec2>& corners) {
    corners.insert(corners.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// Where the ray from `centre` (inside or on the rectangle) at `degrees` leaves the rectangle.
glm::vec2 BoundaryPoint(const Rect& rect, glm::vec2 centre, float degrees) {
    const glm::vec2 direction{std::cos(degrees * Deg2Rad), std::sin(degrees * Deg2Rad)};
    constexpr float tiny = 1e-6f;
    // Only the sides the ray heads towards are tested, and the nearest one wins. In a 4 x 2
    // rectangle at the origin, a ray from its centre (2, 1) at 45 degrees meets the right side
    // after 2.83 and the top after 1.41, so it leaves at (3, 2). The direction has length 1, so at
    // least one test applies and the distance ends up finite.
    float distance = Infinity;
    if (direction.x > tiny) distance = std::min(distance, (rect.XMax() - centre.x) / direction.x);
    if (direction.x < -tiny) distance = std::min(distance, (rect.XMin() - centre.x) / direction.x);
    if (direction.y > tiny) distance = std::min(distance, (rect.YMax() - centre.y) / direction.y);
    if (direction.y < -tiny) distance = std::min(distance, (rect.YMin() - centre.y) / direction.y);
    return centre + direction * std::max(distance, 0.0f);
}

// A fan about `centre` from `start` degrees through `sweep` degrees (negative: clockwise), cut by
// the rectangle. The rectangle's corners inside the sweep become fan vertices, so the cut is exact.
void AppendSweep(const Rect& rect, glm::vec2 centre, float start, float sweep,
                 std::vector<glm::vec2>& corners) {
    if (std::fabs(sweep) < 1e-4f) return;
    const float sign = sweep < 0 ? -1.0f : 1.0f;
    const float extent = std::fabs(sweep);
    // Room for the start, the four corners and the end.
    std::array<float, 6> steps{};  // distances along the sweep, in degrees
    int count = 0;
    steps[count++] = 0.0f;
    const glm::vec2 rectCorners[4] = {{rect.XMin(), rect.YMin()},
                                      {rect.XMax(), rect.YMin()},
                                      {rect.XMax(), rect.YMax()},
                                      {rect.XMin(), rect.YMax()}};
    for (const glm::vec2& corner : rectCorners) {
        const glm::vec2 offset = corner - centre;
        // A corner that is the pivot itself, as in Radial90, has no angle.
        if (glm::dot(offset, offset) < 1e-10f) continue;
        const float angle = std::atan2(offset.y, offset.x) * Rad2Deg;
        // Measures the corner's angle from the start in the direction of travel, brought into
        // 0..360. For a square turning clockwise about its bottom-left corner from 90, the
        // top-right corner at 45 gives (45 - 90) * -1 = 45.
        float along = std::fmod((angle - start) * sign, 360.0f);
        if (along < 0) along += 360.0f;
        // Corners at either end of the sweep are left out, since they would only add sliver
        // triangles.
        if (along > 1e-3f && along < extent - 1e-3f) steps[count++] = along;
    }
    steps[count++] = extent;
    // Insertion sort of at most six values (std::sort trips a false bounds warning here).
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && steps[j - 1] > steps[j]; --j) std::swap(steps[j - 1], steps[j]);
    }
    // With the corners among the steps, both rim points of a triangle lie on the same side of the
    // rectangle, so its straight edge follows the border. A full turn about a square's centre from
    // 270 gives five triangles.
    for (int i = 0; i + 1 < count; ++i) {
        const glm::vec2 a = BoundaryPoint(rect, centre, start + sign * steps[i]);
        const glm::vec2 b = BoundaryPoint(rect, centre, start + sign * steps[i + 1]);
        corners.insert(corners.end(), {centre, a, b});
    }
}

}  // namespace

void AppendFillTriangles(const Rect& rect, Image::FillMethod method, int origin, bool clockwise, float amount,
                         std::vector<glm::vec2>& corners) {
    amount = Clamp01(amount);
    if (amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    const float x0 = rect.XMin(), x1 = rect.XMax(), y0 = rect.YMin(), y1 = rect.YMax();
    // Wraps any origin into 0..3, negatives included: -1 becomes 3 and 6 becomes 2. The linear
    // methods then look only at whether it is odd.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        case Image::FillMethod::Horizontal:
            if (origin % 2 == 0) {
                AppendRect(x0, y0, x0 + rect.width * amount, y1, corners);
            } else {
                AppendRect(x1 - rect.width * amount, y0, x1, y1, corners);
            }
            return;
        case Image::FillMethod::Vertical:
            if (origin % 2 == 0) {
                AppendRect(x0, y0, x1, y0 + rect.height * amount, corners);
            } else {
                AppendRect(x0, y1 - rect.height * amount, x1, y1, corners);
            }
            return;
        case Image::FillMethod::Radial90: {
            // The corner, and the lower end of the quarter turn that lies inside the rectangle.
            const glm::vec2 centres[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
            const float lower[4] = {0.0f, 270.0f, 180.0f, 90.0f};
            const float sweep = 90.0f * amount;
            // Clockwise fills start at the upper end and sweep down. At the top-right corner the
            // quarter spans 180 to 270, so a clockwise half fill runs from 270 to 225.
            const float start = clockwise ? lower[origin] + 90.0f : lower[origin];
            AppendSweep(rect, centres[origin], start, clockwise ? -sweep : sweep, corners);
            return;
        }
        case Image::FillMethod::Radial180: {
            const glm::vec2 centre = rect.Center();
            const glm::vec2 centres[4] = {{centre.x, y0}, {x0, centre.y}, {centre.x, y1}, {x1, centre.y}};
            const float lower[4] = {0.0f, 270.0f, 180.0f, 90.0f};
            const float sweep = 180.0f * amount;
            const float start = clockwise ? lower[origin] + 180.0f : lower[origin];
            AppendSweep(rect, centres[origin], start, clockwise ? -sweep : sweep, corners);
            return;
        }
        case Image::FillMethod::Radial360: {
            // The pivot is inside the rectangle, so a sweep can go either way from the same start
            // angle.
            const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};
            const float sweep = 360.0f * amount;
            AppendSweep(rect, rect.Center(), starts[origin], clockwise ? -sweep : sweep, corners);
            return;
        }
    }
}

}  // namespace Engine
