#pragma once
// The multi-racer panel shows a row for each racer in the level only: at every level load (the
// wiring calls ShowRows) the bots' rows beyond the level's bot count are hidden and the panel's
// backing is fitted to the rows left (the player's row first, then one row per racing bot, top down).
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/Common.h"

class RacePanelRows : public Component {
public:
    // Editor fields, set by the scene wiring
    // The bots' rows, in bot order.
    std::vector<Ref<SceneObject>> _botRows;
    // The panel's backing, sized to the rows shown.
    Ref<Engine::RectTransform> _backing;
    // Height of the backing with no row, and of each row, in canvas units.
    float _padding = 24;
    float _rowHeight = 36;

    // Shows the rows of the player and of the first `botCount` bots.
    void ShowRows(int botCount);
};
