/*
 * Runs a scene's physics on Bullet: it mirrors colliders and bodies into Bullet objects, steps
 * them, writes poses back to the transforms and tells components what touched. Solid colliders
 * under a body merge into that body's shape, while triggers and bodiless colliders become separate
 * objects. A tick syncs transforms in, steps, writes back, gathers contacts and delivers them, in
 * that order. User pointers on objects and shapes lead from Bullet back to the engine's
 * components, and filtering, casts and contacts all rely on them. Lists sorted by id and cached
 * transform stamps keep the order repeatable and the sync cheap.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {

// Solid colliders this close count as touching, so a body resting on the ground does not
// flicker in and out of contact.
constexpr float ContactOffset = 0.01f;
// Casts longer than this lose too much precision in single-precision Bullet.
constexpr float LongestCast = 10000.0f;
// Cast raises smaller radii to this, so a sphere cast of radius 0 still sweeps a real, very thin
// sphere.
constexpr float SmallestCastRadius = 1e-4f;
// Contact points a resting box keeps (a face on the ground), for the room made ahead of a burst.
constexpr int ContactsPerBody = 4;

// The lower id goes in the upper half, so both orders give one key: ids 7 and 3 give (3 << 32) | 7
// either way. Sorting by key therefore sorts by lower id, then by higher id.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Works because Reshape stores the collider in the user pointer of its shape. A null shape gives
// null.
Collider* ColliderOfShape(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// RebuildBody also compares against this exactly, to tell whether a lone solid is unrotated within
// its body.
const glm::quat IdentityRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Pose of the collider's shape in the frame of `top` (an ancestor or its own object), composed
// from local poses so it stays exactly the same while nothing between them moves.
void PoseBelow(const Collider& collider, const SceneObject& top, glm::vec3& position, glm::quat& rotation) {
    // Starts at the collider's centre in its own object's frame, and each pass lifts the pose into
    // the parent's frame. A centre of (1,0,0) on an unrotated object with local scale 2 and local
    // position (0,3,0) becomes (2,3,0).
    position = collider.GetCenter();
    rotation = IdentityRotation;
    // Ends only on reaching `top`, so `top` must be on the collider's parent chain. FindOwningBody
    // climbs the same chain, which makes the owner's object a valid choice.
    for (const SceneObject* node = &collider.GetSceneObject(); node != &top; node = node->GetParent()) {
        const Transform& t = node->GetTransform();
        position = t.GetLocalPosition() + t.GetLocalRotation() * (t.GetLocalScale() * position);
        rotation = t.GetLocalRotation() * rotation;
    }
    // Bullet bodies carry no scale, so the scale of `top` is worked into the position. Its own
    // position and rotation stay out, since they are the pose of the body itself.
    position = top.GetTransform().GetLossyScale() * position;
}

}  // namespace

// ---- Bullet plumbing ----

struct PhysicsWorld::Bullet {
    // Bullet asks this when two boxes begin to overlap and does not ask again while they do. The
    // answer therefore rests only on things whose change re-adds the object: its body, its trigger
    // flag and its kinematic state. Layers and ignored pairs can change at any time and are left
    // to NearCallback.
    struct Filter : btOverlapFilterCallback {
        PhysicsWorld* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            return owner->ObjectsMayMeet(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                         *static_cast<const btCollisionObject*>(b->m_clientObject));
        }
    };

    // NearCallback is a plain function pointer with no context of its own, so the dispatcher
    // carries the world for it.
    struct Dispatcher : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* configuration, PhysicsWorld* world)
            : btCollisionDispatcher(configuration), owner(world) {
            setNearCallback(&NearCallback);
        }
        PhysicsWorld* owner;
    };

    // Runs for every broadphase pair on every step, so ignore pairs and the layer matrix take
    // effect on pairs already touching; a pair that stops meeting loses its contacts.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        // The downcast holds because this callback is installed only by the Dispatcher
        // constructor.
        auto& self = static_cast<Dispatcher&>(dispatcher);
        const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!self.owner->ObjectsMeet(a, b)) {
            if (pair.m_algorithm) {
                // The algorithm lives in memory handed out by the dispatcher, so it is destroyed
                // by hand before that memory is given back. Clearing the pointer makes Bullet
                // create a new algorithm if the pair may meet again later.
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        // Keeps what its first test made (its contact manifold, in its place among the others).
        if (pair.m_algorithm && self.owner->LeftAlone(a, b)) return;
        // Bullet's default creates the algorithm on the first test and refreshes the contacts on
        // later ones.
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    // Children of a body's compound shape are filtered one by one.
    static bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
        // A shape without a collider, or a collider without a world, gives no ground for refusing,
        // so the pair passes.
        const Collider* first = ColliderOfShape(a);
        const Collider* second = ColliderOfShape(b);
        if (!first || !second || !first->_world) return true;
        return first->_world->ShouldMeet(*first, *second);
    }

    // Friction and bounciness per collider, averaged.
    static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) {
        // Bullet calls this for objects flagged with CF_CUSTOM_MATERIAL_CALLBACK. For a compound
        // the wrapper holds the child shape, so each collider of a body brings its own material.
        // Frictions 0.4 and 0.8 give 0.6, where Bullet's default would multiply them.
        const Collider* first = ColliderOfShape(a->getCollisionShape());
        const Collider* second = ColliderOfShape(b->getCollisionShape());
        if (first && second) {
            point.m_combinedFriction = (first->GetFriction() + second->GetFriction()) * 0.5f;
            point.m_combinedRestitution = (first->GetBounciness() + second->GetBounciness()) * 0.5f;
        }
        return true;
    }

    explicit Bullet(PhysicsWorld& owner)
        : dispatcher(&configuration, &owner), world(&dispatcher, &broadphase, &solver, &configuration) {
        // Must be set before the first object is added, since the filter goes through `owner` for
        // each new pair.
        filter.owner = &owner;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders are re-boxed when they move; everything else is active.
        world.setForceUpdateAllAabbs(false);
        // These are globals of Bullet, shared by all worlds in the process. The callbacks keep no
        // world of their own and find what they need through the shapes' user pointers.
        gContactAddedCallback = &ContactAdded;
        gCompoundChildShapePairCallback = &ChildShapesMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
        // Only bodies allowed to sleep ever do (the others never deactivate).
        gDeactivationTime = SleepAfter;
    }

    // Bullet's default pools (4096 contact manifolds and pair algorithms, ~4.5 MB) are ten times what a
    // race touches (about 180 manifolds and 300 pairs with every fragment out); past the pools Bullet
    // takes memory from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    // The solver's per-step arrays keep their storage from step to step; room is made ahead for a
    // step busier than any before.
    struct Solver : btSequentialImpulseConstraintSolver {
        // Reserving changes capacity and not size, so the solver still sees its arrays as it left
        // them.
        void Reserve(int bodies, int contacts) {
            m_tmpSolverBodyPool.reserve(bodies);
            m_tmpSolverContactConstraintPool.reserve(contacts);
            m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
            m_orderTmpConstraintPool.reserve(contacts);
            m_orderFrictionConstraintPool.reserve(contacts);
        }
    };

    // Bullet grows its pair cache only by doubling when a pair finds it full, in whatever step that
    // is; here room can be made ahead too. The hash table is sized to the pair array's capacity (a
    // power of two, its mask), as Bullet's own growth leaves it. Pairs keep their order in the
    // array, so the steps that follow run as they would have.
    struct PairCache : btHashedOverlappingPairCache {
        // Makes room for `pairs` pairs in total, not in addition. From a capacity of 128, asking
        // for 300 goes through 256 to 512; a request that already fits changes nothing.
        void Reserve(int pairs) {
            btBroadphasePairArray& array = getOverlappingPairArray();
            if (pairs <= array.capacity()) return;
            // Doubling needs a non-zero power of two to start from, which Bullet's cache has from
            // its construction.
            int capacity = array.capacity();
            while (capacity < pairs) capacity *= 2;
            array.reserve(capacity);
            m_hashTable.resize(capacity);
            m_next.resize(capacity);
            // A new capacity means a new mask, which moves pairs to other buckets, so the old
            // heads and links are all wiped and the chains are built afresh below.
            for (int i = 0; i < capacity; ++i) m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
            // With a power of two, capacity - 1 sets all the lower bits: 512 gives 511, which
            // keeps a hash within 0..511.
            const auto mask = static_cast<unsigned>(capacity - 1);
            for (int i = 0; i < array.size(); ++i) {
                const btBroadphasePair& pair = array[i];
                // The hash is not symmetric, so the ids go in as the pair stores them.
                const auto hash = static_cast<int>(Hash(static_cast<unsigned>(pair.m_pProxy0->getUid()),
                                                        static_cast<unsigned>(pair.m_pProxy1->getUid())) &
                                                   mask);
                // Pushes the pair onto the front of its bucket's chain. If pairs 4 and 9 share a
                // bucket, the head ends as 9, m_next[9] is 4 and m_next[4] is BT_NULL_PAIR.
                m_next[i] = m_hashTable[hash];
                m_hashTable[hash] = i;
            }
        }
        // Bullet's own pair hash (private to its cache), which lookups after this use.
        static unsigned Hash(unsigned proxyId1, unsigned proxyId2) {
            // Must match Bullet's hash bit for bit. A pair filed under another bucket would not be
            // found by later lookups, and so could be neither reused nor removed properly.
            unsigned key = proxyId1 | (proxyId2 << 16);
            key += ~(key << 15);
            key ^= (key >> 10);
            key += (key << 3);
            key ^= (key >> 6);
            key += ~(key << 11);
            key ^= (key >> 16);
            return key;
        }
    };

    // Members are built in this order and torn down in reverse: the dispatcher takes the
    // configuration, the broadphase takes the pair cache, and the world takes all of them. Moving
    // one above something it uses would hand over an object that is not built yet.
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    Dispatcher dispatcher;
    PairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    Solver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;

    // Collects the hits of one cast: the closest, or the nearest ones that fit.
    struct HitSink {
        std::uint32_t mask;
        bool triggers;
        btVector3 from, to;
        // Bullet reports hits as a fraction of the cast; times this length, that is the distance.
        float length;
        // Chooses the mode: when set, one hit is kept here and `all` is not used; when null, hits
        // collect in `all`.
        RaycastHit* closest;
        std::span<RaycastHit> all;
        int count = 0;

        [[nodiscard]] bool Accepts(const Collider& collider) const {
            return (mask & Layers::Mask(collider.GetLayer())) != 0 && (triggers || !collider.IsTrigger());
        }
        // A coarse test before the exact one: a body passes if at least one of its solids would be
        // accepted, and Add then checks the collider that was really hit. A body's triggers are
        // objects of their own and take the first branch.
        [[nodiscard]] bool MayHit(const btCollisionObject& object) const {
            if (object.getUserIndex() == BulletKind::Collider)
                return Accepts(*static_cast<const Collider*>(object.getUserPointer()));
            const auto& body = *static_cast<const Rigidbody*>(object.getUserPointer());
            return std::any_of(body._solids.begin(), body._solids.end(),
                               [&](const Collider* solid) { return Accepts(*solid); });
        }
        // Returns the fraction Bullet keeps pruning by.
        float Add(const btCollisionObject& object, const btCollisionWorld::LocalShapeInfo* shapeInfo,
                  float fraction, const btVector3& point, const btVector3& normal, float pruneFraction) {
            // For a compound shape Bullet passes the child's index in m_triangleIndex. Without
            // shape info, -1 lets ColliderOf answer only where no index is needed.
            Collider* collider = ColliderOf(object, shapeInfo ? shapeInfo->m_triangleIndex : -1);
            // A refused hit leaves the fraction as it was, so it does not hide colliders behind
            // it.
            if (!collider || !Accepts(*collider)) return pruneFraction;
            RaycastHit hit;
            hit.point = FromBullet(point);
            hit.normal = Normalized(FromBullet(normal));
            // Fraction 0.25 of a cast 40 long is a distance of 10.
            hit.distance = fraction * length;
            hit.collider = collider;
            if (closest) {
                // *closest holds the caller's old values until the first hit, so count is checked
                // before its distance is read.
                if (count == 0 || hit.distance < closest->distance) *closest = hit;
                count = 1;
                // Shortens the cast to this hit, so Bullet can skip what lies farther away.
                return fraction;
            }
            if (count < static_cast<int>(all.size())) {
                all[count++] = hit;
            } else if (!all.empty()) {
                // When the span is full, the farthest kept hit makes way for a nearer one. With
                // room for two and hits at 3 and 8, a hit at 5 replaces the 8 and a hit at 9 is
                // dropped. The span is unsorted here; Cast sorts it at the end.
                auto farthest = std::max_element(all.begin(), all.end(), NearerFirst);
                if (NearerFirst(hit, *farthest)) *farthest = hit;
            }
            // The fraction stays as it is, since a nearer hit must not stop Bullet from reporting
            // farther ones in this mode.
            return pruneFraction;
        }
        static bool NearerFirst(const RaycastHit& a, const RaycastHit& b) {
            // Equal distances are settled by collider id, so the result does not depend on the
            // order in which Bullet visits objects.
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.collider->GetId() < b.collider->GetId();
        }
    };

    struct RaySink : btCollisionWorld::RayResultCallback {
        explicit RaySink(HitSink& sink_) : sink(sink_) {}
        // Replaces Bullet's group and mask test, which would tell nothing here because objects
        // enter with the same groups.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return sink.MayHit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const btVector3 normal =
                normalInWorldSpace
                    ? result.m_hitNormalLocal
                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            // A ray result carries no point, so it is worked out from the fraction along the cast.
            const btVector3 point = sink.from.lerp(sink.to, result.m_hitFraction);
            m_collisionObject = result.m_collisionObject;
            m_closestHitFraction = sink.Add(*result.m_collisionObject, result.m_localShapeInfo,
                                            static_cast<float>(result.m_hitFraction), point, normal,
                                            static_cast<float>(m_closestHitFraction));
            return m_closestHitFraction;
        }
        HitSink& sink;
    };

    // The counterpart of RaySink for sphere sweeps; the two differ in where the hit point comes
    // from.
    struct SweepSink : btCollisionWorld::ConvexResultCallback {
        explicit SweepSink(HitSink& sink_) : sink(sink_) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return sink.MayHit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                 bool normalInWorldSpace) override {
            const btVector3 normal =
                normalInWorldSpace
                    ? result.m_hitNormalLocal
                    : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            // Despite its name, m_hitPointLocal is in world space in Bullet's sweep results, so it
            // is passed on unchanged, while the normal may need turning first.
            m_closestHitFraction = sink.Add(*result.m_hitCollisionObject, result.m_localShapeInfo,
                                            static_cast<float>(result.m_hitFraction), result.m_hitPointLocal,
                                            normal, static_cast<float>(m_closestHitFraction));
            return m_closestHitFraction;
        }
        HitSink& sink;
    };
};

// ---- Construction ----

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), _bullet(std::make_unique<Bullet>(*this)) {
    // Also what links the free lists in: they must be Bullet's allocator from start-up.
    [[maybe_unused]] const bool kept = BulletMemory::IsInstalled();
    assert(kept && "Bullet's memory is kept on free lists from start-up");
    // All bits set means every pair of layers meets, and reports its triggers, until a pair is
    // taken out.
    std::fill(std::begin(_layerMasks), std::end(_layerMasks), Layers::AllMask);
    std::fill(std::begin(_triggerMasks), std::end(_triggerMasks), Layers::AllMask);
    _bullet->world.setGravity(ToBullet(_gravity));
    // Deliver swaps the current and previous lists after each step, so both of a pair get the same
    // room.
    _triggers.reserve(64);
    _previousTriggers.reserve(64);
    _collisions.reserve(256);
    _previousCollisions.reserve(256);
    _reboxBeforeStep.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene destroys its components first; this only guards against stragglers.
    for (Collider* collider : _colliders) {
        // Only standalone colliders have an object of their own in Bullet's world; solids of a
        // body leave with the body below.
        if (collider->_standalone) _bullet->world.removeCollisionObject(collider->_object.get());
        collider->_standalone = false;
        collider->_inWorld = false;
        collider->_attachedBody = nullptr;
        collider->_world = nullptr;
    }
    // The Bullet bodies belong to their Rigidbody components, so they are taken out here, before
    // the world that refers to them is destroyed.
    for (Rigidbody* body : _bodies) {
        _bullet->world.removeRigidBody(body->_body.get());
        body->_inWorld = false;
        body->_world = nullptr;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _bullet->world.setGravity(ToBullet(gravity));
}

// ---- Filtering ----

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Pairs are stored by id. Colliders without an id yet would all share 0, and one entry would
    // then stand for many pairs.
    assert(a.GetId() != 0 && b.GetId() != 0 && "IgnoreCollision needs colliders that have been created");
    if (&a == &b) return;
    const std::uint64_t key = PairKey(a.GetId(), b.GetId());
    if (ignore) {
        // ShouldMeet reads the set on each step, so the change also reaches pairs that already
        // touch. The entry survives switching a collider off and goes when ForgetCollider drops
        // the collider.
        _ignoredPairs.insert(key);
    } else {
        _ignoredPairs.erase(key);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return _ignoredPairs.count(PairKey(a.GetId(), b.GetId())) != 0;
}

namespace {

// Takes the pair of layers out of (or back into) a per-layer table of masks, both ways round.
void SetLayerPair(std::uint32_t (&masks)[Layers::Count], int a, int b, bool ignore) {
    assert(a >= 0 && a < Layers::Count && b >= 0 && b < Layers::Count && "layers are 0..31");
    if (ignore) {
        // Both rows are written so that a lookup works from either side: ignoring 8 and 12 clears
        // bit 12 of masks[8] and bit 8 of masks[12].
        masks[a] &= ~Layers::Mask(b);
        masks[b] &= ~Layers::Mask(a);
    } else {
        masks[a] |= Layers::Mask(b);
        masks[b] |= Layers::Mask(a);
    }
}

bool LayerPairLeftOut(const std::uint32_t (&masks)[Layers::Count], int a, int b) {
    assert(a >= 0 && a < Layers::Count && b >= 0 && b < Layers::Count && "layers are 0..31");
    // Reads one row only, which is enough because SetLayerPair keeps the table symmetric.
    return (masks[a] & Layers::Mask(b)) == 0;
}

}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    SetLayerPair(_layerMasks, a, b, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return LayerPairLeftOut(_layerMasks, a, b);
}

// Silences triggers between two layers without parting them: the pair still counts as meeting in
// ShouldMeet, but GatherContacts reports nothing for it.
void PhysicsWorld::IgnoreLayerTriggers(int a, int b, bool ignore) {
    SetLayerPair(_triggerMasks, a, b, ignore);
}

bool PhysicsWorld::GetIgnoreLayerTriggers(int a, int b) const {
    return LayerPairLeftOut(_triggerMasks, a, b);
}

bool PhysicsWorld::ReportsIgnored(const Collider& a, const Collider& b) const {
    // The trigger table applies as soon as one side is a trigger; two solids are ruled by the
    // collision table alone.
    return (a._trigger || b._trigger) && LayerPairLeftOut(_triggerMasks, a.GetLayer(), b.GetLayer());
}

bool PhysicsWorld::LeftAlone(const btCollisionObject& a, const btCollisionObject& b) const {
    // A body's compound shape makes its pairs' contacts as its children meet, so only pairs of
    // plain colliders (one manifold, made at the first test) are left alone.
    if (a.getUserIndex() != BulletKind::Collider || b.getUserIndex() != BulletKind::Collider) return false;
    return ReportsIgnored(*static_cast<const Collider*>(a.getUserPointer()),
                          *static_cast<const Collider*>(b.getUserPointer()));
}

bool PhysicsWorld::ShouldMeet(const Collider& a, const Collider& b) const {
    // Solids and triggers of one body never meet each other. Two colliders without a body both
    // hold null, which must not count as sharing one, hence the first check.
    if (a._attachedBody && a._attachedBody == b._attachedBody) return false;
    const int layerA = a.GetLayer(), layerB = b.GetLayer();
    assert(layerA >= 0 && layerA < Layers::Count && layerB >= 0 && layerB < Layers::Count &&
           "layers are 0..31");
    if ((_layerMasks[layerA] & Layers::Mask(layerB)) == 0) return false;
    // The empty check spares a hash lookup per pair in scenes that ignore no pairs.
    return _ignoredPairs.empty() || _ignoredPairs.count(PairKey(a._id, b._id)) == 0;
}

bool PhysicsWorld::ObjectsMayMeet(const btCollisionObject& a, const btCollisionObject& b) const {
    struct Side {
        const Rigidbody* body = nullptr;
        bool trigger = false;
        bool dynamic = false;
    };
    auto side = [](const btCollisionObject& object) {
        Side result;
        if (object.getUserIndex() == BulletKind::Collider) {
            const auto& collider = *static_cast<const Collider*>(object.getUserPointer());
            // A trigger below a body is a separate object but remembers that body, so it does not
            // pair up with its own body's solids.
            result.body = collider._attachedBody;
            result.trigger = collider._trigger;
        } else {
            result.body = static_cast<const Rigidbody*>(object.getUserPointer());
            // Only a body's own object can be dynamic. A bodiless floor and a wall are thus
            // dropped as a pair, while a dynamic body and a floor are kept.
            result.dynamic = !result.body->_kinematic;
        }
        return result;
    };
    const Side first = side(a), second = side(b);
    if (first.body && first.body == second.body) return false;
    // Solid colliders only meet when a dynamic body is involved; triggers meet anything.
    return first.trigger || second.trigger || first.dynamic || second.dynamic;
}

bool PhysicsWorld::ObjectsMeet(const btCollisionObject& a, const btCollisionObject& b) const {
    // Adds the rules that may change during play, the layer table and the ignored pairs, to the
    // broadphase rules.
    if (!ObjectsMayMeet(a, b)) return false;
    // A plain collider is returned as a span of one over `single`. The caller owns that variable,
    // so the span stays valid after the lambda returns, and each side needs its own.
    auto colliders = [](const btCollisionObject& object, Collider*& single) -> std::span<Collider* const> {
        if (object.getUserIndex() == BulletKind::Collider) {
            single = static_cast<Collider*>(object.getUserPointer());
            return {&single, 1};
        }
        return static_cast<const Rigidbody*>(object.getUserPointer())->_solids;
    };
    Collider* singleA = nullptr;
    Collider* singleB = nullptr;
    for (const Collider* first : colliders(a, singleA)) {
        for (const Collider* second : colliders(b, singleB)) {
            // One allowed combination keeps the whole pair alive; ChildShapesMeet and
            // GatherContacts then sort out the other children. A body without solids meets
            // nothing.
            if (ShouldMeet(*first, *second)) return true;
        }
    }
    return false;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == BulletKind::Collider) return static_cast<Collider*>(object.getUserPointer());
    const auto& body = *static_cast<const Rigidbody*>(object.getUserPointer());
    // The index is ignored for a lone solid, because RebuildBody may give the body that collider's
    // shape directly, without any children.
    if (body._solids.size() == 1) return body._solids.front();
    // Child indices match positions in _solids because RebuildBody adds the children in that
    // order.
    if (childIndex >= 0 && childIndex < static_cast<int>(body._solids.size()))
        return body._solids[childIndex];
    return nullptr;
}

// ---- Registration ----

void PhysicsWorld::Reserve(int bodies, int colliders) {
    // Counts are extra room on top of what is registered now; negative ones count as zero.
    bodies = std::max(0, bodies);
    colliders = std::max(0, colliders);
    _bodies.reserve(_bodies.size() + static_cast<std::size_t>(bodies));
    _bodyByObject.reserve(_bodyByObject.size() + static_cast<std::size_t>(bodies));
    _colliders.reserve(_colliders.size() + static_cast<std::size_t>(colliders));
    _checks.reserve(_checks.size() + static_cast<std::size_t>(colliders));
    _awaitingBody.reserve(_awaitingBody.size() + static_cast<std::size_t>(colliders));
    // Bullet's side: its object list, the islands' union-find (sized to every object each step,
    // then back) and the solver's arrays, a few contacts per body.
    btDiscreteDynamicsWorld& world = _bullet->world;
    const int objects = world.getNumCollisionObjects() + bodies + colliders;
    world.getCollisionObjectArray().reserve(objects);
    btUnionFind& islands = world.getSimulationIslandManager()->getUnionFind();
    const int elements = islands.getNumElements();
    // Growing and then shrinking leaves the element count as it was but keeps the larger storage.
    islands.allocate(objects);
    islands.allocate(elements);
    // With 100 objects present, 10 bodies and 20 colliders give 130 objects: room for 131 solver
    // bodies, the extra one being the solver's fixed body, and 520 contacts.
    _bullet->solver.Reserve(objects + 1, ContactsPerBody * objects);
    _bullet->pairs.Reserve(_bullet->pairs.getNumOverlappingPairs() + ContactsPerBody * (bodies + colliders));
}

namespace {
template <class List, class T>
void InsertById(List& list, T& item) {
    // Keeps the list sorted by id, so its order does not depend on the order of the calls.
    // Inserting an item that is already there does nothing.
    auto at = std::lower_bound(list.begin(), list.end(), &item,
                               [](const T* a, const T* b) { return a->GetId() < b->GetId(); });
    if (at == list.end() || *at != &item) list.insert(at, &item);
}
template <class List, class T>
bool EraseItem(List& list, T& item) {
    // The result tells the caller whether the item was in the list; Detach uses it to learn
    // whether the collider was a solid.
    auto at = std::find(list.begin(), list.end(), &item);
    if (at == list.end()) return false;
    list.erase(at);
    return true;
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& collider) {
    assert(!collider._inWorld && "collider added twice");
    collider._inWorld = true;
    const auto at =
        std::lower_bound(_colliders.begin(), _colliders.end(), &collider,
                         [](const Collider* a, const Collider* b) { return a->GetId() < b->GetId(); });
    // _checks runs parallel to _colliders: entry i of one belongs to entry i of the other, so
    // every insertion and removal is made at the same index in both.
    ChainCheck& check = *_checks.insert(_checks.begin() + (at - _colliders.begin()), ChainCheck{});
    _colliders.insert(at, &collider);
    check.collider = &collider;
    KeepChain(check);
    // The run ends are indices into _checks, and the insertion has shifted them.
    _runsKept = false;
    Rigidbody* owner = FindOwningBody(collider);
    if (!owner && BodyOnItsWay(collider)) {
        // Its body comes later in the same batch (a fragment, a character): join it then, rather
        // than enter Bullet's world as a static object and leave it again at once.
        collider._awaitingBody = true;
        _awaitingBody.push_back(&collider);
        return;
    }
    Attach(collider, owner);
}

bool PhysicsWorld::BodyOnItsWay(const Collider& collider) const {
    for (const SceneObject* node = &collider.GetSceneObject(); node; node = node->GetParent()) {
        const auto* body = node->GetComponent<Rigidbody>();
        // Waits only for a body that is about to register itself. One that has been created but is
        // out of the world, or is switched off or due for destruction, might not come, so its
        // colliders are not held back for it.
        if (body && !body->_inWorld && !body->IsCreated() && body->IsEnabled() &&
            node->IsActiveInHierarchy() && !body->IsDestroyRequested())
            return true;
    }
    return false;
}

void PhysicsWorld::StopAwaiting(Collider& collider) {
    // The flag and the list go together: the flag is set exactly while the collider is in
    // _awaitingBody.
    if (!collider._awaitingBody) return;
    collider._awaitingBody = false;
    std::erase(_awaitingBody, &collider);
}

void PhysicsWorld::ResolveAwaiting() {
    // Colliders whose body has not turned up by now are attached to whatever owner exists, or
    // become static. StopAwaiting shortens the list on each pass, which ends the loop.
    while (!_awaitingBody.empty()) {
        Collider& collider = *_awaitingBody.back();
        StopAwaiting(collider);
        Attach(collider, FindOwningBody(collider));
    }
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    // Calling this twice is harmless. Old contacts are kept, so the next Deliver can still report
    // a trigger exit to the other side; ForgetCollider is what clears them.
    if (!collider._inWorld) return;
    StopAwaiting(collider);
    Detach(collider);
    collider._inWorld = false;
    const auto at = std::find(_colliders.begin(), _colliders.end(), &collider);
    if (at == _colliders.end()) return;
    // Erased while `at` is still valid, since its index is needed for the parallel list.
    _checks.erase(_checks.begin() + (at - _colliders.begin()));
    _runsKept = false;
    _colliders.erase(at);
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
    assert(!_delivering && "colliders are destroyed at the end of the frame, not during notifications");
    RemoveCollider(collider);
    // The contact lists hold raw pointers, so every contact naming the dying collider must go from
    // the current and the previous lists alike.
    auto involves = [&](const Contact& contact) {
        return contact.first == &collider || contact.second == &collider;
    };
    std::erase_if(_previousTriggers, involves);
    std::erase_if(_triggers, involves);
    std::erase_if(_previousCollisions, involves);
    std::erase_if(_collisions, involves);
    const std::uint64_t id = collider._id;
    // An id sits in the upper half of a key when it is the lower of the two and in the lower half
    // otherwise, so both halves are compared.
    std::erase_if(_ignoredPairs,
                  [&](std::uint64_t key) { return (key >> 32) == id || (key & 0xFFFFFFFFu) == id; });
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    assert(!body._inWorld && "body added twice");
    Transform& transform = body.GetTransform();
    // Records the starting pose, so that the next SyncBodies does not take it for a teleport.
    body._syncedPosition = transform.GetPosition();
    body._syncedRotation = transform.GetRotation();
    body._hasMovePosition = body._hasMoveRotation = false;
    body.ApplyMassProperties();
    body.PlaceAt(body._syncedPosition, body._syncedRotation);
    InsertById(_bodies, body);
    // Must come before the adoption below, because FindOwningBody finds bodies through this map.
    _bodyByObject[&body.GetSceneObject()] = &body;

    // Adopt the colliders below it that were static, belonged to an outer body or waited for it,
    // before it enters Bullet's world: it goes in once, with its whole shape.
    _scratchColliders.clear();
    body.GetSceneObject().GetComponentsInChildren(_scratchColliders);
    for (Collider* collider : _scratchColliders) {
        // Colliders not registered yet find this body themselves when AddCollider runs for them.
        if (!collider->_inWorld) continue;
        Rigidbody* owner = FindOwningBody(*collider);
        // Colliders under a nested body keep that nearer body as owner and are passed over here.
        if (owner == collider->_attachedBody && !collider->_awaitingBody) continue;
        StopAwaiting(*collider);
        Detach(*collider);
        Attach(*collider, owner);
    }
    // Set only now: while it is false, the RebuildBody calls made by Attach leave Bullet's world
    // alone.
    body._inWorld = true;
    // The groups are named explicitly so that Bullet does not choose them by body type; the
    // pairing is decided by Filter.
    _bullet->world.addRigidBody(body._body.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (!body._inWorld) return;
    _bullet->world.removeRigidBody(body._body.get());
    // Cleared before the colliders are moved, so that the rebuilds inside Detach do not put the
    // body back into the world.
    body._inWorld = false;
    EraseItem(_bodies, body);
    // Once it is out of the map, FindOwningBody climbs past this object to an outer body or finds
    // none.
    _bodyByObject.erase(&body.GetSceneObject());
    // Its colliders go static, or to an outer body.
    const PoolVector<Collider*> attached = body._attached;
    // Goes through a copy, because Detach erases from body._attached as it runs.
    for (Collider* collider : attached) {
        Detach(*collider);
        Attach(*collider, FindOwningBody(*collider));
    }
}

void PhysicsWorld::ColliderShapeChanged(Collider& collider) {
    const glm::vec3 scale = collider.GetTransform().GetLossyScale();
    // Forced, because the collider's own dimensions may have changed while its scale did not.
    // `old` must live to the end of the method, since Bullet points at the replaced shape until
    // the new one is set.
    std::unique_ptr<btCollisionShape> old = Reshape(collider, scale, true);
    if (collider._standalone) {
        btCollisionObject& object = *collider._object;
        object.setCollisionShape(collider._shape.get());
        // Contact points cached for the old size would survive a resize in place.
        CleanPairs(object);
        // A sleeping static object gets no box update in the step, so its box is refreshed here.
        _bullet->world.updateSingleAabb(&object);
    } else if (collider._attachedBody) {
        RebuildBody(*collider._attachedBody);
    }
}

void PhysicsWorld::ColliderPoseChanged(Collider& collider) {
    if (collider._standalone) {
        const Transform& transform = collider.GetTransform();
        // TransformPoint applies scale, rotation and position, so the object sits at the
        // collider's centre and not at the origin of its scene object.
        PlaceStandalone(collider, transform.TransformPoint(collider._center), transform.GetRotation());
    } else if (collider._attachedBody) {
        RebuildBody(*collider._attachedBody);
    }
}

void PhysicsWorld::ColliderTriggerChanged(Collider& collider) {
    // The flag decides whether a collider is part of a body's shape or a standalone object, and
    // AddStandalone sets the Bullet flags from it, so the collider is taken out and put back.
    // Attach enters it unconditionally, so call this only for a collider that is in the world.
    Detach(collider);
    Attach(collider, FindOwningBody(collider));
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& body) {
    if (body._inWorld) {
        // A full rebuild takes the body out and adds it again, which makes Bullet and the
        // broadphase filter judge its pairs by the new type.
        RebuildBody(body);
    } else {
        body.ApplyMassProperties();
    }
}

void PhysicsWorld::BodyTeleported(Rigidbody& body) {
    // Refreshes the box at once, so that casts made before the next step find the body in its new
    // place.
    if (body._inWorld) _bullet->world.updateSingleAabb(body._body.get());
}

// ---- Attachment ----

Rigidbody* PhysicsWorld::FindOwningBody(const Collider& collider) const {
    if (_bodyByObject.empty()) return nullptr;
    // Starts at the collider's own object, so the nearest registered body wins over outer ones.
    for (const SceneObject* node = &collider.GetSceneObject(); node; node = node->GetParent()) {
        auto found = _bodyByObject.find(node);
        if (found != _bodyByObject.end()) return found->second;
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body) {
    collider._attachedBody = body;
    // _attached lists all colliders of a body, triggers included, while _solids lists only those
    // that form its shape. RemoveBody needs the full list to hand them all on.
    if (body) InsertById(body->_attached, collider);
    if (body && !collider._trigger) {
        InsertById(body->_solids, collider);
        RebuildBody(*body);
    } else {
        AddStandalone(collider);
    }
}

void PhysicsWorld::Detach(Collider& collider) {
    // Handles each state a collider can be in: standalone, solid of a body, or a body's trigger,
    // which is both standalone and attached.
    if (collider._standalone) RemoveStandalone(collider);
    if (Rigidbody* body = collider._attachedBody) {
        EraseItem(body->_attached, collider);
        const bool wasSolid = EraseItem(body->_solids, collider);
        collider._attachedBody = nullptr;
        if (wasSolid) {
            // A body going away with its colliders (destroyed, switched off) is not rebuilt just
            // before it leaves; should it stay, the next sync rebuilds it.
            if (body->IsDestroyRequested() || !body->IsActiveAndEnabled()) {
                // The flag marks the body and _rebuildPending gets SyncColliders past its early
                // return, even if no transform has changed.
                body->_rebuild = true;
                _rebuildPending = true;
            } else {
                RebuildBody(*body);
            }
        }
    }
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Reshape(Collider& collider, const glm::vec3& scale,
                                                        bool force) {
    // Stays null when the shape was created for the first time, resized in place or left as it
    // was. Otherwise it returns the replaced shape, which the caller must keep until Bullet no
    // longer points at it.
    std::unique_ptr<btCollisionShape> old;
    if (!collider._shape) {
        collider._shape = collider.CreateShape(scale);
    } else if (force || scale != collider._syncedScale) {
        if (!collider.ResizeShape(*collider._shape, scale)) {
            old = std::move(collider._shape);
            collider._shape = collider.CreateShape(scale);
        }
    }
    // A newly created shape does not know its collider yet, and ColliderOfShape and the contact
    // callbacks depend on this link.
    collider._shape->setUserPointer(&collider);
    collider._syncedScale = scale;
    return old;
}

void PhysicsWorld::CleanPairs(btCollisionObject& object) {
    // An object without a proxy is not in the broadphase and has no pairs. For the others the
    // cached algorithms and contacts go, while the pairs themselves stay.
    if (btBroadphaseProxy* proxy = object.getBroadphaseHandle())
        _bullet->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &_bullet->dispatcher);
}

void PhysicsWorld::AddStandalone(Collider& collider) {
    const Transform& transform = collider.GetTransform();
    // Held until the method returns, because a reused object still refers to the old shape until
    // setCollisionShape below.
    std::unique_ptr<btCollisionShape> old = Reshape(collider, transform.GetLossyScale(), false);
    // The object is made once and reused, so switching a collider off and on allocates nothing
    // here.
    if (!collider._object) {
        collider._object = std::make_unique<btCollisionObject>();
        collider._object->setUserPointer(&collider);
        collider._object->setUserIndex(BulletKind::Collider);
    }
    btCollisionObject& object = *collider._object;
    object.setCollisionShape(collider._shape.get());
    // The material flag is what makes Bullet call ContactAdded for this object. Triggers add
    // CF_NO_CONTACT_RESPONSE, so they yield contacts without pushing anything.
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (collider._trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Static solids only need the narrow phase against something active (a body, a trigger);
    // sleeping keeps them out of the per-step box updates.
    object.forceActivationState(collider._trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    // SyncCollider compares against these values, so they must be exactly the pose handed to
    // Bullet.
    collider._syncedPosition = transform.TransformPoint(collider._center);
    collider._syncedRotation = transform.GetRotation();
    const btTransform pose(ToBullet(collider._syncedRotation), ToBullet(collider._syncedPosition));
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    _bullet->world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    collider._standalone = true;
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    // The waiting list holds raw pointers, and a collider on its way out must not stay in it.
    std::erase(_reboxBeforeStep, &collider);
    _bullet->world.removeCollisionObject(collider._object.get());
    collider._standalone = false;
}

void PhysicsWorld::PlaceStandalone(Collider& collider, const glm::vec3& position, const glm::quat& rotation,
                                   bool rebox) {
    collider._syncedPosition = position;
    collider._syncedRotation = rotation;
    const btTransform pose(ToBullet(rotation), ToBullet(position));
    collider._object->setWorldTransform(pose);
    collider._object->setInterpolationWorldTransform(pose);
    // A caller that passes false takes on the box update itself, by queueing the collider in
    // _reboxBeforeStep.
    if (rebox) _bullet->world.updateSingleAabb(collider._object.get());
}

void PhysicsWorld::ReboxMovedTriggers() {
    for (Collider* collider : _reboxBeforeStep) {
        // Updates follow the order of queueing, which is collider id order because SyncColliders
        // walks its checks that way.
        if (collider->_standalone) _bullet->world.updateSingleAabb(collider->_object.get());
    }
    _reboxBeforeStep.clear();
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    btRigidBody& bullet = *body._body;
    btCompoundShape& compound = *body._shape;
    const bool inWorld = body._inWorld;
    glm::vec3 position;
    glm::quat rotation;
    if (inWorld) {
        // In the world the body's own pose is used, since the transform may not have caught up
        // with it yet.
        position = body.GetPosition();
        rotation = body.GetRotation();
        // Re-adding drops every cached pair and contact of the old shape.
        _bullet->world.removeRigidBody(&bullet);
    } else {
        position = body.GetTransform().GetPosition();
        rotation = body.GetTransform().GetRotation();
    }
    // Kept for the velocity correction at the end, because _centerOfMass is overwritten before
    // then.
    const glm::vec3 oldCenter = body._centerOfMass;

    // Empties the compound from the back. The child shapes belong to the colliders and are not
    // freed by this.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    float totalVolume = 0.0f;
    glm::vec3 weighted(0.0f), plain(0.0f);
    // Replaced shapes stay alive here until the body has its new shape, since Bullet may still
    // point at one of them.
    std::vector<std::unique_ptr<btCollisionShape>> replaced;
    for (Collider* solid : body._solids) {
        // The pose within the body is stored as the synced one; SyncCollider works it out the same
        // way later, so an unmoved solid compares equal.
        PoseBelow(*solid, body.GetSceneObject(), solid->_syncedPosition, solid->_syncedRotation);
        const glm::vec3 scale = solid->GetTransform().GetLossyScale();
        if (auto old = Reshape(*solid, scale, false)) replaced.push_back(std::move(old));
        const float volume = solid->Volume(scale);
        totalVolume += volume;
        // The centre of mass is the average of positions weighted by volume: volume 1 at x = 0 and
        // volume 3 at x = 4 give 12 / 4 = 3. If all volumes are zero, the plain average avoids a
        // division by zero.
        weighted += volume * solid->_syncedPosition;
        plain += solid->_syncedPosition;
    }
    glm::vec3 center(0.0f);
    if (!body._solids.empty())
        center =
            totalVolume > 0.0f ? weighted / totalVolume : plain / static_cast<float>(body._solids.size());
    body._centerOfMass = center;

    // A lone unrotated solid is centred on the centre of mass, so its shape can serve as the
    // body's shape without a compound around it.
    const bool direct = body._solids.size() == 1 && body._solids.front()->_syncedRotation == IdentityRotation;
    if (direct) {
        bullet.setCollisionShape(body._solids.front()->_shape.get());
    } else {
        for (Collider* solid : body._solids) {
            // Bullet takes a body's origin as its centre of mass, so the children are placed
            // relative to `center`.
            compound.addChildShape(
                btTransform(ToBullet(solid->_syncedRotation), ToBullet(solid->_syncedPosition - center)),
                solid->_shape.get());
        }
        // Adding children only grows the compound's box, and removing them does not shrink it, so
        // it is worked out again from the present ones.
        compound.recalculateLocalAabb();
        bullet.setCollisionShape(&compound);
    }
    body.ApplyMassProperties();
    body.PlaceAt(position, rotation);
    body._rebuild = false;
    if (inWorld) {
        // Keep the motion of the object: the new centre of mass moves as a point of the old body.
        const btVector3 offset = ToBullet(rotation * (center - oldCenter));
        // A point at offset r moves with v + w x r: spin (0,0,2) and offset (1,0,0) add (0,2,0).
        // Without this, a spinning body would change its course whenever its centre shifted.
        bullet.setLinearVelocity(bullet.getLinearVelocity() + bullet.getAngularVelocity().cross(offset));
        _bullet->world.addRigidBody(&bullet, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
}

// ---- The step ----

void PhysicsWorld::PhysicsTick() {
    const float step = GetScene().GetTime().FixedDeltaTime();
    // The order matters: waiting colliders get their owners first, then bodies take their poses,
    // and then colliders are compared with those owners.
    ResolveAwaiting();
    SyncBodies();
    SyncColliders(true);
    ApplyPendingAccelerations(step);
    const auto bulletStart = std::chrono::steady_clock::now();
    // The broadphase update of the triggers that moved: work Bullet's step does itself for
    // active objects, done here first so that pairs are found in the same order as ever (by
    // collider id, before the bodies move), and counted as Bullet's.
    ReboxMovedTriggers();
    // One step of exactly the fixed step: no sub-steps, no interpolation.
    _bullet->world.stepSimulation(step, 0, step);
    _lastBulletStepSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - bulletStart).count();
    ++_stepCount;
    // Comes before the notifications, so that handlers read transforms as they are after the step.
    WriteBack();
    GatherContacts();
    Deliver();
}

void PhysicsWorld::SyncTransforms() {
    ResolveAwaiting();
    SyncBodies();
    // With no step to follow, moved triggers are re-boxed at once, and a cast made after this sees
    // the scene as the transforms have it.
    SyncColliders(false);
}

void PhysicsWorld::SyncBodies() {
    const std::uint64_t now = Transform::Clock();
    for (Rigidbody* body : _bodies) {
        const Transform& transform = body->GetTransform();
        if (body->_kinematic) {
            // A requested move takes precedence over the transform, separately for position and
            // rotation: with only a position requested, the rotation still comes from the
            // transform.
            const glm::vec3 position = body->_hasMovePosition ? body->_movePosition : transform.GetPosition();
            const glm::quat rotation = body->_hasMoveRotation ? body->_moveRotation : transform.GetRotation();
            // The world transform only: Bullet derives the kinematic velocity from the last step's pose.
            body->_body->setWorldTransform(
                btTransform(ToBullet(rotation), ToBullet(position + rotation * body->_centerOfMass)));
            _bullet->world.updateSingleAabb(body->_body.get());
            continue;
        }
        // Only a transform moved since the last look can differ from Bullet's pose.
        if (!transform.ChangedSince(body->_syncedAt)) continue;
        body->_syncedAt = now;
        const glm::vec3 position = transform.GetPosition();
        const glm::quat rotation = transform.GetRotation();
        // An exact comparison works because WriteBack stores the very values the transform
        // returns, so the body's own motion is not mistaken for a teleport.
        if (position != body->_syncedPosition || rotation != body->_syncedRotation) {
            body->PlaceAt(position, rotation);
            body->_syncedPosition = position;
            body->_syncedRotation = rotation;
            _bullet->world.updateSingleAabb(body->_body.get());
        }
    }
}

void PhysicsWorld::KeepChain(ChainCheck& check) {
    const SceneObject* below[ChainCheck::Kept];
    int length = 0;
    for (const SceneObject* node = &check.collider->GetSceneObject(); node; node = node->GetParent()) {
        // A chain deeper than the array can hold is marked with length 0, which sends
        // ChainChangedSince to the transform's own check.
        if (length == ChainCheck::Kept) {
            check.length = 0;
            return;
        }
        below[length++] = node;
    }
    // Stored from the top down: for a collider under a child of the root, chain[0] is the root's
    // stamps and the last entry is the collider's own. The pointers are renewed when the scene's
    // structure version changes.
    for (int i = 0; i < length; ++i) check.chain[i] = &below[length - 1 - i]->GetTransform().GetStamps();
    check.length = length;
}

bool PhysicsWorld::ChainChangedSince(const ChainCheck& check) {
    if (check.length == 0) return check.collider->GetTransform().ChangedSince(check.since);
    // Goes down from the top. With since = 10, a root with own 8 and subtree 12 sends it one level
    // lower; there, own 11 means changed, while subtree 9 means nothing below has moved.
    for (int i = 0; i < check.length; ++i) {
        const Transform::Stamps& stamps = *check.chain[i];
        if (stamps.subtree <= check.since) return false;  // nothing changed from here down
        if (stamps.own > check.since) return true;
    }
    return false;
}

bool PhysicsWorld::SyncCollider(Collider& collider, bool stepFollows) {
    Rigidbody* owner = FindOwningBody(collider);
    if (owner != collider._attachedBody) {  // re-parented
        // Updates that wait in the queue go first whenever something else is about to reach the
        // broadphase, which keeps the order of pairs.
        ReboxMovedTriggers();
        Detach(collider);
        Attach(collider, owner);
        // Attach has just placed the collider from its current transform, so there is nothing left
        // to compare.
        return false;
    }
    const Transform& transform = collider.GetTransform();
    const glm::vec3 scale = transform.GetLossyScale();
    if (collider._standalone) {
        if (scale != collider._syncedScale) {
            ReboxMovedTriggers();
            ColliderShapeChanged(collider);
        }
        const glm::vec3 position = transform.TransformPoint(collider._center);
        const glm::quat rotation = transform.GetRotation();
        if (position != collider._syncedPosition || rotation != collider._syncedRotation) {
            // A moved trigger's broadphase update waits for the step (see PhysicsTick);
            // anything else that reaches Bullet goes after the waiting ones, as before.
            const bool wait = stepFollows && collider._trigger;
            if (!wait) ReboxMovedTriggers();
            PlaceStandalone(collider, position, rotation, !wait);
            if (wait) _reboxBeforeStep.push_back(&collider);
        }
    } else {
        glm::vec3 position;
        glm::quat rotation;
        // A collider that is not standalone at this point is a solid of a body, because
        // ResolveAwaiting has run before, so `owner` is not null.
        PoseBelow(collider, owner->GetSceneObject(), position, rotation);
        if (position != collider._syncedPosition || rotation != collider._syncedRotation ||
            scale != collider._syncedScale) {
            // Only marks the body, so one with several moved solids is rebuilt once, after all
            // colliders have been looked at.
            owner->_rebuild = true;
            return true;
        }
    }
    return false;
}

void PhysicsWorld::KeepRuns() {
    // A run is a stretch of neighbouring checks under one top object. Going backwards lets each
    // entry copy the end from the next one: tops A, A, B give run ends 2, 2, 3.
    for (size_t i = _checks.size(); i-- > 0;) {
        ChainCheck& check = _checks[i];
        // Chains too deep to keep have no known top, so each of them forms a run of its own.
        const bool joins = i + 1 < _checks.size() && check.length > 0 && _checks[i + 1].length > 0 &&
                           _checks[i + 1].chain[0] == check.chain[0];
        check.runEnd = joins ? _checks[i + 1].runEnd : static_cast<std::uint32_t>(i + 1);
        check.runSince = 0;  // not known yet: the first pass looks at each
    }
    _runsKept = true;
}

void PhysicsWorld::SyncColliders(bool stepFollows) {
    bool rebuild = false;
    // The checks' `since` values are observed: subtree stamps are only sound against those.
    const std::uint64_t now = Transform::ObserveClock();
    const std::uint64_t version = GetScene().StructureVersion();
    if (version != _checksVersion) {
        // A change of structure can alter any parent chain, so all of them are read again, and the
        // runs built on them as well.
        for (ChainCheck& check : _checks) KeepChain(check);
        _checksVersion = version;
        _runsKept = false;
    }
    if (!_runsKept) KeepRuns();
    for (size_t i = 0; i < _checks.size();) {
        ChainCheck& first = _checks[i];
        // Only the first check of a run has its runSince used; one comparison there can skip the
        // whole run. Attach and Detach do not touch _checks, so the references and indices hold
        // through the loop.
        const size_t end = first.runEnd;
        // Nothing below their common top changed since the earliest of their last looks.
        if (first.length > 0 && first.chain[0]->subtree <= first.runSince) {
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            ChainCheck& check = _checks[i];
            // A collider whose transform chain did not change since the last look is in line (its
            // owner can only change through a new parent, which marks the chain too); either way
            // it is in line as of now.
            if (ChainChangedSince(check)) rebuild |= SyncCollider(*check.collider, stepFollows);
            check.since = now;
        }
        // Every check in the run has just been set to `now`, so that is also the earliest of their
        // looks.
        first.runSince = now;
    }
    if (!rebuild && !_rebuildPending) return;
    ReboxMovedTriggers();
    _rebuildPending = false;
    // Bodies are rebuilt in id order, which keeps the order in which they re-enter Bullet's world
    // repeatable.
    for (Rigidbody* body : _bodies) {
        if (body->_rebuild) RebuildBody(*body);
    }
}

void PhysicsWorld::ApplyPendingAccelerations(float step) {
    for (Rigidbody* body : _bodies) {
        btRigidBody& bullet = *body->_body;
        // Adds acceleration times time straight to the velocity, with no mass involved: 10 over a
        // step of 0.02 adds 0.2.
        if (body->_pendingAcceleration != glm::vec3(0.0f))
            bullet.setLinearVelocity(bullet.getLinearVelocity() +
                                     ToBullet(body->_pendingAcceleration * step));
        if (body->_pendingAngularAcceleration != glm::vec3(0.0f))
            bullet.setAngularVelocity(
                bullet.getAngularVelocity() +
                ToBullet(body->_pendingAngularAcceleration * body->_angularFactor * step));
        // Cleared for every body, so a request acts for one step and has to be made again for the
        // next.
        body->_pendingAcceleration = body->_pendingAngularAcceleration = glm::vec3(0.0f);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* body : _bodies) {
        Transform& transform = body->GetTransform();
        if (body->_kinematic) {
            // Without a requested move the transform is itself the source of a kinematic body's
            // pose, so there is nothing to write.
            if (!body->_hasMovePosition && !body->_hasMoveRotation) continue;
            if (body->_hasMovePosition) transform.SetPosition(body->_movePosition);
            if (body->_hasMoveRotation) transform.SetRotation(body->_moveRotation);
            body->_hasMovePosition = body->_hasMoveRotation = false;
        } else {
            if (!body->_body->isActive()) continue;  // asleep: Bullet's pose did not change
            transform.SetPositionAndRotation(body->GetPosition(), body->GetRotation());
        }
        // Read back from the transform instead of copied from the body, because passing through
        // parent transforms may round the values, and SyncBodies compares exactly.
        body->_syncedPosition = transform.GetPosition();
        body->_syncedRotation = transform.GetRotation();
    }
    // What was written back is what Bullet has.
    const std::uint64_t now = Transform::Clock();
    for (Rigidbody* body : _bodies) body->_syncedAt = now;
}

// ---- Notifications ----

void PhysicsWorld::GatherContacts() {
    _triggers.clear();
    _collisions.clear();
    // Counts contacts in the order they are found, so that the sort below can settle equal keys
    // the same way each time.
    std::uint32_t order = 0;
    btCollisionDispatcher& dispatcher = _bullet->dispatcher;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& objectA = *manifold.getBody0();
        const btCollisionObject& objectB = *manifold.getBody1();
        // One collider pair per manifold, unless a side is a body made of several colliders.
        auto several = [](const btCollisionObject& object) {
            return object.getUserIndex() == BulletKind::Body &&
                   static_cast<const Rigidbody*>(object.getUserPointer())->_solids.size() > 1;
        };
        const bool onePair = !several(objectA) && !several(objectB);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // The point's index names the child shape that was hit, which picks the right collider
            // of a body with several.
            Collider* a = ColliderOf(objectA, point.m_index0);
            Collider* b = ColliderOf(objectB, point.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->_trigger || b->_trigger;
            // At a gap of 0.005 two solids count as touching but a trigger does not; a trigger
            // needs real contact or overlap.
            if (point.getDistance() > (trigger ? 0.0f : ContactOffset)) continue;
            // Catches children of a multi-collider body that are filtered one by one.
            if (!ShouldMeet(*a, *b)) continue;
            if (trigger && ReportsIgnored(*a, *b)) continue;
            glm::vec3 normal = FromBullet(point.m_normalWorldOnB);  // from B towards A
            // The lower id comes first, as in the key. Turning the normal along with the swap
            // keeps it pointing from the second collider towards the first.
            if (a->_id > b->_id) {
                std::swap(a, b);
                normal = -normal;
            }
            const glm::vec3 where =
                (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
            (trigger ? _triggers : _collisions)
                .push_back({PairKey(a->_id, b->_id), order++, a, b, where, normal, false, false});
            // Further points of this manifold belong to the same two colliders and would be
            // dropped as duplicates anyway.
            if (onePair) break;
        }
    }
    auto sortUnique = [](std::vector<Contact>& contacts) {
        // Groups equal keys with the earliest found in front, so unique keeps that one. Compare
        // needs the resulting order by key.
        std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
            return x.key != y.key ? x.key < y.key : x.order < y.order;
        });
        contacts.erase(std::unique(contacts.begin(), contacts.end(),
                                   [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                       contacts.end());
    };
    sortUnique(_triggers);
    sortUnique(_collisions);
}

template <class Call>
void PhysicsWorld::Notify(Collider& self, std::uint8_t handler, Call call) {
    // Only components whose class handles this notification hear it (the others' handlers do
    // nothing), so a sensed wall's renderers cost nothing per tick.
    auto visit = [&](SceneObject& object) {
        // The object's combined flags rule out whole objects before any component is looked at.
        if ((object.GetPhysicsHandlers() & handler) == 0) return;
        // Index loop: a handler may add components.
        for (int i = 0; i < object.GetComponentCount(); ++i) {
            Component& component = object.GetComponentAt(i);
            if ((component.GetPhysicsHandlers() & handler) != 0 && component.IsCreated() &&
                component.IsActiveAndEnabled() && !component.IsDestroyRequested())
                call(component);
        }
    };
    SceneObject& object = self.GetSceneObject();
    // Read before the first visit, so that a handler which detaches the collider does not change
    // who else hears of this contact.
    Rigidbody* body = self._attachedBody;
    visit(object);
    // Colliders on child objects also report to the object of their body; the check keeps a
    // collider on that same object from being reported twice.
    if (body && &body->GetSceneObject() != &object) visit(body->GetSceneObject());
}

namespace {
// Marks the contacts of `current` that were not in `previous` (both sorted by key) and calls
// gone(contact) for each contact of `previous` missing from `current`.
template <class Contacts, class Gone>
void Compare(const Contacts& previous, Contacts& current, Gone gone) {
    // Both lists are walked once, side by side. Previous keys 2, 5 and current keys 5, 7 give
    // gone(2), leave 5 as not fresh and leave 7 as fresh.
    size_t j = 0;
    for (auto& contact : current) contact.fresh = true;
    for (const auto& before : previous) {
        while (j < current.size() && current[j].key < before.key) ++j;
        if (j < current.size() && current[j].key == before.key) {
            current[j].fresh = false;
        } else {
            gone(before);
        }
    }
}
}  // namespace

void PhysicsWorld::Deliver() {
    // ForgetCollider asserts on this flag, since erasing contacts while the loops below run would
    // break them.
    _delivering = true;
    // A handler may switch colliders off; what it switched off hears nothing more this pass.
    auto live = [](const Contact& contact) { return contact.first->_inWorld && contact.second->_inWorld; };

    // Exits are sent without the `live` test, so the other side still hears of the exit when a
    // collider was switched off.
    Compare(_previousTriggers, _triggers, [&](const Contact& contact) {
        Notify(*contact.first, PhysicsHandler::TriggerExit,
               [&](Component& c) { c.OnTriggerExit(*contact.second); });
        Notify(*contact.second, PhysicsHandler::TriggerExit,
               [&](Component& c) { c.OnTriggerExit(*contact.first); });
    });
    for (Contact& contact : _triggers) {
        if (!contact.fresh) continue;
        if (!live(contact)) {
            // A skipped contact is not carried over to the previous list, so if the pair still
            // touches in a later step it counts as new and gets its enter then.
            contact.skipped = true;
            continue;
        }
        Notify(*contact.first, PhysicsHandler::TriggerEnter,
               [&](Component& c) { c.OnTriggerEnter(*contact.second); });
        Notify(*contact.second, PhysicsHandler::TriggerEnter,
               [&](Component& c) { c.OnTriggerEnter(*contact.first); });
    }
    // Runs over new contacts too, so a pair gets its stay in the same step as its enter.
    for (const Contact& contact : _triggers) {
        if (contact.skipped || !live(contact)) continue;
        Notify(*contact.first, PhysicsHandler::TriggerStay,
               [&](Component& c) { c.OnTriggerStay(*contact.second); });
        Notify(*contact.second, PhysicsHandler::TriggerStay,
               [&](Component& c) { c.OnTriggerStay(*contact.first); });
    }

    // Collisions report only their beginning, so here the comparison just marks what is fresh.
    Compare(_previousCollisions, _collisions, [](const Contact&) {});
    for (Contact& contact : _collisions) {
        if (!contact.fresh) continue;
        if (!live(contact)) {
            contact.skipped = true;
            continue;
        }
        // Each side is given the other collider first and a normal that points towards itself,
        // hence the sign change for the second.
        const Collision forFirst{contact.second, contact.first, contact.point, contact.normal};
        const Collision forSecond{contact.first, contact.second, contact.point, -contact.normal};
        Notify(*contact.first, PhysicsHandler::CollisionEnter,
               [&](Component& c) { c.OnCollisionEnter(forFirst); });
        Notify(*contact.second, PhysicsHandler::CollisionEnter,
               [&](Component& c) { c.OnCollisionEnter(forSecond); });
    }

    auto skipped = [](const Contact& contact) { return contact.skipped; };
    // Must happen before the swap, so that what becomes the previous list holds only contacts that
    // were reported.
    std::erase_if(_triggers, skipped);
    std::erase_if(_collisions, skipped);
    // Swapping keeps the storage of both lists in use; GatherContacts clears the stale one on the
    // next step.
    std::swap(_previousTriggers, _triggers);
    std::swap(_previousCollisions, _collisions);
    _delivering = false;
}

// ---- Casts ----

int PhysicsWorld::Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                       std::uint32_t layerMask, QueryTriggers triggers, RaycastHit* closest,
                       std::span<RaycastHit> all) {
    const glm::vec3 unit = Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused as well as zero and
    // negative ones.
    if (unit == glm::vec3(0.0f) || !(maxDistance > 0.0f)) return 0;
    // An infinite distance is allowed and is cut to LongestCast here, which keeps the end point
    // finite.
    const float length = std::min(maxDistance, LongestCast);
    Bullet::HitSink sink{layerMask,
                         triggers == QueryTriggers::Collide,
                         ToBullet(origin),
                         ToBullet(origin + unit * length),
                         length,
                         closest,
                         all};
    // A negative radius is the sign for a plain ray; the sphere casts clamp theirs to zero or
    // more, so they do not land here by accident.
    if (radius < 0.0f) {
        Bullet::RaySink callback(sink);
        _bullet->world.rayTest(sink.from, sink.to, callback);
    } else {
        btSphereShape sphere(std::max(radius, SmallestCastRadius));
        Bullet::SweepSink callback(sink);
        _bullet->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), sink.from),
                                       btTransform(btQuaternion::getIdentity(), sink.to), callback);
    }
    // Only the first `count` entries were written, so the sort stops there and the caller gets
    // them nearest first.
    if (!closest) std::sort(all.begin(), all.begin() + sink.count, Bullet::HitSink::NearerFirst);
    return sink.count;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    // `hit` is written only when something is hit, so on false it keeps what the caller had in it.
    return Cast(origin, -1.0f, direction, maxDistance, layerMask, triggers, &hit, {}) > 0;
}

bool PhysicsWorld::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                            std::uint32_t layerMask, QueryTriggers triggers) {
    // Cast normalises the direction, so the length is passed separately. Equal end points give
    // length zero and therefore no hit.
    return Raycast(start, end - start, hit, glm::length(end - start), layerMask, triggers);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) {
    // Without the clamp a negative radius would be taken for a ray.
    return Cast(origin, std::max(radius, 0.0f), direction, maxDistance, layerMask, triggers, &hit, {}) > 0;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                             QueryTriggers triggers) {
    // The null `closest` selects collecting into the span. The result is the number of entries
    // filled, at most results.size(), and an empty span gives 0.
    return Cast(origin, -1.0f, direction, maxDistance, layerMask, triggers, nullptr, results);
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                                QueryTriggers triggers) {
    // Fills and sorts the span as RaycastAll does, with the radius clamped as in SphereCast.
    return Cast(origin, std::max(radius, 0.0f), direction, maxDistance, layerMask, triggers, nullptr,
                results);
}

}  // namespace Engine
