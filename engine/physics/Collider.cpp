/*
 * Holds the settings of box, sphere and capsule colliders and turns them into Bullet shapes on
 * request. The base class forwards component events and changed settings to the scene's
 * PhysicsWorld, which it looks up on creation; setters tell the world only while the collider is
 * in it. Each shape class supplies its geometry and volume for a given scale, with sizes kept
 * above a small minimum so that Bullet never gets an empty shape. The contact and hit records at
 * the end reach bodies and objects through their collider pointer.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
// Bullet's narrow phase degenerates on empty shapes; this is far below anything a game resolves.
constexpr float MinimumExtent = 1e-4f;

// Absolute values, so a mirroring (negative) scale still gives a positive size.
float MaxAbs(const glm::vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
}  // namespace

Collider::Collider() = default;
// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete to delete them.
Collider::~Collider() = default;

// Has to run before the other hooks, which use _world without a null check.
void Collider::OnCreate() {
    _world = &GetScene().GetSystem<PhysicsWorld>();
    _id = _world->NextColliderId();
}

void Collider::OnEnable() {
    _world->AddCollider(*this);
}
void Collider::OnDisable() {
    _world->RemoveCollider(*this);
}
void Collider::OnDestroy() {
    _world->ForgetCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (_trigger == trigger) return;
    _trigger = trigger;
    // The new flag is already stored, so the world reads the current value from the collider it is
    // given.
    if (_inWorld) _world->ColliderTriggerChanged(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    // The centre is an offset and not part of the shape's geometry, so a pose update is enough and
    // the shape is kept.
    if (_inWorld) _world->ColliderPoseChanged(*this);
}

void Collider::SetFriction(float friction) {
    assert(friction >= 0.0f && "friction cannot be negative");
    _friction = friction;
}

void Collider::SetBounciness(float bounciness) {
    assert(bounciness >= 0.0f && "bounciness cannot be negative");
    _bounciness = bounciness;
}

// Call it after storing the new size, because CreateShape and ResizeShape read the fields.
void Collider::ShapeChanged() {
    if (_inWorld) {
        _world->ColliderShapeChanged(*this);
    } else {
        _shape.reset();  // made again, at the right size, when it joins a world
    }
}

// ---- Box ----

void BoxCollider::SetSize(const glm::vec3& size) {
    assert(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f && "a box size cannot be negative");
    _size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    // Bullet boxes take half extents. Size (2, 2, 2) at scale (1, -3, 0) gives (1, 3, 0), and the
    // flat side is then raised to 0.0001.
    const glm::vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(MinimumExtent));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

float BoxCollider::Volume(const glm::vec3& scale) const {
    // No minimum is applied here, so a box flat along one axis has zero volume although its shape
    // keeps a sliver of thickness.
    const glm::vec3 size = glm::abs(_size * scale);
    return size.x * size.y * size.z;
}

// ---- Sphere ----

void SphereCollider::SetRadius(float radius) {
    assert(radius >= 0.0f && "a sphere radius cannot be negative");
    // An unchanged radius skips the shape update, which keeps setting it every frame cheap.
    if (_radius == radius) return;
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(std::max(_radius * MaxAbs(scale), MinimumExtent));
}

bool SphereCollider::ResizeShape(btCollisionShape& shape, const glm::vec3& scale) const {
    // The cast holds because CreateShape of this class makes nothing but btSphereShape. The radius
    // formula must match the one there, or a resized sphere would differ from a newly made one.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(_radius * MaxAbs(scale), MinimumExtent));
    return true;
}

float SphereCollider::Volume(const glm::vec3& scale) const {
    const float r = _radius * MaxAbs(scale);
    return 4.0f / 3.0f * Pi * r * r * r;
}

// ---- Capsule ----

namespace {
// Radius and full height of a capsule after the object's scale.
void ScaledCapsule(float radius, float height, CapsuleCollider::Axis direction, const glm::vec3& scale,
                   float& scaledRadius, float& scaledHeight) {
    // Axis values double as vector indices (X = 0, Y = 1, Z = 2), so renumbering the enum would
    // break the lookups below.
    const int axis = static_cast<int>(direction);
    const glm::vec3 s = glm::abs(scale);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) across = std::max(across, s[i]);
    }
    scaledRadius = std::max(radius * across, MinimumExtent);
    // The height never drops below the two caps. Radius 0.5 and height 2 along Y at scale (3, 1,
    // 1) give radius 1.5 and height max(2, 3) = 3, which is a plain sphere.
    scaledHeight = std::max(height * s[axis], 2.0f * scaledRadius);
}
}  // namespace

void CapsuleCollider::SetRadius(float radius) {
    assert(radius >= 0.0f && "a capsule radius cannot be negative");
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    assert(height >= 0.0f && "a capsule height cannot be negative");
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    _direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    float radius, height;
    ScaledCapsule(_radius, _height, _direction, scale, radius, height);
    // Bullet's capsule height is the cylinder between the caps.
    const float cylinder = height - 2.0f * radius;
    switch (_direction) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        case Axis::Y:
            break;
    }
    // Y is Bullet's default capsule axis; returning after the switch also gives every path a
    // value.
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

float CapsuleCollider::Volume(const glm::vec3& scale) const {
    float radius, height;
    ScaledCapsule(_radius, _height, _direction, scale, radius, height);
    // A cylinder plus two half-sphere caps. ScaledCapsule keeps the height at two radii or more,
    // so the cylinder part is zero at the least.
    return Pi * radius * radius * (height - 2.0f * radius) + 4.0f / 3.0f * Pi * radius * radius * radius;
}

// ---- Records ----

Rigidbody* Collision::GetRigidbody() const {
    // Null when the other collider is static. The collider pointer itself must be set, as none of
    // these accessors check it.
    return collider->GetAttachedRigidbody();
}
SceneObject& Collision::GetSceneObject() const {
    return collider->GetSceneObject();
}

Rigidbody* RaycastHit::GetRigidbody() const {
    return collider->GetAttachedRigidbody();
}
SceneObject& RaycastHit::GetSceneObject() const {
    return collider->GetSceneObject();
}
Transform& RaycastHit::GetTransform() const {
    return collider->GetTransform();
}

const RaycastHit& GetClosestHit(std::span<const RaycastHit> hits, int count) {
    assert(!hits.empty() && "GetClosestHit needs at least one hit");
    // A count of 0 still looks at the first hit, and a count larger than the span is cut to its
    // size, so indexing stays in range.
    const int n = std::clamp(count, 1, static_cast<int>(hits.size()));
    int best = 0;
    for (int i = 1; i < n; ++i) {
        if (hits[i].distance < hits[best].distance) best = i;
    }
    // The reference points into the caller's storage and is valid only as long as that is.
    return hits[best];
}

}  // namespace Engine
