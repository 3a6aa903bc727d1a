#pragma once
// Colliders: the shapes physics sees. A collider takes part while it is enabled and its object
// is active. It belongs to the nearest Rigidbody on its object or an ancestor and moves with
// it; without one it is static and follows its transform (moved by tweens, re-parented) at the
// next physics step. Its layer and tag are its scene object's.
//
// A trigger collider does not push: it reports the colliders it overlaps (with or without
// bodies) through OnTriggerEnter / Stay / Exit. Solid colliders report OnCollisionEnter when
// they start touching, provided at least one of the two belongs to a dynamic body.
// Notifications go to the enabled components of the collider's object and of its body's object.
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class btCollisionObject;
class btCollisionShape;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    [[nodiscard]] glm::vec3 GetCenter() const { return _center; }
    void SetCenter(const glm::vec3& center);
    // Surface friction (0 = ice); a contact uses the average of both colliders'.
    [[nodiscard]] float GetFriction() const { return _friction; }
    void SetFriction(float friction);
    // Restitution (0 = no bounce, 1 = full bounce); a contact uses the average of both colliders'.
    [[nodiscard]] float GetBounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The body it moves with, or nullptr for a static collider.
    [[nodiscard]] Rigidbody* GetAttachedRigidbody() const { return _attachedBody; }
    [[nodiscard]] int GetLayer() const { return GetSceneObject().GetLayer(); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return GetSceneObject().CompareTag(tag); }
    // True while it takes part in physics (enabled, its object active).
    [[nodiscard]] bool IsInWorld() const { return _inWorld; }
    // Creation order in its scene; notifications and ties are ordered by it.
    [[nodiscard]] std::uint32_t GetId() const { return _id; }

protected:
    Collider();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape for the object's world scale, in metres.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    // Resizes `shape` in place when the kind allows it; false asks for a new shape.
    virtual bool ResizeShape(btCollisionShape& shape, const glm::vec3& scale) const { return false; }
    // Volume of the shape at that scale, for the body's centre of mass.
    [[nodiscard]] virtual float Volume(const glm::vec3& scale) const = 0;
    // A size changed: the world rebuilds or resizes the shape now.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _object;  // used when it is not part of a body's shape
    Rigidbody* _attachedBody = nullptr;
    glm::vec3 _center{0.0f};
    float _friction = 0.6f;
    float _bounciness = 0.0f;
    std::uint32_t _id = 0;
    bool _trigger = false;
    bool _inWorld = false;
    bool _standalone = false;    // _object is in the Bullet world
    bool _awaitingBody = false;  // waits for the body created right after it (see AddCollider)
    // Pose and scale the Bullet side was last given: world pose when standalone, pose in the
    // body's frame when part of a body.
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _syncedScale{1.0f};
};

// A box of `size` metres (before the object's scale) around the centre.
class BoxCollider : public Collider {
public:
    [[nodiscard]] glm::vec3 GetSize() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    [[nodiscard]] float Volume(const glm::vec3& scale) const override;

private:
    glm::vec3 _size{1.0f};
};

// A sphere; its radius may change while running (a radius of 0 touches only what contains
// its centre). The largest axis of the object's scale scales it.
class SphereCollider : public Collider {
public:
    [[nodiscard]] float GetRadius() const { return _radius; }
    void SetRadius(float radius);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    bool ResizeShape(btCollisionShape& shape, const glm::vec3& scale) const override;
    [[nodiscard]] float Volume(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
};

// A capsule along one local axis: `height` is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    [[nodiscard]] float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    [[nodiscard]] float GetHeight() const { return _height; }
    void SetHeight(float height);
    [[nodiscard]] Axis GetDirection() const { return _direction; }
    void SetDirection(Axis direction);

protected:
    [[nodiscard]] std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    [[nodiscard]] float Volume(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _direction = Axis::Y;
};

}  // namespace Engine
