#pragma once
// The level catalogue as a scene component: maps an ever-growing level index onto its entries.
// The first pass plays the entries in order; after the last one it picks random entries from the
// tail that starts at _repeatLevelIndex, never the same one twice in a row.
#include "game/Common.h"
#include "game/levels/LevelData.h"

class LevelDataProvider : public Component {
public:
    // Editor fields, set by the scene wiring
    ReorderableLevelData _levelData;
    // When 0 or more, every request uses this position instead of the requested index.
    int _fixedLevelIndex = -1;
    // First catalogue position of the random tail.
    int _repeatLevelIndex = 1;

    // The entry for a 0-based level index; nullptr only when the catalogue is empty.
    // NOTE: a tail of one position (catalogue shorter than _repeatLevelIndex + 2) plays that
    // position every time; a tail start outside the catalogue is clamped into it.
    [[nodiscard]] const LevelData* GetLevelData(int index);

    [[nodiscard]] int PreviousRandomIndex() const { return _previousRandomIndex; }

private:
    int _previousRandomIndex = 0;
};
