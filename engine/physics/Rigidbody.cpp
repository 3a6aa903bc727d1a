/*
 * Wraps one btRigidBody, whose origin is the centre of mass, and converts between that pose and
 * the pose of the object. Setters keep the value in a member and hand it to Bullet; a change of
 * mass or kind goes through PhysicsWorld once OnCreate has set _world, and straight to
 * ApplyMassProperties before that. Pose calls use the Bullet body while _inWorld is set and the
 * transform otherwise. Accelerations and kinematic moves are only recorded here, in members that
 * PhysicsWorld can reach as a friend. OnCreate has to run before OnEnable and OnDisable, which use
 * _world unchecked.
 */
#include "engine/physics/Rigidbody.h"

#include <cassert>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::Rigidbody() {
    // The body keeps a raw pointer to this shape. _shape is declared before _body, so it is
    // destroyed after it.
    _shape = std::make_unique<btCompoundShape>(false);
    // Without a motion state Bullet writes the pose nowhere by itself. The inertia is that of a
    // solid unit cube, m(1² + 1²)/12 = m/6, about 0.167 for the default mass of 1.
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, _shape.get(),
                                                  btVector3(1, 1, 1) * (_mass / 6));
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(this);
    _body->setUserIndex(BulletKind::Body);
    // Bullet calls its contact-added callback only for contacts in which an object carries this
    // flag.
    _body->setCollisionFlags(_body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Bodies do not sleep unless allowed (SetSleepAllowed).
    _body->forceActivationState(DISABLE_DEACTIVATION);
    // Acceleration-mode torques must not be bent by gyroscopic terms.
    _body->setFlags(_body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    _body->setDamping(_drag, _angularDrag);
}

// Defined here because the unique_ptr members need the complete Bullet types to delete them.
Rigidbody::~Rigidbody() = default;

void Rigidbody::SetSleepAllowed(bool allowed) {
    if (allowed == _sleepAllowed) return;
    _sleepAllowed = allowed;
    // Forced, because a plain setActivationState does not leave DISABLE_DEACTIVATION. This also
    // wakes a body that is asleep when sleeping is forbidden.
    _body->forceActivationState(allowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    _body->setDeactivationTime(0);
}

bool Rigidbody::IsSleeping() const {
    return _body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnCreate() {
    _world = &GetScene().GetSystem<PhysicsWorld>();
    _id = _world->NextBodyId();
}

void Rigidbody::OnEnable() {
    _world->AddBody(*this);
}
void Rigidbody::OnDisable() {
    _world->RemoveBody(*this);
}

// The mass must be above zero: Bullet takes 0 for a static body, and AddForce divides by _mass.
void Rigidbody::SetMass(float mass) {
    assert(mass > 0.0f && "a body needs a positive mass");
    _mass = mass;
    if (_world) {
        _world->BodyTypeChanged(*this);
    } else {
        ApplyMassProperties();
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (_kinematic == kinematic) return;
    _kinematic = kinematic;
    if (_world) {
        _world->BodyTypeChanged(*this);
    } else {
        ApplyMassProperties();
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplyMassProperties();
}

// Bullet scales the speed by (1 - drag)^dt each step, so with 0.05 a body at 10 m/s has 9.5 m/s
// left after one second. setDamping takes both values, hence the angular one is passed again.
void Rigidbody::SetDrag(float drag) {
    assert(drag >= 0.0f && drag <= 1.0f && "drag is a fraction per second");
    _drag = drag;
    _body->setDamping(_drag, _angularDrag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    assert(angularDrag >= 0.0f && angularDrag <= 1.0f && "angular drag is a fraction per second");
    _angularDrag = angularDrag;
    _body->setDamping(_drag, _angularDrag);
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    _angularFactor = {x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f};
    _body->setAngularFactor(ToBullet(_angularFactor));
    // The factor only filters later changes, so spin the body already has is cut here: freezing x
    // and z turns (2, 3, 4) into (0, 3, 0).
    _body->setAngularVelocity(_body->getAngularVelocity() * ToBullet(_angularFactor));
}

// Brings Bullet's flags, mass, inertia and gravity in line with the members. The order matters:
// setMassProps sets or clears the static flag itself, so writing the older `flags` after it would
// undo that, and setGravity scales by the mass set before it.
void Rigidbody::ApplyMassProperties() {
    const glm::vec3 gravity = _world ? _world->GetGravity() : glm::vec3(0.0f, -9.81f, 0.0f);
    int flags = _body->getCollisionFlags();
    if (_kinematic) {
        _body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        _body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        _body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        // A compound estimates its inertia from its bounding box, so a lone solid is asked
        // directly for the inertia of its own shape.
        if (_solids.size() == 1) {
            _solids.front()->_shape->calculateLocalInertia(_mass, inertia);
        } else if (_solids.size() > 1) {
            _shape->calculateLocalInertia(_mass, inertia);
        }
        // A body without solid colliders turns like a unit cube.
        for (int i = 0; i < 3; ++i) {
            // Written as a negation so that NaN is replaced as well as zero. Each axis is judged
            // alone; a mass of 3 gives 0.5.
            if (!(inertia[i] > 0)) inertia[i] = _mass / 6;
        }
        _body->setMassProps(_mass, inertia);
    }
    // setMassProps stores only the local inertia; this derives the world-space one from the
    // current orientation.
    _body->updateInertiaTensor();
    if (_useGravity) {
        _body->setFlags(_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(ToBullet(_kinematic ? glm::vec3(0.0f) : gravity));
    } else {
        // Without this flag the Bullet world would put its own gravity on a dynamic body when it
        // is added.
        _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        _body->setGravity(btVector3(0, 0, 0));
    }
}

void Rigidbody::PlaceAt(const glm::vec3& position, const glm::quat& rotation) {
    // The offset turns with the object: at (1, 0, 0), turned 90° about z, a centre of mass of (0,
    // 2, 0) lands at (-1, 0, 0). GetPosition subtracts the same offset.
    btTransform pose(ToBullet(rotation), ToBullet(position + rotation * _centerOfMass));
    _body->setCenterOfMassTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between this pose and the
    // current one, so setting both keeps a teleport from counting as motion.
    _body->setInterpolationWorldTransform(pose);
}

glm::vec3 Rigidbody::GetPosition() const {
    if (!_inWorld) return GetTransform().GetPosition();
    const btTransform& pose = _body->getCenterOfMassTransform();
    return FromBullet(pose.getOrigin()) - FromBullet(pose.getRotation()) * _centerOfMass;
}

glm::quat Rigidbody::GetRotation() const {
    if (!_inWorld) return GetTransform().GetRotation();
    return FromBullet(_body->getCenterOfMassTransform().getRotation());
}

void Rigidbody::SetPosition(const glm::vec3& position) {
    Transform& transform = GetTransform();
    if (_inWorld) {
        PlaceAt(position, GetRotation());
        _world->BodyTeleported(*this);
    }
    transform.SetPosition(position);
    // Read back from the transform, not copied from the argument, so that this move is not later
    // taken for one made through the transform.
    _syncedPosition = transform.GetPosition();
    _syncedRotation = transform.GetRotation();
    // A pending MovePosition would otherwise still pull the body away from here. A pending
    // rotation stays.
    _hasMovePosition = false;
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
    Transform& transform = GetTransform();
    const glm::quat unit = glm::normalize(rotation);
    if (_inWorld) {
        // Turns about the object's origin, so an off-centre centre of mass swings round to a new
        // place.
        PlaceAt(GetPosition(), unit);
        _world->BodyTeleported(*this);
    }
    transform.SetRotation(unit);
    _syncedPosition = transform.GetPosition();
    _syncedRotation = transform.GetRotation();
    _hasMoveRotation = false;
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!_kinematic || !_inWorld) {
        SetPosition(position);
        return;
    }
    // Only the target is kept; a second call before it is used replaces the first.
    _movePosition = position;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!_kinematic || !_inWorld) {
        SetRotation(rotation);
        return;
    }
    _moveRotation = glm::normalize(rotation);
    _hasMoveRotation = true;
}

glm::vec3 Rigidbody::GetVelocity() const {
    return FromBullet(_body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (_kinematic) return;
    _body->setLinearVelocity(ToBullet(velocity));
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
    return FromBullet(_body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (_kinematic) return;
    _body->setAngularVelocity(ToBullet(angularVelocity * _angularFactor));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_kinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _body->applyCentralForce(ToBullet(force));
            break;
        case ForceMode::Acceleration:
            _pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            // Shows in GetVelocity at once: 10 newton-seconds on a mass of 2 add 5 m/s.
            _body->setLinearVelocity(_body->getLinearVelocity() + ToBullet(force / _mass));
            break;
        case ForceMode::VelocityChange:
            _body->setLinearVelocity(_body->getLinearVelocity() + ToBullet(force));
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (_kinematic) return;
    switch (mode) {
        case ForceMode::Force:
            _body->applyTorque(ToBullet(torque));
            break;
        case ForceMode::Acceleration:
            _pendingAngularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            _body->applyTorqueImpulse(ToBullet(torque));
            break;
        case ForceMode::VelocityChange:
            // setAngularVelocity does not apply the angular factor, so frozen axes are masked
            // here; applyTorqueImpulse applies it itself.
            _body->setAngularVelocity(_body->getAngularVelocity() + ToBullet(torque * _angularFactor));
            break;
    }
}

glm::vec3 Rigidbody::GetWorldCenterOfMass() const {
    if (_inWorld) return FromBullet(_body->getCenterOfMassPosition());
    const Transform& transform = GetTransform();
    return transform.GetPosition() + transform.GetRotation() * _centerOfMass;
}

}  // namespace Engine
