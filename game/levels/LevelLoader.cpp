#include "game/levels/LevelLoader.h"

#include <cassert>

#include "engine/fx/BreakableBody.h"
#include "engine/platform/Log.h"
#include "game/levels/LevelEnvironment.h"
#include "game/obstacles/Wall.h"

void LevelLoader::OnCreate() {
    // Two stores for the level roots' long names: a load names its root in the free one while the
    // root it replaces still holds the other, which comes back when that root goes.
    GetScene().ReserveNames(2, RootNameRoom);
}

LevelEnvironment* LevelLoader::LoadLevel(const Engine::Template& levelPrefab) {
    if (!levelPrefab) return nullptr;
    assert(_levelContainer && "the level loader needs its container");
    SceneObject& container = _levelContainer->GetSceneObject();
    // Built under the container: the root keeps the local pose the template gave it.
    SceneObject& root = GetScene().Instantiate(levelPrefab, &container);
    if (root.GetParent() != &container) root.SetParent(&container, false);
    root.GetTransform().SetLocalPosition({0, 0, 0});
    // Crashes take their fragments' memory from what is made ready in a later frame, once the
    // level this one replaces has gone at the end of this one and given back what its walls and
    // lying fragments held; made ready now, it would come from the heap a second time.
    _crashesToPrepare = root.GetComponentInChildren<Engine::BreakableBody>(true);
    _respawnsToPrepare = root.GetComponentInChildren<Wall>(true);
    _loadFrame = GetScene().GetTime().FrameCount();
    auto* environment = root.GetComponent<LevelEnvironment>();
    if (!environment)
        Engine::Log::Error("Level template \"" + root.GetName() + "\" has no LevelEnvironment on its root");
    return environment;
}

LevelLoader::LoadScope::LoadScope(LevelLoader& loader) : _loader(loader) {
    // Given back before the recording begins, so the build's takes count in full.
    _loader._nextLoad.Release();
    _recording.emplace();
    _activeBefore = _loader.GetScene().ActiveComponents().size();
}

LevelLoader::LoadScope::~LoadScope() {
    _loader._loadPeaks = _recording->GetPeaks();
    const std::size_t active = _loader.GetScene().ActiveComponents().size();
    _loader._loadComponents = active > _activeBefore ? static_cast<int>(active - _activeBefore) : 0;
    _loader._holdForNextLoad = true;
    _loader._loadFrame = _loader.GetScene().GetTime().FrameCount();
}

void LevelLoader::OnFrameTick() {
    // The frame count moves on after the end of frame's destroy queue.
    if (GetScene().GetTime().FrameCount() == _loadFrame) return;
    // Held first: the fragments' blocks are then made ready beyond it.
    if (_holdForNextLoad) {
        _holdForNextLoad = false;
        _nextLoad.Hold(_loadPeaks);
        GetScene().ReserveComponents(_loadComponents);
    }
    // The first race of a session keeps some of what is made ready for good (lists that grow to
    // their busiest once, its first saves, walls left down at its end), so the first preparation
    // makes twice as much: the first replay then finds the lists as full as later ones do.
    const int times = _preparedOnce ? 1 : 2;
    // A respawned wall's blocks are taken in its rise's frame, from lists that other work (the
    // tweens in between) has drawn on since the crashed wall gave its blocks back: a few walls'
    // worth is kept aside while the fragments' are made ready, then added to the lists.
    Engine::Memory::Reserve walls;
    if (Wall* wall = _respawnsToPrepare.Get()) {
        _respawnsToPrepare.Reset();
        walls.Hold(RehearseWall(*wall, PreparedRespawns * times));
        _preparedOnce = true;
    }
    if (Engine::BreakableBody* breakable = _crashesToPrepare.Get()) {
        _crashesToPrepare.Reset();
        GetScene().GetSystem<Engine::FragmentSystem>().Prepare(*breakable, times);
        _preparedOnce = true;
    }
}

Engine::Memory::Peaks LevelLoader::RehearseWall(const Wall& wall, int respawns) {
    if (!wall._wallPrefab) return {};
    if (!wall._wallPrefab.SharesBuilderWith(_rehearsedWall)) {
        _rehearsedWall = wall._wallPrefab;
        _wallPeaks = GetScene().PeaksOfInstantiate(wall._wallPrefab);
    }
    Engine::Memory::Peaks wanted{};
    for (std::size_t c = 0; c < wanted.size(); ++c) wanted[c] = _wallPeaks[c] * respawns;
    return wanted;
}

void LevelLoader::UnloadCurrentLevel() {
    assert(_levelContainer && "the level loader needs its container");
    SceneObject& container = _levelContainer->GetSceneObject();
    for (int i = 0; i < container.GetChildCount(); ++i) {
        SceneObject& child = container.GetChild(i);
        if (child.IsDestroyRequested()) continue;
        GetScene().Destroy(child);
        return;
    }
}
