#pragma once
// Dresses one racer's bar of the multi-racer panel in the racer's colour.
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "game/Common.h"

class ProgressColorChanger : public Component {
public:
    // Editor fields, set by the scene wiring
    // The bar's fill.
    Ref<Engine::Image> _progressFillImage;
    // The racer's position markers on the bar.
    Ref<Engine::Image> _progressPositionIndicator;
    Ref<Engine::Image> _progressPositionSecondaryIndicator;

    // The fill takes `color`; so do both markers unless `index` is 0 (the player's bar keeps the
    // markers' own colours).
    void SetColor(int index, Engine::Color color);
};
