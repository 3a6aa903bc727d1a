#pragma once
// Replaces the level instance under the level container.
#include <cstddef>
#include <optional>

#include "engine/core/Memory.h"
#include "engine/core/Scene.h"
#include "engine/fx/BreakableBody.h"
#include "game/Common.h"

class LevelEnvironment;
class Wall;

class LevelLoader : public Component {
public:
    // Editor fields, set by the scene wiring
    // The object level instances are placed under; only its transform is used.
    Ref<LevelEnvironment> _levelContainer;

    // Instantiates the template under the container at local position zero and returns its
    // LevelEnvironment; nullptr for an empty template or one whose root has no environment.
    LevelEnvironment* LoadLevel(const Engine::Template& levelPrefab);
    // Destroys the current level instance (at the end of the frame).
    // NOTE: the first child not already being destroyed goes, so two loads in one frame leave
    // only the newest instance.
    void UnloadCurrentLevel();

    void OnCreate() override;
    void OnFrameTick() override;

    // Lives around a whole load: the instance and what the level-loaded listeners add to it. The
    // next load is built while this level still stands, so what this one took is held aside for it
    // once the level it replaced has gone, and given back to be taken as it begins.
    class LoadScope {
    public:
        explicit LoadScope(LevelLoader& loader);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

    private:
        LevelLoader& _loader;
        std::optional<Engine::Memory::Recording> _recording;
        std::size_t _activeBefore = 0;
    };

private:
    // A breakable wall of the level loaded last, whose crashes' memory is made ready once the
    // frame of its load is over.
    Ref<Engine::BreakableBody> _crashesToPrepare;
    // A wall of that level, whose respawns' memory is made ready with the crashes'.
    Ref<Wall> _respawnsToPrepare;
    // What one build of a wall template takes at its busiest, learnt once per template.
    Engine::Template _rehearsedWall;
    Engine::Memory::Peaks _wallPeaks{};
    // Respawns whose blocks are made ready at once.
    static constexpr int PreparedRespawns = 4;
    // `respawns` respawns' worth of blocks of `wall`'s template.
    Engine::Memory::Peaks RehearseWall(const Wall& wall, int respawns);
    // Whether a level's crashes and respawns have been made ready once in this session.
    bool _preparedOnce = false;
    // Characters kept for a level root's name ("Level " and the level's); a longer one is copied
    // into storage of its own.
    static constexpr std::size_t RootNameRoom = 64;
    int _loadFrame = -1;
    // What the last whole load took at its busiest, held for the next from the frame after it.
    Engine::Memory::Peaks _loadPeaks{};
    bool _holdForNextLoad = false;
    Engine::Memory::Reserve _nextLoad;
    // Components the last whole load made active, for the scene's lists to have room for the next.
    int _loadComponents = 0;
};
