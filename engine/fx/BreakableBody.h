#pragma once
// Breakable bodies: a box-shaped body that can be demolished into real physical fragments.
//
// The intact body is its object's own colliders and renderer; its simulation type decides whether
// they are static, carried by a kinematic body or simulated. Demolish() hides the intact object and
// puts a grid of box fragments (dynamic Rigidbodies) in its place, each flying outward; they settle
// on the ground and are destroyed after their lifetime. Fragments wear the intact renderer's
// materials, sit on their own FragmentLayer and meet only the ground and each other, so they never
// block racers, kunai or casts (FragmentSystem sets that layer's row of the collision matrix).
//
//   auto& body = object.AddComponent<Engine::BreakableBody>();
//   body.SetFragmentGrid({3, 2, 1});
//   ...
//   body.SetSimulationType(Engine::SimulationType::Dynamic);
//   body.Demolish();
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Memory.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Color.h"
#include "engine/physics/Layers.h"

namespace Engine {

class BreakableBody;
class Rigidbody;
class SceneObject;

// How the intact body takes part in physics.
enum class SimulationType {
    Static,     // its colliders do not move by physics (no body, or the body switched off)
    Kinematic,  // carried by a kinematic Rigidbody: moved by its transform, pushes dynamic bodies
    Dynamic,    // a simulated Rigidbody: falls, is pushed
};

// The scene's live fragments: keeps them under a cap (the oldest go first) and sets the layer
// collision matrix so that FragmentLayer meets only Ground and itself (no other layer's row changes).
// Created on first use.
class FragmentSystem final : public SceneSystem {
public:
    static constexpr int DefaultMaxFragments = 240;

    explicit FragmentSystem(Scene& scene);

    // Most fragments alive at once in this scene; more demolitions remove the oldest at once.
    [[nodiscard]] int GetMaxFragments() const { return _maxFragments; }
    void SetMaxFragments(int maxFragments);
    // Fragments alive now (removed ones excluded).
    [[nodiscard]] int LiveCount();

    // Takes a new fragment under the cap, removing the oldest ones if needed.
    void Add(SceneObject& fragment);
    // Lets go of fragments already destroyed: a handle keeps its object's memory held, so a
    // demolition calls this first and takes the blocks the gone pieces had.
    void ForgetGone() { Prune(); }

    // Makes the engine memory for a cap's worth of fragments like `like`'s ready now (e.g. at a
    // level's load), so crashes later take their pieces from the free lists, not from the heap.
    // Rehearses one demolition in a scene of its own (this scene and its physics stay untouched),
    // once per fragment grid: later loads only top the free lists up to what it held. `caps`
    // cap's worths of blocks are made ready.
    void Prepare(const BreakableBody& like, int caps = 1);

private:
    void Prune();
    void RemoveOldest();

    std::vector<Ref<SceneObject>> _live;  // oldest first
    int _maxFragments = DefaultMaxFragments;
    glm::ivec3 _rehearsedGrid{0};  // the grid _rehearsedPeaks was recorded for
    Memory::Peaks _rehearsedPeaks{};
};

class BreakableBody : public Component {
public:
    // Fragments live on this layer, which nothing else uses. It is left out of the default cast mask
    // and of every racer's mask.
    static constexpr int FragmentLayer = Layers::Fragment;
    // Largest grid along one axis.
    static constexpr int MaxFragmentsPerAxis = 8;

    [[nodiscard]] SimulationType GetSimulationType() const { return _simulationType; }
    // Static switches off the body this component made (colliders go static); Kinematic and Dynamic
    // add a Rigidbody to the object when it has none.
    void SetSimulationType(SimulationType type);

    // The intact box in the object's local space (before its scale): centre and size. The default
    // unit box at the origin matches the built-in Cube mesh.
    [[nodiscard]] glm::vec3 GetCenter() const { return _center; }
    [[nodiscard]] glm::vec3 GetSize() const { return _size; }
    void SetBox(const glm::vec3& center, const glm::vec3& size);
    // Fragments along local x, y and z; each count is held to 1..MaxFragmentsPerAxis.
    [[nodiscard]] glm::ivec3 GetFragmentGrid() const { return _grid; }
    void SetFragmentGrid(const glm::ivec3& grid);
    // Total mass in kg, shared evenly by the fragments and used by the intact body.
    [[nodiscard]] float GetMass() const { return _mass; }
    void SetMass(float mass);
    // Launch speed in m/s of the outermost fragments (inner ones in proportion, all a little up),
    // added to the body's own velocity.
    [[nodiscard]] float GetExplosionSpeed() const { return _explosionSpeed; }
    void SetExplosionSpeed(float speed) { _explosionSpeed = speed; }
    // World velocity in m/s added to every fragment's launch: the way the body was smashed (a wall
    // broken by a racer coming down the track throws its pieces on ahead). Zero by default.
    [[nodiscard]] glm::vec3 GetPushVelocity() const { return _pushVelocity; }
    void SetPushVelocity(const glm::vec3& velocity) { _pushVelocity = velocity; }
    // Seconds of scaled time a fragment lives.
    [[nodiscard]] float GetFragmentLifetime() const { return _fragmentLifetime; }
    void SetFragmentLifetime(float seconds);
    // Where fragments are created: nullptr (the default) puts them at the scene's root. Give an
    // object that outlives this one (e.g. the level container), not this object or its children.
    void SetFragmentParent(SceneObject* parent) { _fragmentParent.Reset(parent); }
    // Fragments' colour when the object has no MeshRenderer to take materials from.
    [[nodiscard]] Color GetFragmentColor() const { return _fragmentColor; }
    void SetFragmentColor(Color color) { _fragmentColor = color; }

    // Breaks the body: deactivates its object and creates the fragments. Once only; later calls
    // do nothing.
    void Demolish();
    [[nodiscard]] bool IsDemolished() const { return _demolished; }
    // The fragments made by Demolish (entries read empty once a fragment is gone).
    [[nodiscard]] const PoolVector<Ref<SceneObject>>& Fragments() const { return _fragments; }

private:
    friend class FragmentSystem;
    Rigidbody* EnsureBody();

    SimulationType _simulationType = SimulationType::Static;
    Ref<Rigidbody> _ownBody;
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
    glm::ivec3 _grid{3, 3, 1};
    float _mass = 20.0f;
    float _explosionSpeed = 4.0f;
    glm::vec3 _pushVelocity{0.0f};
    float _fragmentLifetime = 3.0f;
    Ref<SceneObject> _fragmentParent;
    Color _fragmentColor = Color::White();
    PoolVector<Ref<SceneObject>> _fragments;
    bool _demolished = false;
};

}  // namespace Engine
