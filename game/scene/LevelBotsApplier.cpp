/*
 * Subscribes to the level manager's load event on creation and, each time a level loads, sets the
 * bots' run speed and reach from it.
 */
#include "game/scene/LevelBotsApplier.h"

#include "game/characters/PlayerMovement.h"
#include "game/levels/LevelBotSettings.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"

void LevelBotsApplier::OnCreate() {
    if (LevelManager* levels = _levelManager.Get()) {
        levels->LevelLoadedEvent.Subscribe(*this, [this](LevelEnvironment& level) { OnLevelLoaded(level); });
    }
}

void LevelBotsApplier::OnLevelLoaded(LevelEnvironment& level) {
    const LevelBotSettings* settings = level.GetSceneObject().GetComponent<LevelBotSettings>();
    // Stops at the shortest of the three lists, so every index below is valid in each.
    for (size_t i = 0; i < _bots.size() && i < _runSpeeds.size() && i < _throwDistances.size(); ++i) {
        // A bot beyond the level's list gets an empty entry, and value_or then restores the
        // scene's numbers over those of the previous level.
        const LevelBotEntry asked =
            settings && i < settings->bots.size() ? settings->bots[i] : LevelBotEntry{};
        if (PlayerMovement* movement = _bots[i].movement.Get())
            movement->SetInitialRunSpeed(asked.runSpeed.value_or(_runSpeeds[i]));
        SetBotReach(_bots[i], asked.throwDistance.value_or(_throwDistances[i]), _sensorNear);
    }
}
