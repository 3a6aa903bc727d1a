#include "engine/fx/BreakableBody.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Memory.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

namespace {

// Fragments lose speed quickly and grip the ground, so they come to rest within their lifetime.
constexpr float FragmentDrag = 0.1f;
constexpr float FragmentAngularDrag = 0.5f;
constexpr float FragmentFriction = 0.8f;
// Upward share of the launch, as a fraction of the explosion speed.
constexpr float UpwardShare = 0.6f;
// Least sideways share of a piece's launch (of the explosion speed).
constexpr float MinSideSpread = 0.5f;
// Spin of a fragment, in radians per second per m/s of launch speed.
constexpr float SpinPerSpeed = 0.75f;
// Physics steps of a rehearsed demolition: the pieces' contacts with the ground and each other.
constexpr int RehearsedSteps = 20;

}  // namespace

// ---- FragmentSystem ----

FragmentSystem::FragmentSystem(Scene& scene) : SceneSystem(scene) {
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    for (int layer = 0; layer < Layers::Count; ++layer) {
        if (layer == Layers::Ground || layer == BreakableBody::FragmentLayer) continue;
        world.IgnoreLayerCollision(BreakableBody::FragmentLayer, layer);
    }
    _live.reserve(static_cast<size_t>(_maxFragments));
}

void FragmentSystem::SetMaxFragments(int maxFragments) {
    assert(maxFragments > 0 && "the fragment cap must allow at least one fragment");
    _maxFragments = std::max(1, maxFragments);
    Prune();
    while (static_cast<int>(_live.size()) > _maxFragments) RemoveOldest();
}

int FragmentSystem::LiveCount() {
    Prune();
    return static_cast<int>(_live.size());
}

void FragmentSystem::Add(SceneObject& fragment) {
    if (static_cast<int>(_live.size()) >= _maxFragments) Prune();
    while (static_cast<int>(_live.size()) >= _maxFragments) RemoveOldest();
    _live.emplace_back(&fragment);
}

void FragmentSystem::Prepare(const BreakableBody& like, int caps) {
    const glm::ivec3 grid = like.GetFragmentGrid();
    const int pieces = grid.x * grid.y * grid.z;
    // Handles to pieces already gone (with the last level) would keep their objects' blocks off
    // the lists this counts.
    Prune();
    if (grid != _rehearsedGrid) {
        std::optional<Memory::Recording> recording;
        // Back to this scene as the active one once the rehearsal's scene is gone.
        ActiveSceneScope active(GetScene());
        Scene rehearsal;
        SceneObject& parent = rehearsal.CreateObject("Fragments");
        SceneObject& object = rehearsal.CreateObject("Rehearsal");
        const glm::vec3 scale = like.GetTransform().GetLossyScale();
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<BoxCollider>().SetSize(like.GetSize());
        // The pieces land on a ground and on each other, as in a race.
        SceneObject& ground = rehearsal.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0.0f, -0.5f - like.GetSize().y * scale.y, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});
        if (const auto* renderer = like.GetSceneObject().GetComponent<MeshRenderer>()) {
            auto& copy = object.AddComponent<MeshRenderer>();
            copy.SetMesh(MeshKind::Cube);
            copy.SetMaterials(renderer->GetSharedMaterials());
        }
        auto& body = object.AddComponent<BreakableBody>();
        body.SetBox(like.GetCenter(), like.GetSize());
        body.SetFragmentGrid(grid);
        body.SetFragmentParent(&parent);
        body.SetSimulationType(SimulationType::Dynamic);
        PhysicsWorld& world = rehearsal.GetSystem<PhysicsWorld>();
        world.PhysicsTick();
        recording.emplace();
        body.Demolish();
        for (int step = 0; step < RehearsedSteps; ++step) world.PhysicsTick();
        _rehearsedPeaks = recording->GetPeaks();
        _rehearsedGrid = grid;
    }
    Memory::Prepare(_rehearsedPeaks, _maxFragments * std::max(1, caps), pieces);
    // The lists a cap's worth of pieces join (and leave) grow now too.
    Scene& scene = GetScene();
    scene.ReserveDestroys(_maxFragments);
    if (SceneObject* parent = like._fragmentParent.Get()) parent->ReserveChildren(_maxFragments);
    scene.GetSystem<PhysicsWorld>().Reserve(_maxFragments, _maxFragments);
}

void FragmentSystem::Prune() {
    std::erase_if(_live, [](const Ref<SceneObject>& fragment) {
        const SceneObject* object = fragment.Get();
        return !object || object->IsDestroyRequested();
    });
}

void FragmentSystem::RemoveOldest() {
    SceneObject* oldest = _live.front().Get();
    _live.erase(_live.begin());
    if (!oldest || oldest->IsDestroyRequested()) return;
    // Out of the physics world now, freed at the end of the frame.
    oldest->SetActive(false);
    GetScene().Destroy(*oldest);
}

// ---- BreakableBody ----

void BreakableBody::SetSimulationType(SimulationType type) {
    _simulationType = type;
    if (type == SimulationType::Static) {
        if (Rigidbody* body = _ownBody.Get()) body->SetEnabled(false);
        return;
    }
    Rigidbody* body = EnsureBody();
    body->SetKinematic(type == SimulationType::Kinematic);
    body->SetEnabled(true);
}

Rigidbody* BreakableBody::EnsureBody() {
    if (Rigidbody* body = _ownBody.Get()) return body;
    Rigidbody* body = GetSceneObject().GetComponent<Rigidbody>();
    if (!body) {
        body = &GetSceneObject().AddComponent<Rigidbody>();
        body->SetMass(_mass);
    }
    _ownBody.Reset(body);
    return body;
}

