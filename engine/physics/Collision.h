#pragma once
// The records that contact notifications and casts hand out. The collider pointers in them are
// valid for the frame they were produced in; keep a Ref<Collider> to hold on longer.
#include <span>

#include <glm/vec3.hpp>

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// A contact that began, as seen by one of the two colliders.
struct Collision {
    // The other collider.
    Collider* collider = nullptr;
    // This side's collider (the one whose object, or whose body's object, is told).
    Collider* thisCollider = nullptr;
    // A point of the contact, in world space.
    glm::vec3 point{0.0f};
    // Unit contact normal in world space, pointing from the other collider towards this one.
    glm::vec3 normal{0.0f};

    // The other collider's body, or nullptr when it has none.
    [[nodiscard]] Rigidbody* GetRigidbody() const;
    // The other collider's object.
    [[nodiscard]] SceneObject& GetSceneObject() const;
};

// One hit of a ray or sphere cast.
struct RaycastHit {
    // Where the ray, or the swept sphere's surface, touched the collider.
    glm::vec3 point{0.0f};
    // Unit surface normal at the hit, facing the cast.
    glm::vec3 normal{0.0f};
    // How far the ray origin, or the sphere's centre, travelled to the hit.
    float distance = 0.0f;
    Collider* collider = nullptr;

    [[nodiscard]] Rigidbody* GetRigidbody() const;
    [[nodiscard]] SceneObject& GetSceneObject() const;
    [[nodiscard]] Transform& GetTransform() const;
};

// Of the first `count` hits (at least the first), the one with the smallest distance; ties
// keep the earlier hit. `hits` must not be empty.
[[nodiscard]] const RaycastHit& GetClosestHit(std::span<const RaycastHit> hits, int count);

}  // namespace Engine
