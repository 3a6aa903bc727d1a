/*
 * Drives a gauge of two sliders, where one jumps to a new value and the other follows by tween,
 * plus the fever look around it. SetValue picks which slider jumps by comparing the new value with
 * _currentValue, which holds the target and not what a moving slider shows. Each slider has one
 * long-lived tween that Jump pauses and Fill restarts. Show and Hide animate the bar's own
 * transform, while the fever methods animate the badge and the lightning in sequences of their
 * own.
 */
#include "game/presentation/InGameLinearAbstractProgressBar.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace OsprelGames {

namespace {

constexpr float PopScale = 1.2f;
constexpr float BadgeHiddenScale = 0.01f;
constexpr float PopDuration = 0.1f;

}  // namespace

void InGameLinearAbstractProgressBar::OnCreate() {
    if (_hideAtStart) Hide(true);
    if (_backSlider) _backSlider->GetSceneObject().SetActive(!_useOneLayer);
    SetLightningEnalbed(false);
    SetValueImmediately(_currentValue);
}

void InGameLinearAbstractProgressBar::SetLightningEnalbed(bool enabled) {
    if (_lightningSpriteLight) _lightningSpriteLight->SetEnabled(enabled);
    if (_lightningSpriteDark) _lightningSpriteDark->SetEnabled(!enabled);
}

void InGameLinearAbstractProgressBar::Jump(Engine::Tween& fill, Engine::Slider* slider, float value) {
    // Paused and not killed, so that Fill can restart the same tween later. Without the pause, a
    // running fill would overwrite the jump on its next update.
    fill.Pause();
    if (slider) slider->SetValue(value);
}

void InGameLinearAbstractProgressBar::Fill(Engine::Tween& fill, Engine::Slider* slider, float value,
                                           float delay) {
    if (!slider) return;
    if (fill.IsActive()) {
        // Starts from what the slider shows now, so a target that changes in mid-fill bends the
        // movement without a jump.
        fill.ChangeValues(slider->GetValue(), value, _fillSpeed).Restart(true);
        return;
    }
    // Reached when the slider has no live tween. SetAutoKill(false) keeps the tween after it ends,
    // which is what lets later calls take the restart branch above. The delay argument is used
    // only here.
    fill = GetScene()
               .GetSystem<Engine::TweenSystem>()
               .To<float>([slider] { return slider->GetValue(); }, [slider](float v) { slider->SetValue(v); },
                          value, _fillSpeed)
               .SetSpeedBased()
               .SetEase(Engine::Ease::Linear)
               .SetDelay(delay)
               .SetAutoKill(false)
               .SetTarget(*slider);
}

void InGameLinearAbstractProgressBar::SetValueImmediately(float value) {
    _currentValue = std::clamp(value, 0.0f, 1.0f);
    Jump(_backFill, _backSlider.Get(), _currentValue);
    Jump(_frontFill, _frontSlider.Get(), _currentValue);
}

void InGameLinearAbstractProgressBar::SetValue(float value) {
    if (_useOneLayer) {
        Fill(_frontFill, _frontSlider.Get(), value, 0);
    } else if (_currentValue < value) {
        // A gain from 0.3 to 0.6 puts the back layer at 0.6 at once; with the default settings the
        // front waits 0.4 s, then covers the 0.3 in 0.3 s.
        Jump(_backFill, _backSlider.Get(), value);
        Fill(_frontFill, _frontSlider.Get(), value, _backSliderDelay);
    } else {
        // A loss from 0.6 to 0.2 drops the front at once and lets the back layer follow. An equal
        // value also comes here.
        Jump(_frontFill, _frontSlider.Get(), value);
        Fill(_backFill, _backSlider.Get(), value, _backSliderDelay);
    }
    // Stored last, because the branches above compare against the old target.
    _currentValue = std::clamp(value, 0.0f, 1.0f);
}

Engine::Tween InGameLinearAbstractProgressBar::Show() {
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    // A hide still running would switch the bar off when it ends.
    tweens.Kill(GetTransform());
    GetSceneObject().SetActive(true);
    return tweens.Scale(GetTransform(), 1.0f, _showDuration).SetEase(Engine::Ease::OutBack);
}