void BreakableBody::SetBox(const glm::vec3& center, const glm::vec3& size) {
    assert(size.x > 0 && size.y > 0 && size.z > 0 && "a breakable body needs a positive size");
    _center = center;
    _size = glm::max(size, glm::vec3(1e-3f));
}

void BreakableBody::SetFragmentGrid(const glm::ivec3& grid) {
    _grid = glm::clamp(grid, glm::ivec3(1), glm::ivec3(MaxFragmentsPerAxis));
}

void BreakableBody::SetMass(float mass) {
    assert(mass > 0 && "a breakable body needs a positive mass");
    _mass = std::max(mass, 1e-3f);
    if (Rigidbody* body = _ownBody.Get()) body->SetMass(_mass);
}

void BreakableBody::SetFragmentLifetime(float seconds) {
    _fragmentLifetime = std::max(0.0f, seconds);
}

void BreakableBody::Demolish() {
    if (_demolished) return;
    _demolished = true;

    Scene& scene = GetScene();
    SceneObject& object = GetSceneObject();
    Transform& transform = GetTransform();
    FragmentSystem& fragments = scene.GetSystem<FragmentSystem>();

    // The intact body's motion carries over to its pieces.
    glm::vec3 inheritedVelocity{0.0f};
    if (Rigidbody* body = object.GetComponentInParent<Rigidbody>();
        body && body->IsInWorld() && !body->IsKinematic()) {
        inheritedVelocity = body->GetVelocity();
    }

    PoolVector<std::shared_ptr<Material>> materials;
    if (auto* renderer = object.GetComponent<MeshRenderer>()) {
        const auto shared = renderer->GetSharedMaterials();
        materials.assign(shared.begin(), shared.end());
    }
    if (materials.empty() || !materials.front()) {
        materials.assign(1, Material::Create("Fragment", ShaderKind::Lit, _fragmentColor));
    }

    SceneObject* parent = _fragmentParent.Get();
    assert((!parent || parent->GetComponentInParent<BreakableBody>() != this) &&
           "fragments must not be created under the body they replace");
    const glm::vec3 parentScale = parent ? parent->GetTransform().GetLossyScale() : glm::vec3(1.0f);
    const glm::quat rotation = transform.GetRotation();
    const glm::vec3 cell = _size / glm::vec3(_grid);
    const glm::vec3 fragmentScale = cell * transform.GetLossyScale() / parentScale;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    const float fragmentMass = _mass / static_cast<float>(_grid.x * _grid.y * _grid.z);

    // Gone from physics before the pieces appear, so they do not start inside it.
    object.SetActive(false);

    fragments.ForgetGone();
    _fragments.clear();
    _fragments.reserve(static_cast<size_t>(_grid.x * _grid.y * _grid.z));
    // Each piece flies away from the centre, faster the farther out it sits (so neighbours part),
    // and all of them a little up.
    PoolVector<std::pair<Rigidbody*, glm::vec3>> launches;
    launches.reserve(_fragments.capacity());
    {
        ConstructionScope batch(scene);
        for (int z = 0; z < _grid.z; ++z) {
            for (int y = 0; y < _grid.y; ++y) {
                for (int x = 0; x < _grid.x; ++x) {
                    const glm::vec3 local = _center - _size * 0.5f + cell * (glm::vec3(x, y, z) + 0.5f);
                    SceneObject& piece = scene.CreateObject(object.GetName() + " Fragment", parent);
                    piece.SetLayer(FragmentLayer);
                    Transform& pieceTransform = piece.GetTransform();
                    pieceTransform.SetPositionAndRotation(transform.TransformPoint(local), rotation);
                    pieceTransform.SetLocalScale(fragmentScale);

                    auto& renderer = piece.AddComponent<MeshRenderer>();
                    renderer.SetMesh(MeshKind::Cube);
                    renderer.SetMaterials(materials);
                    auto& box = piece.AddComponent<BoxCollider>();
                    box.SetFriction(FragmentFriction);
                    auto& body = piece.AddComponent<Rigidbody>();
                    body.SetMass(fragmentMass);
                    body.SetDrag(FragmentDrag);
                    body.SetAngularDrag(FragmentAngularDrag);
                    // Debris meets only the ground and other debris, which never move into it.
                    body.SetSleepAllowed(true);

                    scene.Destroy(piece, _fragmentLifetime);
                    fragments.Add(piece);
                    _fragments.emplace_back(&piece);
                    glm::vec3 spread = (local - _center) / (_size * 0.5f);
                    // No piece flies straight up the middle: every column moves out a little more
                    // and the middle column's pieces go to either side in turn, so the pieces part
                    // where a body smashed through and neighbours still fly apart.
                    if (_grid.x > 1) {
                        const bool middle = std::abs(spread.x) < 1e-4f;
                        const float side =
                            middle ? ((y + z) % 2 == 0 ? 1.0f : -1.0f) : (spread.x > 0 ? 1.0f : -1.0f);
                        spread.x += side * MinSideSpread;
                    }
                    launches.emplace_back(&body, rotation * spread + up * UpwardShare);
                }
            }
        }
    }

    // Velocities once the bodies are in the world.
    for (const auto& [body, launch] : launches) {
        body->SetVelocity(inheritedVelocity + _pushVelocity + launch * _explosionSpeed);
        body->SetAngularVelocity(glm::cross(up, launch) * (_explosionSpeed * SpinPerSpeed));
    }
}

}  // namespace Engine
