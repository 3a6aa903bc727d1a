#pragma once
// One racer's progress bar: a slider from 0 (start line) to 1 (finish line). Animated sets reuse
// one value tween that is kept after it completes.
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "game/Common.h"
#include "game/presentation/IProgressBar.h"

class LevelProgressController : public Component, public IProgressBar {
public:
    // Length of an animated set, seconds.
    static constexpr float SlideDuration = 0.5f;

    // Editor fields, set by the scene wiring
    Ref<Engine::Slider> _levelSlider;

    // Drops the animation and shows 0.
    void Reset() override;
    // The value the slider shows now.
    [[nodiscard]] float GetProgress() const override;
    // Without animation the slider jumps (an animation in flight keeps running and overwrites it
    // on its next step); with animation it slides from its current value over 0.5 s.
    void SetProgress(float progress, bool isWithAnimation) override;

private:
    Engine::Tween _slideTween;
};
