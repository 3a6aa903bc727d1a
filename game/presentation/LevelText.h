#pragma once
// The HUD's level number label.
#include "engine/ui/Text.h"
#include "game/Common.h"

class LevelText : public Component {
public:
    // Editor fields, set by the scene wiring
    Ref<Engine::Text> _levelText;

    // Shows the decimal digits of `levelIndex` and nothing else; the caller passes the number to
    // show (level index + 1).
    void SetLevelIndex(int levelIndex);
};
