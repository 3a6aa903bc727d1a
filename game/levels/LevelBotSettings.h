#pragma once
// What a level asks of its racing bots, as data: read from the level file, carried by the level
// instance's root and applied to the scene's bots when the level loads.
#include <optional>

#include "engine/core/Memory.h"
#include "game/Common.h"

// One racing bot of a level (bot i of the scene takes entry i); an unset value keeps the
// character's own.
struct LevelBotEntry {
    // Normal run speed, m/s.
    std::optional<float> runSpeed;
    // Throw range, m; the bot looks for walls as far ahead.
    std::optional<float> throwDistance;
};

// What the scene's characters allow a level to ask of its bots.
struct LevelBotLimits {
    int maxCount = 0;
    float minRunSpeed = 0;
    float maxRunSpeed = 0;
    float minThrowDistance = 0;
    float maxThrowDistance = 0;
};

// On a level instance's root, beside its LevelEnvironment.
class LevelBotSettings : public Component {
public:
    // Editor field, set by the level builder: entry i for bot i; bots past the list keep their own.
    // On the lists, so a level's load takes the room from what the last load held for it.
    Engine::PoolVector<LevelBotEntry> bots;
};
