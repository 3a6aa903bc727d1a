/*
 * Shows the rows of the racing bots and resizes the backing to match.
 */
#include "game/presentation/RacePanelRows.h"

void RacePanelRows::ShowRows(int botCount) {
    // Starts at 1 for the player's row. With 2 bots and the default sizes the height becomes 24 +
    // 36 * 3 = 132.
    int shown = 1;
    for (size_t i = 0; i < _botRows.size(); ++i) {
        SceneObject* row = _botRows[i].Get();
        if (!row) continue;
        const bool racing = static_cast<int>(i) < botCount;
        row->SetActive(racing);
        shown += racing ? 1 : 0;
    }
    if (Engine::RectTransform* backing = _backing.Get()) {
        const glm::vec2 size = backing->GetSizeDelta();
        backing->SetSizeDelta({size.x, _padding + _rowHeight * static_cast<float>(shown)});
    }
}
