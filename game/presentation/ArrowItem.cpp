#include "game/presentation/ArrowItem.h"

#include "engine/tween/TweenSystem.h"

void ArrowItem::OnFirstFrame() {
    if (_sprite) _sprite->SetColor(_defaultColor);
}

void ArrowItem::SetColor(Engine::Color color, bool isFeverColor) {
    if (_isSet && _isFeverColor == isFeverColor) return;
    _isSet = true;
    _isFeverColor = isFeverColor;
    Flash(color);
}

void ArrowItem::ResetColor() {
    if (!_isSet) return;
    _isSet = false;
    Flash(_defaultColor);
}

void ArrowItem::StopFlash() {
    // Through a copy: the animation's kill empties _seq.
    Engine::Sequence running = std::move(_seq);
    running.Kill();
}

void ArrowItem::Flash(Engine::Color color) {
    StopFlash();
    Engine::SpriteRenderer* sprite = _sprite.Get();
    if (!sprite) return;

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    auto get = [sprite] { return sprite->GetColor(); };
    auto set = [sprite](Engine::Color value) { sprite->SetColor(value); };
    Engine::Color peak = color;
    peak.a += FlashAlphaBoost;
    // Linked to the sprite: its setters never run once the sprite is gone.
    _seq = tweens.CreateSequence()
               .Append(
                   tweens.To<Engine::Color>(get, set, peak, FlashStepDuration).SetEase(Engine::Ease::OutSine))
               .Append(
                   tweens.To<Engine::Color>(get, set, color, FlashStepDuration).SetEase(Engine::Ease::InSine))
               .SetLink(*sprite)
               // Let go once it ends, so a finished flash's storage serves the next flash instead
               // of staying held by an arrow long passed.
               .OnKill([this] { _seq = Engine::Sequence(); });
}
