#pragma once
// Rigidbody: makes its object (and the colliders on it and its descendants) a physics body.
// A dynamic body is moved by the simulation; after each physics step its pose is written to
// the transform. A kinematic body is moved by its transform (or MovePosition / MoveRotation)
// and pushes dynamic bodies without being pushed. Bodies never sleep.
//
// Moving the transform of a dynamic body teleports it at the next physics step, so tweens of
// the transform or of the body both work. The centre of mass is the volume-weighted centre of
// its solid colliders; velocities are those of the centre of mass; angular values are radians.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/Component.h"
#include "engine/core/Memory.h"

class btRigidBody;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;

// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,           // newtons (newton-metres), applied over the next step
    Acceleration,    // m/s² (rad/s²) over the next step, whatever the mass or inertia
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s (rad/s), at once, whatever the mass or inertia
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    [[nodiscard]] float GetMass() const { return _mass; }
    void SetMass(float mass);
    [[nodiscard]] bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    [[nodiscard]] bool UsesGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    // Fraction of the linear / angular speed lost per second (0..1).
    [[nodiscard]] float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    [[nodiscard]] float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    // Off by default: a sleeping body would miss static colliders moved into it. A body that only
    // meets things that never move into it (debris on the ground) may sleep once it rests
    // (PhysicsWorld::SleepAfter seconds below Bullet's resting speeds), until something hits it.
    [[nodiscard]] bool IsSleepAllowed() const { return _sleepAllowed; }
    void SetSleepAllowed(bool allowed);
    [[nodiscard]] bool IsSleeping() const;

    // Stops turning about the chosen world axes: contacts, torques and angular velocities set from
    // code all leave those components at zero (an upright character frozen in x and z only turns
    // about y). Turning the transform still turns the body.
    void SetFreezeRotation(bool x, bool y, bool z);
    [[nodiscard]] glm::bvec3 GetFreezeRotation() const { return glm::equal(_angularFactor, glm::vec3(0.0f)); }

    // Pose of the body's object in world space (the transform's until the body is in a world).
    [[nodiscard]] glm::vec3 GetPosition() const;
    [[nodiscard]] glm::quat GetRotation() const;
    // Teleport: the body and its transform are there at once, velocities are kept.
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    // Kinematic bodies travel there during the next step (so they push what is in the way);
    // dynamic bodies teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    [[nodiscard]] glm::vec3 GetVelocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // World-space angular velocity, radians per second.
    [[nodiscard]] glm::vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    // Impulse and VelocityChange show in GetVelocity at once; Force and Acceleration are
    // applied by the next step. Ignored by kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Centre of mass in world space.
    [[nodiscard]] glm::vec3 GetWorldCenterOfMass() const;
    // True while it takes part in physics (enabled, its object active).
    [[nodiscard]] bool IsInWorld() const { return _inWorld; }
    // Creation order in its scene.
    [[nodiscard]] std::uint32_t GetId() const { return _id; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // Bullet pose of the centre of mass for an object pose.
    void PlaceAt(const glm::vec3& position, const glm::quat& rotation);
    void ApplyMassProperties();

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btCompoundShape> _shape;
    std::unique_ptr<btRigidBody> _body;
    // On the engine's free lists: fragments come and go all race long.
    PoolVector<Collider*> _solids;    // colliders in the body's shape, by id
    PoolVector<Collider*> _attached;  // every collider attached (triggers too), by id
    glm::vec3 _centerOfMass{0.0f};    // in the object's frame
    glm::vec3 _pendingAcceleration{0.0f};
    glm::vec3 _pendingAngularAcceleration{0.0f};
    glm::vec3 _angularFactor{1.0f};  // 0 on a frozen axis
    glm::vec3 _movePosition{0.0f};
    glm::quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The transform pose after the last write-back, to notice moves made through the transform.
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t _syncedAt = 0;  // the transform clock when its pose was last compared with Bullet's
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    std::uint32_t _id = 0;
    bool _kinematic = false;
    bool _sleepAllowed = false;
    bool _useGravity = true;
    bool _inWorld = false;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    bool _rebuild = false;  // a solid collider moved or was resized on its object
};

}  // namespace Engine
