#pragma once
// A red border round the screen for a wrong action: Show() fades it in to _borderMaxAlpha (scaled by
// an intensity 0..1) and leaves it; ShowAndHide() fades it out again right after; Show(intensity,
// hideAfter) fades out hideAfter seconds after it is in (a negative hideAfter keeps it shown); Hide()
// fades it out. A new call replaces the running fade.
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "framework/tools/Singleton.h"

class ScreenWrongActionFeedback : public Singleton<ScreenWrongActionFeedback> {
public:
    // Editor fields, set by the scene wiring
    // A screen-filling image above the game.
    Engine::Ref<Engine::Image> _border;
    float _borderMaxAlpha = 1;
    // Seconds.
    float _showDuration = 0.15f;
    float _hideDuration = 0.35f;

    Engine::Sequence _fadeSequence;

    Engine::Sequence Show() { return Show(1, -1); }
    Engine::Sequence Show(float intensity) { return Show(intensity, -1); }
    Engine::Sequence ShowAndHide() { return Show(1, 0); }
    Engine::Sequence Show(float intensity, float hideAfter);
    Engine::Sequence Hide();

protected:
    void OnFirstFrame() override;

private:
    [[nodiscard]] Engine::Tween FadeTo(float alpha, float duration);
};
