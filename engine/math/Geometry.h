#pragma once
// Rays, planes, axis-aligned boxes and screen rectangles.
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/MathUtil.h"

namespace Engine {

// A half-line from origin along a unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction = Forward();  // unit length: set it through the constructor

    Ray() = default;
    // direction need not be unit length; a zero direction stays zero and the ray hits nothing.
    Ray(const glm::vec3& origin_, const glm::vec3& direction_)
        : origin(origin_), direction(Normalized(direction_)) {}

    // The point `distance` metres along the ray.
    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
    glm::vec3 normal = Up();
    float distance = 0.0f;

    Plane() = default;
    // The plane through point, facing along normal (need not be unit length).
    Plane(const glm::vec3& normal_, const glm::vec3& point)
        : normal(Normalized(normal_)), distance(-glm::dot(normal, point)) {}
    // The plane dot(normal, p) + distance_ == 0 (normal need not be unit length).
    Plane(const glm::vec3& normal_, float distance_) : normal(Normalized(normal_)), distance(distance_) {}

    // Signed distance from the plane: positive on the side the normal faces.
    [[nodiscard]] float GetDistanceToPoint(const glm::vec3& point) const {
        return glm::dot(normal, point) + distance;
    }
    // Whether point lies on the side the normal faces.
    [[nodiscard]] bool GetSide(const glm::vec3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    [[nodiscard]] glm::vec3 ClosestPointOnPlane(const glm::vec3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }

    // Whether the ray meets the plane ahead of its origin. enter is the distance along the ray to the
    // meeting point: negative when the plane lies behind, 0 when the ray runs parallel to it.
    // NOTE: a ray starting on the plane does not count as a hit.
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = glm::dot(ray.direction, normal);
        if (std::fabs(along) < Epsilon) {
            enter = 0.0f;
            return false;
        }
        enter = -GetDistanceToPoint(ray.origin) / along;
        return enter > 0.0f;
    }
};

// An axis-aligned box: center and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    // A box of the given full size around center.
    Bounds(const glm::vec3& center_, const glm::vec3& size) : center(center_), extents(size * 0.5f) {}
    [[nodiscard]] static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return Bounds((min + max) * 0.5f, max - min);
    }

    [[nodiscard]] glm::vec3 Min() const { return center - extents; }
    [[nodiscard]] glm::vec3 Max() const { return center + extents; }
    [[nodiscard]] glm::vec3 Size() const { return extents * 2.0f; }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max) { *this = FromMinMax(min, max); }

    // Whether point is inside or on the surface.
    [[nodiscard]] bool Contains(const glm::vec3& point) const {
        const glm::vec3 min = Min(), max = Max();
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
               point.z >= min.z && point.z <= max.z;
    }
    // Grows the box just enough to hold point.
    void Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }
    // Grows the box just enough to hold other.
    void Encapsulate(const Bounds& other) {
        SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
    }
    // Whether the two boxes overlap or touch.
    [[nodiscard]] bool Intersects(const Bounds& other) const {
        const glm::vec3 min = Min(), max = Max(), otherMin = other.Min(), otherMax = other.Max();
        return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
               min.z <= otherMax.z && max.z >= otherMin.z;
    }
    bool operator==(const Bounds&) const = default;
};

// A screen-space rectangle from its corner (x, y) with width and height.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    [[nodiscard]] static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    [[nodiscard]] constexpr float XMin() const { return x; }
    [[nodiscard]] constexpr float XMax() const { return x + width; }
    [[nodiscard]] constexpr float YMin() const { return y; }
    [[nodiscard]] constexpr float YMax() const { return y + height; }
    [[nodiscard]] constexpr glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] constexpr glm::vec2 Size() const { return {width, height}; }

    // Whether point lies inside: the min edges belong to the rectangle, the max edges do not, so
    // rectangles that tile the screen never both claim a point. A negative size contains nothing.
    [[nodiscard]] constexpr bool Contains(const glm::vec2& point) const {
        return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
