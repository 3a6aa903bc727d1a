/*
 * Fades a border image in and out by animating only its alpha. Show and Hide both kill the
 * sequence held in _fadeSequence, build a new one from FadeTo tweens and store it there, so one
 * fade at a time drives the border. Without a border they return an empty sequence.
 */
#include "kit/presentation/ScreenWrongActionFeedback.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/TweenSystem.h"

namespace {

// Times this close to 0 count as 0 (a hide straight after showing).
constexpr float NearZero = 1e-6f;

}  // namespace

// Makes the border transparent but keeps its red, green and blue, which the fades rely on.
void ScreenWrongActionFeedback::OnFirstFrame() {
    if (Engine::Image* border = _border.Get()) {
        Engine::Color color = border->GetColor();
        color.a = 0;
        border->SetColor(color);
    }
}

// Dereferences the border without a test, so callers must check _border first, as Show and Hide
// do.
Engine::Tween ScreenWrongActionFeedback::FadeTo(float alpha, float duration) {
    Engine::Image* border = _border.Get();
    return GetScene()
        .GetSystem<Engine::TweenSystem>()
        .ToAlpha([border] { return border->GetColor(); },
                 [border](Engine::Color color) { border->SetColor(color); }, alpha, duration)
        .SetTarget(*border);
}

Engine::Sequence ScreenWrongActionFeedback::Show(float intensity, float hideAfter) {
    _fadeSequence.Kill();
    if (!_border) return {};
    Engine::Sequence sequence = GetScene().GetSystem<Engine::TweenSystem>().CreateSequence();
    // The intensity is limited to 0..1 first: with _borderMaxAlpha at 0.8, an intensity of 0.5
    // fades to 0.4 and one of 3 to 0.8.
    sequence.Append(FadeTo(Engine::Clamp01(intensity) * _borderMaxAlpha, _showDuration));
    // A hideAfter of 0 fades out straight away, 2 waits two seconds, and -1 adds no fade-out. A
    // tiny negative such as -1e-7 counts as 0, and the max below keeps its interval from being
    // negative.
    if (hideAfter > 0 || std::abs(hideAfter) <= NearZero) {
        sequence.AppendInterval(std::max(hideAfter, 0.0f));
        sequence.Append(FadeTo(0, _hideDuration));
    }
    _fadeSequence = sequence;
    return sequence;
}

Engine::Sequence ScreenWrongActionFeedback::Hide() {
    _fadeSequence.Kill();
    if (!_border) return {};
    Engine::Sequence sequence = GetScene().GetSystem<Engine::TweenSystem>().CreateSequence();
    sequence.Append(FadeTo(0, _hideDuration));
    _fadeSequence = sequence;
    return sequence;
}
