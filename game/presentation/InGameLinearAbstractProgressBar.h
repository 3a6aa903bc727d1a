#pragma once
// A horizontal gauge of two sliders (the player's fever meter): a gain shows at once on the
// trailing back layer and the front layer catches up; a loss shows at once on the front layer and
// the back layer follows. In fever the front fill is tinted and a badge and a lit lightning icon
// pop in.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/presentation/AbstractProgressBar.h"

namespace OsprelGames {

class InGameLinearAbstractProgressBar : public AbstractProgressBar {
public:
    // Editor fields, set by the scene wiring
    // Fever badge, visible only in fever. A UI image: the gauge sits on the screen-space HUD.
    Engine::Ref<Engine::Image> _feverSprite;
    // The lightning icon, unlit and lit variants, and its transform (pulsed).
    Engine::Ref<Engine::Image> _lightningSpriteDark;
    Engine::Ref<Engine::Image> _lightningSpriteLight;
    Engine::Ref<Engine::Transform> _lightning;
    // Fill image of the front slider (tinted).
    Engine::Ref<Engine::Image> _frontSliderImage;
    // Trailing layer behind the front slider, and the main layer.
    Engine::Ref<Engine::Slider> _backSlider;
    Engine::Ref<Engine::Slider> _frontSlider;
    Engine::Color _normalColor = Engine::Color::White();
    Engine::Color _feverColor = Engine::Color::White();
    // Speed of animated fills, value units per second.
    float _fillSpeed = 1;
    // In two-layer mode, delay before the animated layer starts moving, seconds.
    float _backSliderDelay = 0.4f;
    // Duration of show and hide, seconds.
    float _showDuration = 0.3f;
    // Only the front slider is used; the back slider is hidden.
    bool _useOneLayer = false;
    // Hide at once on creation.
    bool _hideAtStart = false;
    // Current target value, 0..1.
    float _currentValue = 0;

    void SetValue(float value) override;
    void SetValueImmediately(float value) override;
    [[nodiscard]] float GetValue() const override { return _currentValue; }
    Engine::Tween Show() override;
    Engine::Tween Hide(bool withoutAnimation) override;
    void Reset() override;

    // Lights the lightning icon (the lit image enabled, the unlit one disabled) or unlights it.
    void SetLightningEnalbed(bool enabled);
    // Fever look: fever tint, badge and lightning pop in.
    void SetFever();
    // Normal look: normal tint, badge and lightning pop out, badge hidden, lightning unlit.
    void ResetFever();

protected:
    void OnCreate() override;

private:
    // Stops the slider's fill and jumps it to `value`.
    void Jump(Engine::Tween& fill, Engine::Slider* slider, float value);
    // Tweens the slider to `value` at _fillSpeed, linear, after `delay`. Each slider keeps one fill
    // tween and restarts it, so a value set every frame allocates nothing.
    void Fill(Engine::Tween& fill, Engine::Slider* slider, float value, float delay);
    void TintFront(Engine::Color color);

    Engine::Tween _frontFill;
    Engine::Tween _backFill;
};

}  // namespace OsprelGames
