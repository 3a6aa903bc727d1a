#pragma once
// PhysicsWorld: the scene's physics, on Bullet. On every physics tick, after the components'
// physics ticks, tweens and routines, it
//   1. syncs transforms to Bullet (static colliders that moved, bodies moved through their
//      transform, kinematic targets, shape changes; moved triggers are re-boxed last, just
//      before the step),
//   2. steps Bullet once by exactly the fixed step,
//   3. writes body poses back to their transforms,
//   4. delivers notifications, ordered by collider id (creation order): every trigger exit,
//      then every trigger enter, then every trigger stay (also on the tick of the enter), then
//      every collision enter; each only to components whose class overrides that handler.
// A collider that is disabled or whose object is deactivated leaves its triggers at the next
// notification pass; one that is destroyed while touching reports nothing. Enters and stays
// are skipped for a collider switched off during the pass (its exit comes next tick, or never
// when its enter was skipped too).
//
// Casts see the poses of the last step plus what changed through the physics API since (body
// teleports, colliders enabled or resized); call SyncTransforms() first to see transforms
// moved since. Casts ignore triggers unless asked.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Memory.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"

class btCollisionObject;
class btCollisionShape;

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;

enum class QueryTriggers { Ignore, Collide };

class PhysicsWorld : public SceneSystem {
public:
    // Seconds a body allowed to sleep must rest before it sleeps.
    static constexpr float SleepAfter = 0.5f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    [[nodiscard]] int PhysicsOrder() const override { return SystemOrder::PhysicsWorld; }
    void PhysicsTick() override;

    // Room for `bodies` more bodies and `colliders` more colliders than the world holds now, in its
    // lists and in Bullet's step arrays, so that a burst of them (a crash's fragments) finds it made.
    void Reserve(int bodies, int colliders);

