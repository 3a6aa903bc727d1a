#pragma once
// One target arrow on the track. Lighting it (or putting it out) flashes its sprite to the new
// colour: 0.1 s to the colour with 0.1 more alpha, then 0.1 s to the colour itself.
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/Common.h"

class ArrowItem : public Component {
public:
    // Length of each of the two steps of a flash, seconds.
    static constexpr float FlashStepDuration = 0.1f;
    // Extra alpha at the flash's peak.
    static constexpr float FlashAlphaBoost = 0.1f;

    // Editor fields, set by the scene wiring
    Ref<Engine::SpriteRenderer> _sprite;
    // The unlit colour, taken by the sprite on the first frame.
    Engine::Color _defaultColor = Engine::Color::White();

    // Lights the arrow in `color`; does nothing when it is already lit with the same fever flag.
    void SetColor(Engine::Color color, bool isFeverColor);
    // Puts the arrow out (back to _defaultColor); does nothing when it is not lit. The fever flag
    // keeps its last value.
    void ResetColor();

    [[nodiscard]] bool IsSet() const { return _isSet; }
    [[nodiscard]] bool IsFeverColor() const { return _isFeverColor; }
    // The running colour animation (empty when none runs).
    [[nodiscard]] const Engine::Sequence& ColorAnimation() const { return _seq; }

protected:
    void OnFirstFrame() override;
    void OnDestroy() override { StopFlash(); }

private:
    // Replaces the running animation by a flash towards `color`.
    void Flash(Engine::Color color);
    void StopFlash();

    bool _isSet = false;
    bool _isFeverColor = false;
    Engine::Sequence _seq;
};
