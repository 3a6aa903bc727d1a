#include "engine/render/backend/SkyCover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace Engine {

namespace {

// Past this depth (in normalised device coordinates) a box's depth may round to the sky's (a 24-bit
// depth buffer keeps about 80 steps below it).
constexpr float FarthestDepth = 0.99999f;

float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of points[0..count), counter-clockwise into hull (room for count + 1); its size.
int Hull(glm::vec2* points, int count, glm::vec2* hull) {
    std::sort(points, points + count,
              [](const glm::vec2& a, const glm::vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    if (count < 3) {
        std::copy(points, points + count, hull);
        return count;
    }
    int size = 0;
    for (int i = 0; i < count; ++i) {
        while (size >= 2 && Cross(hull[size - 2], hull[size - 1], points[i]) <= 0.0f) --size;
        hull[size++] = points[i];
    }
    for (int i = count - 2, lower = size + 1; i >= 0; --i) {
        while (size >= lower && Cross(hull[size - 2], hull[size - 1], points[i]) <= 0.0f) --size;
        hull[size++] = points[i];
    }
    return size - 1;  // the last point repeats the first
}

// Whether a convex polygon (counter-clockwise) reaches into the rectangle low..high: no edge of
// either separates them.
bool Overlaps(const glm::vec2* polygon, int size, const glm::vec2& low, const glm::vec2& high) {
    glm::vec2 polygonLow = polygon[0], polygonHigh = polygon[0];
    for (int i = 1; i < size; ++i) {
        polygonLow = glm::min(polygonLow, polygon[i]);
        polygonHigh = glm::max(polygonHigh, polygon[i]);
    }
    if (polygonHigh.x < low.x || polygonLow.x > high.x || polygonHigh.y < low.y || polygonLow.y > high.y)
        return false;
    if (size < 3) return true;  // a sliver: leave the box out rather than reason about it
    const glm::vec2 corners[4] = {low, {high.x, low.y}, high, {low.x, high.y}};
    for (int i = 0; i < size; ++i) {
        const glm::vec2& from = polygon[i];
        const glm::vec2& to = polygon[(i + 1) % size];
        bool allOutside = true;
        for (const glm::vec2& corner : corners) allOutside = allOutside && Cross(from, to, corner) < 0.0f;
        if (allOutside) return false;
    }
    return true;
}

}  // namespace

SkyCover::SkyCover() {
    _rects.reserve((MaxBoxes + 1) * 64);
    _open.reserve(MaxBoxes + 1);
    _nextOpen.reserve(MaxBoxes + 1);
    _covered.reserve(MaxBoxes);
}

void SkyCover::Begin(const glm::mat4& viewProjection, int width, int height) {
    _viewProjection = viewProjection;
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _boxCount = 0;
    _stale = true;
}

void SkyCover::AddBox(const glm::mat4& model) {
    // A mirrored box shows its far side (its winding flips under culling): not worth the reasoning.
    if (!(glm::determinant(glm::mat3(model)) > 0.0f)) return;
    const glm::mat4 toClip = _viewProjection * model;
    glm::vec4 corners[8];
    float nearSide[8], farSide[8];  // >= 0: on the visible side of that plane
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
        corners[i] = toClip * local;
        nearSide[i] = corners[i].z + corners[i].w;
        farSide[i] = FarthestDepth * corners[i].w - corners[i].z;
    }
    // The part between the planes: its corners, and where the box's edges cross a plane.
    glm::vec4 kept[8 + 24];
    int count = 0;
    // Where the near plane cuts the box: rays through that section enter the box before the near
    // plane and leave through a back face, so nothing is drawn there (the view from inside a box).
    glm::vec2 cap[12];
    int capCount = 0;
    for (int i = 0; i < 8; ++i) {
        if (nearSide[i] >= 0.0f && farSide[i] >= 0.0f) kept[count++] = corners[i];
    }
    for (int a = 0; a < 8; ++a) {
        for (int axis = 1; axis < 8; axis <<= 1) {
            const int b = a | axis;
            if (b == a) continue;
            for (const float* side : {nearSide, farSide}) {
                if ((side[a] < 0.0f) == (side[b] < 0.0f)) continue;
                const float t = side[a] / (side[a] - side[b]);
                const glm::vec4 point = corners[a] + (corners[b] - corners[a]) * t;
                // On this plane by construction; it counts when the other plane keeps it too.
                const float* other = side == nearSide ? farSide : nearSide;
                if (other[a] + (other[b] - other[a]) * t < 0.0f) continue;
                kept[count++] = point;
                if (side == nearSide) {
                    if (!(point.w > 0.0f)) return;
                    cap[capCount++] = ToPixels(point);
                }
            }
        }
    }
    if (count < 3) return;
    // A section reaching the screen leaves a hole in the box's outline; one off screen does not.
    if (capCount > 0) {
        glm::vec2 capHull[12 + 1];
        const int capSize = Hull(cap, capCount, capHull);
        const glm::vec2 screenLow(-Margin),
            screenHigh(static_cast<float>(_width) + Margin, static_cast<float>(_height) + Margin);
        if (Overlaps(capHull, capSize, screenLow, screenHigh)) return;
    }

    glm::vec2 points[8 + 24];
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (int i = 0; i < count; ++i) {
        if (!(kept[i].w > 0.0f)) return;  // only a perspective's near plane keeps w positive; be safe
        points[i] = ToPixels(kept[i]);
        low = glm::min(low, points[i]);
        high = glm::max(high, points[i]);
    }
    // Too small to hold a band's first and last row, or a pixel.
    if (high.y - low.y < static_cast<float>(BandHeight - 1) + 2.0f * Margin ||
        high.x - low.x < 1.0f + 2.0f * Margin)
        return;
    const float area = (high.x - low.x) * (high.y - low.y);

    glm::vec2 hull[8 + 24 + 1];
    const int size = Hull(points, count, hull);
    if (size < 3 || size > MaxEdges) return;

    int slot = _boxCount;
    if (_boxCount == MaxBoxes) {
        slot = static_cast<int>(
            std::min_element(_boxes.begin(), _boxes.end(),
                             [](const Outline& a, const Outline& b) { return a.area < b.area; }) -
            _boxes.begin());
        if (_boxes[static_cast<size_t>(slot)].area >= area) return;
    } else {
        ++_boxCount;
    }
    Outline& outline = _boxes[static_cast<size_t>(slot)];
    outline.edges = 0;
    outline.area = area;
    for (int i = 0; i < size; ++i) {
        const glm::vec2 from = hull[i], to = hull[(i + 1) % size];
        const glm::vec2 inward(from.y - to.y, to.x - from.x);
        const float length = glm::length(inward);
        if (!(length > 0.0f)) continue;
        const glm::vec2 normal = inward / length;
        outline.normal[static_cast<size_t>(outline.edges)] = normal;
        outline.offset[static_cast<size_t>(outline.edges)] = glm::dot(normal, from) + Margin;
        ++outline.edges;
    }
    _stale = true;
}

glm::vec2 SkyCover::ToPixels(const glm::vec4& clip) const {
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * glm::vec2(static_cast<float>(_width), static_cast<float>(_height));
}

bool SkyCover::Span(const Outline& outline, float y, float& from, float& to) {
    from = -std::numeric_limits<float>::max();
    to = std::numeric_limits<float>::max();
    for (int i = 0; i < outline.edges; ++i) {
        const glm::vec2 normal = outline.normal[static_cast<size_t>(i)];
        const float needed = outline.offset[static_cast<size_t>(i)] - normal.y * y;  // normal.x * x >= needed
        if (std::abs(normal.x) < 1e-6f) {
            if (needed > 0.0f) return false;
            continue;
        }
        const float bound = needed / normal.x;
        if (normal.x > 0.0f) {
            from = std::max(from, bound);
        } else {
            to = std::min(to, bound);
        }
    }
    return from <= to;
}

const std::vector<SkyCover::Rect>& SkyCover::Uncovered() {
    if (!_stale) return _rects;
    _stale = false;
    _rects.clear();
    _open.clear();  // the rectangles that reach the current band's bottom
    for (int y0 = 0; y0 < _height; y0 += BandHeight) {
        const int y1 = std::min(_height, y0 + BandHeight);
        const float first = static_cast<float>(y0) + 0.5f, last = static_cast<float>(y1) - 0.5f;
        _covered.clear();
        for (int i = 0; i < _boxCount; ++i) {
            float a0, b0, a1, b1;
            const Outline& outline = _boxes[static_cast<size_t>(i)];
            if (!Span(outline, first, a0, b0) || !Span(outline, last, a1, b1)) continue;
            // Pixels whose centres (x + 0.5) lie in both spans.
            const float a = std::max(a0, a1), b = std::min(b0, b1);
            const float from = std::max(std::ceil(a - 0.5f), 0.0f);
            const float to = std::min(std::floor(b - 0.5f) + 1.0f, static_cast<float>(_width));
            if (from < to) _covered.emplace_back(from, to);
        }
        std::sort(_covered.begin(), _covered.end(),
                  [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });

        _nextOpen.clear();
        auto add = [&](int x0, int x1) {
            if (x0 >= x1) return;
            // A rectangle of the band below with the same columns grows into this band.
            for (Rect& below : _open) {
                if (below.x0 == x0 && below.x1 == x1 && below.y1 == y0) {
                    below.y1 = y1;
                    _nextOpen.push_back(below);
                    return;
                }
            }
            _nextOpen.push_back({x0, y0, x1, y1});
        };
        int x = 0;
        for (const glm::vec2& range : _covered) {
            const int from = static_cast<int>(range.x), to = static_cast<int>(range.y);
            if (from > x) add(x, from);
            x = std::max(x, to);
        }
        add(x, _width);
        for (const Rect& below : _open) {
            if (below.y1 == y0) _rects.push_back(below);  // not carried on: it ends here
        }
        std::swap(_open, _nextOpen);
    }
    _rects.insert(_rects.end(), _open.begin(), _open.end());
    return _rects;
}

}  // namespace Engine
