#pragma once
// Small operations on vectors that read better than spelling out the components. "Set" replaces the
// named components and keeps the others, "Add" adds to them; each returns the changed copy. A missing
// (std::nullopt) argument leaves its component alone, and a missing clamp bound does not clamp.
//
//   SetXZ({5, 6, 7}, 1, 2)               == {1, 6, 2}
//   Clamp(v, std::nullopt, 3.0f)         lowers x above 3, keeps y and z
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace OsprelGames::Tools::Extensions {

using OptionalFloat = std::optional<float>;

namespace Detail {
// Raises the value to a given minimum, then lowers it to a given maximum.
[[nodiscard]] constexpr float ClampComponent(float value, OptionalFloat min, OptionalFloat max) {
    if (min && value < *min) value = *min;
    if (max && value > *max) value = *max;
    return value;
}
[[nodiscard]] constexpr float SetComponent(float value, OptionalFloat to) {
    return to ? *to : value;
}
[[nodiscard]] constexpr float AddComponent(float value, OptionalFloat add) {
    return add ? value + *add : value;
}
}  // namespace Detail

// ---- 3D vectors ----

// The vector with z, y or x zeroed.
[[nodiscard]] constexpr glm::vec3 GetXY(const glm::vec3& v) {
    return {v.x, v.y, 0};
}
[[nodiscard]] constexpr glm::vec3 GetXZ(const glm::vec3& v) {
    return {v.x, 0, v.z};
}
[[nodiscard]] constexpr glm::vec3 GetYZ(const glm::vec3& v) {
    return {0, v.y, v.z};
}
// The ground-plane part (x, z) as a 2D vector.
[[nodiscard]] constexpr glm::vec2 xzVector2(const glm::vec3& v) {
    return {v.x, v.z};
}

[[nodiscard]] constexpr glm::vec3 Set(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat y = {},
                                      OptionalFloat z = {}) {
    return {Detail::SetComponent(v.x, x), Detail::SetComponent(v.y, y), Detail::SetComponent(v.z, z)};
}
[[nodiscard]] constexpr glm::vec3 SetX(const glm::vec3& v, float x) {
    return Set(v, x);
}
[[nodiscard]] constexpr glm::vec3 SetY(const glm::vec3& v, float y) {
    return Set(v, {}, y);
}
[[nodiscard]] constexpr glm::vec3 SetZ(const glm::vec3& v, float z) {
    return Set(v, {}, {}, z);
}
[[nodiscard]] constexpr glm::vec3 SetXY(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat y = {}) {
    return Set(v, x, y);
}
[[nodiscard]] constexpr glm::vec3 SetXZ(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat z = {}) {
    return Set(v, x, {}, z);
}
[[nodiscard]] constexpr glm::vec3 SetYZ(const glm::vec3& v, OptionalFloat y = {}, OptionalFloat z = {}) {
    return Set(v, {}, y, z);
}

[[nodiscard]] constexpr glm::vec3 Add(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat y = {},
                                      OptionalFloat z = {}) {
    return {Detail::AddComponent(v.x, x), Detail::AddComponent(v.y, y), Detail::AddComponent(v.z, z)};
}
[[nodiscard]] constexpr glm::vec3 AddX(const glm::vec3& v, float x) {
    return Add(v, x);
}
[[nodiscard]] constexpr glm::vec3 AddY(const glm::vec3& v, float y) {
    return Add(v, {}, y);
}
[[nodiscard]] constexpr glm::vec3 AddZ(const glm::vec3& v, float z) {
    return Add(v, {}, {}, z);
}
[[nodiscard]] constexpr glm::vec3 AddXY(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat y = {}) {
    return Add(v, x, y);
}
[[nodiscard]] constexpr glm::vec3 AddXZ(const glm::vec3& v, OptionalFloat x = {}, OptionalFloat z = {}) {
    return Add(v, x, {}, z);
}
[[nodiscard]] constexpr glm::vec3 AddYZ(const glm::vec3& v, OptionalFloat y = {}, OptionalFloat z = {}) {
    return Add(v, {}, y, z);
}

[[nodiscard]] constexpr glm::vec3 Clamp(const glm::vec3& v, OptionalFloat minX = {}, OptionalFloat maxX = {},
                                        OptionalFloat minY = {}, OptionalFloat maxY = {},
                                        OptionalFloat minZ = {}, OptionalFloat maxZ = {}) {
    return {Detail::ClampComponent(v.x, minX, maxX), Detail::ClampComponent(v.y, minY, maxY),
            Detail::ClampComponent(v.z, minZ, maxZ)};
}
[[nodiscard]] constexpr glm::vec3 ClampX(const glm::vec3& v, float min, float max) {
    return Clamp(v, min, max);
}
[[nodiscard]] constexpr glm::vec3 ClampY(const glm::vec3& v, float min, float max) {
    return Clamp(v, {}, {}, min, max);
}
[[nodiscard]] constexpr glm::vec3 ClampZ(const glm::vec3& v, float min, float max) {
    return Clamp(v, {}, {}, {}, {}, min, max);
}

// ---- 2D vectors ----

[[nodiscard]] constexpr glm::vec2 Set(const glm::vec2& v, OptionalFloat x = {}, OptionalFloat y = {}) {
    return {Detail::SetComponent(v.x, x), Detail::SetComponent(v.y, y)};
}
[[nodiscard]] constexpr glm::vec2 Add(const glm::vec2& v, OptionalFloat x = {}, OptionalFloat y = {}) {
    return {Detail::AddComponent(v.x, x), Detail::AddComponent(v.y, y)};
}
[[nodiscard]] constexpr glm::vec2 Clamp(const glm::vec2& v, OptionalFloat minX = {}, OptionalFloat maxX = {},
                                        OptionalFloat minY = {}, OptionalFloat maxY = {}) {
    return {Detail::ClampComponent(v.x, minX, maxX), Detail::ClampComponent(v.y, minY, maxY)};
}
[[nodiscard]] constexpr glm::vec2 ClampX(const glm::vec2& v, float min, float max) {
    return Clamp(v, min, max);
}
[[nodiscard]] constexpr glm::vec2 ClampY(const glm::vec2& v, float min, float max) {
    return Clamp(v, {}, {}, min, max);
}

}  // namespace OsprelGames::Tools::Extensions
