#pragma once
// A breakable wall on the track. Crash() shatters its breakable pieces, tells the sensors and the
// thrower through WallCrashedEvent and, 2 to 4 s later, raises a fresh copy out of the ground in
// its place (unhittable for its 0.35 s rise) and destroys this one. A crashed wall is never
// restored: highlight and collider requests on it do nothing.
#include <memory>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/core/Scene.h"
#include "framework/tools/FloatRange.h"
#include "game/Common.h"

namespace Engine {
class BreakableBody;
class Collider;
class Material;
class Renderer;
}  // namespace Engine

class Wall : public Component {
public:
    // Every racer's sensors may listen, from the first sight of the wall on: room for them all
    // is made with the wall, not while racing.
    static constexpr int ExpectedCrashListeners = 16;
    Wall() { WallCrashedEvent.Reserve(ExpectedCrashListeners); }

    // Raised once, at the crash, with the wall that crashed.
    Event<Wall&> WallCrashedEvent;

    // Editor fields, set by the scene wiring
    // The intact wall that replaces this one after it crashed.
    Engine::Template _wallPrefab;
    // (The lists are on the engine's free lists: a respawned wall takes what the one it replaces
    // gave back.)
    // Solid colliders, off while a character is pulled through and while a new wall rises.
    Engine::PoolVector<Ref<Engine::Collider>> _colliders;
    // The breakable pieces.
    Engine::PoolVector<Ref<Engine::BreakableBody>> _rfRigidbodies;
    // Renderers and their materials when highlighted and when not (index-aligned).
    Engine::PoolVector<Ref<Engine::Renderer>> _highlightedRenderers;
    Engine::PoolVector<std::shared_ptr<Engine::Material>> _highlightMaterials;
    Engine::PoolVector<std::shared_ptr<Engine::Material>> _normalMaterials;
    // Outline materials outside and during the player's fever.
    std::shared_ptr<Engine::Material> _blackOutline;
    std::shared_ptr<Engine::Material> _blackOutlineFever;
    // The outline shown while highlighted.
    Ref<SceneObject> _highlightObject;
    // Seconds from the crash to the respawn (real time).
    FloatRange _delayRange{2.0f, 4.0f};
    // Optional marker, hidden once the wall crashed.
    Ref<SceneObject> _arrow;

    // Seconds after a respawn before the new wall's colliders come on.
    static constexpr float RiseDuration = 0.35f;
    // How far below its place a new wall starts its rise.
    static constexpr float RiseDepth = 2.0f;

    // Set once, at the crash.
    [[nodiscard]] bool HasBeenCrashed() const { return _hasBeenCrashed; }

    // Breaks the wall and schedules its respawn; a second call does nothing.
    void Crash();
    // Shows or hides the highlight (materials and outline, the fever outline while the player is in
    // fever); nothing on a crashed wall.
    void Highlight(bool shouldHightlight, bool playerInFever);
    // Switches the solid colliders; nothing on a crashed wall.
    void SetCollidersEnabled(bool enabled);
    // Replaces this crashed wall by a rising copy of _wallPrefab and destroys this one (unless
    // respawns were stopped).
    void DelayedRespawn();
    // Once the race is over a crashed wall stays down: no wall rises into the finish's view.
    void StopRespawning() { _respawns = false; }

private:
    // The wall's object exists and is not waiting for destruction.
    [[nodiscard]] bool IsAlive() const;

    bool _hasBeenCrashed = false;
    bool _respawns = true;
};
