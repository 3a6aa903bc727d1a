#pragma once
// Internal to engine/physics: conversions between GLM and Bullet, and what a Bullet object's
// user index says it belongs to.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

namespace BulletKind {
inline constexpr int Collider = 1;  // user pointer is a Collider
inline constexpr int Body = 2;      // user pointer is a Rigidbody
}  // namespace BulletKind

inline btVector3 ToBullet(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 FromBullet(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline glm::quat FromBullet(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                     static_cast<float>(q.z()));
}

}  // namespace Engine