Engine::Tween InGameLinearAbstractProgressBar::Hide(bool withoutAnimation) {
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    tweens.Kill(GetTransform());
    if (withoutAnimation) {
        GetSceneObject().SetActive(false);
        // Zero scale is also where the animated hide ends, so the next Show grows from nothing
        // either way.
        GetTransform().SetLocalScale({0, 0, 0});
        return {};
    }
    Engine::SceneObject* self = &GetSceneObject();
    return tweens.Scale(GetTransform(), 0.0f, _showDuration).OnComplete([self] { self->SetActive(false); });
}

void InGameLinearAbstractProgressBar::Reset() {
    SetLightningEnalbed(false);
    SetValueImmediately(0);
    ResetFever();
}

void InGameLinearAbstractProgressBar::TintFront(Engine::Color color) {
    if (_frontSliderImage) _frontSliderImage->SetColor(color);
}

void InGameLinearAbstractProgressBar::SetFever() {
    TintFront(_feverColor);
    if (_feverSprite) _feverSprite->SetEnabled(true);
    SetLightningEnalbed(true);

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    // Both parts are placed at absolute times: 0 to 0.1 s up to 1.2, then 0.1 to 0.2 s back to 1.
    // A part that is not set leaves the other's timing unchanged.
    Engine::Sequence pop = tweens.CreateSequence();
    // Badge and lightning swell together, then settle together.
    if (_feverSprite) {
        Engine::Transform& badge = _feverSprite->GetTransform();
        tweens.Kill(badge);
        badge.SetLocalScale(glm::vec3(BadgeHiddenScale));
        pop.Insert(0, tweens.Scale(badge, PopScale, PopDuration).SetEase(Engine::Ease::InOutSine));
        pop.Insert(PopDuration, tweens.Scale(badge, 1.0f, PopDuration).SetEase(Engine::Ease::InOutSine));
    }
    if (_lightning) {
        Engine::Transform& lightning = *_lightning;
        tweens.Kill(lightning);
        lightning.SetLocalScale(glm::vec3(1.0f));
        pop.Insert(0, tweens.Scale(lightning, PopScale, PopDuration).SetEase(Engine::Ease::InOutSine));
        pop.Insert(PopDuration, tweens.Scale(lightning, 1.0f, PopDuration).SetEase(Engine::Ease::InOutSine));
    }
    pop.SetLink(*this);
}

void InGameLinearAbstractProgressBar::ResetFever() {
    TintFront(_normalColor);

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Sequence pop = tweens.CreateSequence();
    // One after the other: badge swells, lightning swells, badge shrinks away, lightning settles.
    if (_feverSprite) {
        Engine::Transform& badge = _feverSprite->GetTransform();
        tweens.Kill(badge);
        badge.SetLocalScale(glm::vec3(1.0f));
        pop.Insert(0, tweens.Scale(badge, PopScale, PopDuration).SetEase(Engine::Ease::InOutSine));
        // In steps of 0.1 s, the badge swells from 0 and shrinks from 0.2, while the lightning
        // swells from 0.1 and settles from 0.3.
        pop.Insert(2 * PopDuration,
                   tweens.Scale(badge, BadgeHiddenScale, PopDuration).SetEase(Engine::Ease::InOutSine));
    }
    if (_lightning) {
        Engine::Transform& lightning = *_lightning;
        tweens.Kill(lightning);
        lightning.SetLocalScale(glm::vec3(1.0f));
        pop.Insert(PopDuration,
                   tweens.Scale(lightning, PopScale, PopDuration).SetEase(Engine::Ease::InOutSine));
        pop.Insert(3 * PopDuration,
                   tweens.Scale(lightning, 1.0f, PopDuration).SetEase(Engine::Ease::InOutSine));
    }
    // Runs at 0.4 s, when the last scale step has ended. Disabling the badge any earlier than 0.3
    // s would cut off its shrinking.
    pop.InsertCallback(4 * PopDuration, [this] {
        if (_feverSprite) _feverSprite->SetEnabled(false);
        SetLightningEnalbed(false);
    });
    // The callback uses this, so the sequence must not outlive the bar.
    pop.SetLink(*this);
}

}  // namespace OsprelGames
