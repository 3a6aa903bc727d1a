#pragma once
// Replaces the level instance under the level container.
#include "engine/core/Scene.h"
#include "engine/fx/BreakableBody.h"
#include "game/Common.h"

class LevelEnvironment;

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

    void OnFrameTick() override;

private:
    // A breakable wall of the level loaded last, whose crashes' memory is made ready once the
    // frame of its load is over.
    Ref<Engine::BreakableBody> _crashesToPrepare;
    int _loadFrame = -1;
};
