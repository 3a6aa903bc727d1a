#pragma once
// Gives the scene's bots what each level asks of them (LevelBotSettings on the level's root: run
// speed and throw range) when the level loads, before its race starts; a bot the level says nothing
// of runs and throws as the scene built it.
#include <vector>

#include "game/Common.h"
#include "game/scene/CharacterTemplates.h"

class LevelEnvironment;
class LevelManager;

class LevelBotsApplier : public Component {
public:
    // Editor fields, set by the scene wiring
    Ref<LevelManager> _levelManager;
    std::vector<BotCharacterRefs> _bots;
    // Each bot's own run speed and throw range, and where its wall sphere begins ahead of it.
    std::vector<float> _runSpeeds;
    std::vector<float> _throwDistances;
    float _sensorNear = 1;

    void OnLevelLoaded(LevelEnvironment& level);

protected:
    void OnCreate() override;
};