    [[nodiscard]] glm::vec3 GetGravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);

    // Stop (or resume) contacts and trigger reports between two colliders.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // The layer collision matrix: colliders on layers a and b meet unless ignored. All meet at first.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int a, int b) const;
    // Trigger reports between colliders on layers a and b (one of them a trigger), for pairs that
    // nobody listens to (a wall sensor and the ground): none when ignored. Unlike
    // IgnoreLayerCollision, Bullet keeps such a pair of colliders without bodies as it was first
    // met (tested once, then left alone), so every other pair keeps its place in Bullet's lists
    // and the same contacts are solved in the same order.
    void IgnoreLayerTriggers(int a, int b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerTriggers(int a, int b) const;

    // Closest hit of a ray from origin along direction (need not be unit length) within maxDistance
    // against colliders on the layers of layerMask.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = Infinity, std::uint32_t layerMask = Layers::DefaultRaycastMask,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Closest hit on the segment from start to end (a ray along it, as long as it); none for a
    // segment of zero length.
    bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                  std::uint32_t layerMask = Layers::DefaultRaycastMask,
                  QueryTriggers triggers = QueryTriggers::Ignore);
    // Closest hit of a sphere of `radius` swept from origin along direction. Colliders that
    // already overlap the sphere at the origin are not hit.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = Infinity, std::uint32_t layerMask = Layers::DefaultRaycastMask,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit (at most results.size()), nearest first (ties by collider id); returns the count.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                   float maxDistance = Infinity, std::uint32_t layerMask = Layers::DefaultRaycastMask,
                   QueryTriggers triggers = QueryTriggers::Ignore);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                      std::span<RaycastHit> results, float maxDistance = Infinity,
                      std::uint32_t layerMask = Layers::DefaultRaycastMask,
                      QueryTriggers triggers = QueryTriggers::Ignore);

    // Brings Bullet up to date with moved transforms now (the step does this itself).
    void SyncTransforms();

    // Number of physics steps taken.
    [[nodiscard]] std::int64_t GetStepCount() const { return _stepCount; }
    // Seconds Bullet's own work took in the last tick: its step, and the broadphase update of the
    // triggers the sync moved, which its step would do itself for active objects (the rest of a
    // tick is the sync with the scene and the notifications), for the benchmarks and profiling.
    [[nodiscard]] double LastBulletStepSeconds() const { return _lastBulletStepSeconds; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Bullet;
    struct Contact {
        std::uint64_t key;    // first id << 32 | second id
        std::uint32_t order;  // gathering order, to pick one point per pair deterministically
        Collider* first;      // the lower id
        Collider* second;
        glm::vec3 point;
        glm::vec3 normal;  // towards first
        bool fresh;        // not touching at the previous step
        bool skipped;      // its enter was not delivered
    };

    // Registration, called by the components.
    std::uint32_t NextColliderId() { return ++_lastColliderId; }
    std::uint32_t NextBodyId() { return ++_lastBodyId; }
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ForgetCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ColliderShapeChanged(Collider& collider);
    void ColliderPoseChanged(Collider& collider);
    void ColliderTriggerChanged(Collider& collider);
    void BodyTypeChanged(Rigidbody& body);
    void BodyTeleported(Rigidbody& body);

    // Attachment of colliders to bodies and their Bullet objects.
    [[nodiscard]] Rigidbody* FindOwningBody(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void Detach(Collider& collider);
    // Whether a Rigidbody that will own the collider is about to be created (same batch).
    [[nodiscard]] bool BodyOnItsWay(const Collider& collider) const;
    void StopAwaiting(Collider& collider);
    // Colliders still waiting once their batch is over go in as they are.
    void ResolveAwaiting();
    void RebuildBody(Rigidbody& body);
    void AddStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    // rebox: update its broadphase box now (else the caller puts it on _reboxBeforeStep).
    void PlaceStandalone(Collider& collider, const glm::vec3& position, const glm::quat& rotation,
                         bool rebox = true);
    // The broadphase boxes of the triggers moved by the tick's sync, in the order they moved.
    void ReboxMovedTriggers();
    // Gives the collider a shape for `scale`; returns the shape it replaced, which Bullet may
    // still point at until the caller has swapped it out.
    std::unique_ptr<btCollisionShape> Reshape(Collider& collider, const glm::vec3& scale, bool force);
    void CleanPairs(btCollisionObject& object);

    // Step phases.
    void SyncBodies();
    void SyncColliders(bool stepFollows);
    // One collider whose chain changed; true when its body needs a rebuild.
    bool SyncCollider(Collider& collider, bool stepFollows);
    // What the sync's change check reads, one per collider in _colliders' order, so that
    // passing over a quiet collider touches neither it nor its objects.
    struct ChainCheck {
        static constexpr int Kept = 6;
        Collider* collider = nullptr;
        std::uint64_t since = 0;  // the transform clock when its pose was last compared with Bullet's
        // The stamps of its transform and those above it, the topmost first, kept while the
        // scene's structure stays the same (none kept: too deep, walk the objects).
        const Transform::Stamps* chain[Kept] = {};
        int length = 0;
        // The checks from here that share this one's topmost transform end at runEnd; at the
        // first of them, the least `since` among them (a quiet top passes them all over).
        std::uint32_t runEnd = 0;
        std::uint64_t runSince = 0;
    };
    static void KeepChain(ChainCheck& check);
    void KeepRuns();
    // Transform::ChangedSince(check.since) on the collider's transform, from the kept chain:
    // a group whose subtree stamp is quiet is passed over at once.
    [[nodiscard]] static bool ChainChangedSince(const ChainCheck& check);
    void ApplyPendingAccelerations(float step);
    void WriteBack();
    void GatherContacts();
    void Deliver();
    template <class Call>
    void Notify(Collider& self, std::uint8_t handler, Call call);

    // Filtering (the Bullet callbacks ask these).
    [[nodiscard]] bool ShouldMeet(const Collider& a, const Collider& b) const;
    [[nodiscard]] bool ObjectsMayMeet(const btCollisionObject& a, const btCollisionObject& b) const;
    [[nodiscard]] bool ObjectsMeet(const btCollisionObject& a, const btCollisionObject& b) const;
    // A trigger pair on layers whose trigger reports are off.
    [[nodiscard]] bool ReportsIgnored(const Collider& a, const Collider& b) const;
    // A pair Bullet need not test again: two colliders without bodies whose reports are off.
    [[nodiscard]] bool LeftAlone(const btCollisionObject& a, const btCollisionObject& b) const;
    // The collider a Bullet object (and, for a body's compound shape, child index) stands for.
    [[nodiscard]] static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    // Shared by the casts: a ray when radius < 0; fills `closest` or the nearest of `all`.
    int Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
             std::uint32_t layerMask, QueryTriggers triggers, RaycastHit* closest, std::span<RaycastHit> all);

    std::unique_ptr<Bullet> _bullet;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> _colliders;                 // in the world, by id
    std::vector<ChainCheck> _checks;                   // beside _colliders
    std::uint64_t _checksVersion = ~std::uint64_t{0};  // the scene structure the chains were kept for
    bool _runsKept = false;
    std::vector<Rigidbody*> _bodies;  // in the world, by id
    // Nodes on the engine's free lists: a body per fragment comes and goes.
    std::unordered_map<const SceneObject*, Rigidbody*, std::hash<const SceneObject*>,
                       std::equal_to<const SceneObject*>,
                       PoolAllocator<std::pair<const SceneObject* const, Rigidbody*>>>
        _bodyByObject;
    std::uint32_t _layerMasks[Layers::Count];
    std::uint32_t _triggerMasks[Layers::Count];  // the layers each layer's trigger pairs report
    // On the free lists: a throw at a rival adds a pair and its end takes it out again.
    std::unordered_set<std::uint64_t, std::hash<std::uint64_t>, std::equal_to<std::uint64_t>,
                       PoolAllocator<std::uint64_t>>
        _ignoredPairs;
    std::vector<Contact> _triggers, _previousTriggers, _collisions, _previousCollisions;
    std::vector<Collider*> _scratchColliders;
    std::vector<Collider*> _awaitingBody;     // colliders whose body is being created
    std::vector<Collider*> _reboxBeforeStep;  // moved triggers whose box Bullet has not seen yet
    bool _rebuildPending = false;             // a body lost a solid while going away
    std::uint32_t _lastColliderId = 0;
    std::uint32_t _lastBodyId = 0;
    std::int64_t _stepCount = 0;
    double _lastBulletStepSeconds = 0;
    bool _delivering = false;
};

}  // namespace Engine
