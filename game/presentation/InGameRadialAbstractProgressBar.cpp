/*
 * Turns a value from 0 to 1 into an arc angle on the bar's own material and animates the bar's
 * position, scale and fever badge. Tweens are found again by their target: the material for fills,
 * the bar's transform for Show and Hide, the badge for fever pops. Each of these operations first
 * kills what runs on its target, so a new request replaces the old one. OnCreate must store the
 * resting position and the material before it calls the other methods, which depend on them.
 */
#include "game/presentation/InGameRadialAbstractProgressBar.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace OsprelGames {

namespace {

constexpr float BadgePopScale = 1.2f;
constexpr float BadgeHiddenScale = 0.01f;
constexpr float BadgePopDuration = 0.1f;

}  // namespace

void InGameRadialAbstractProgressBar::OnCreate() {
    // Taken before Show or Hide can move the bar; both compute their destinations from it.
    _initialLocalPosition = GetTransform().GetLocalPosition();
    if (_progressBar) {
        (void)_progressBar->GetMaterial();  // this bar's own copy, so the arc is not shared
        _progressBarMaterial = _progressBar->GetSharedMaterial();
    }
    SetValueImmediately(_currentValue);
    ResetFever();
    if (_hideAtStart) {
        Hide(true);
    } else {
        Show();
    }
}

void InGameRadialAbstractProgressBar::SetArc(float angle) {
    if (_progressBarMaterial) _progressBarMaterial->SetFloat(Arc2PropertyIn, angle);
}

void InGameRadialAbstractProgressBar::SetBarColor(Engine::Color color) {
    if (_progressBar) _progressBar->SetColor(color);
}

void InGameRadialAbstractProgressBar::SetValueImmediately(float value) {
    _currentValue = std::clamp(value, 0.0f, 1.0f);
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    // Finds the fill through the material that SetValue gave it as target. Left running, it would
    // overwrite the angle set below.
    if (_progressBarMaterial) tweens.Kill(_progressBarMaterial.get());
    SetArc(ArcAngle(_currentValue));
}

void InGameRadialAbstractProgressBar::SetValue(float value) {
    if (!_progressBarMaterial) return;
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    // The tween holds a plain pointer; _progressBarMaterial keeps the material alive, and the link
    // to this component ends the tween with it.
    Engine::Material* material = _progressBarMaterial.get();
    tweens.Kill(material);
    // Holds the target at once, so GetValue runs ahead of the arc. Going from 0 to 0.5 turns the
    // angle from 360 to 180, which takes 0.5 s at the default speed.
    _currentValue = std::clamp(value, 0.0f, 1.0f);
    tweens
        .To<float>([material] { return material->GetFloat(Arc2PropertyIn); },
                   [material](float angle) { material->SetFloat(Arc2PropertyIn, angle); },
                   ArcAngle(_currentValue), _fillSpeed)
        .SetSpeedBased()
        .SetTarget(material)
        .SetLink(*this);
}

Engine::Tween InGameRadialAbstractProgressBar::Show() {
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Transform& transform = GetTransform();
    tweens.Kill(transform);
    GetSceneObject().SetActive(true);
    // Measured from the resting position and not the current one, so repeated calls do not climb:
    // with a resting y of 2 and a rise of 1, the goal stays 3.
    const glm::vec3 raised = _initialLocalPosition + glm::vec3(0, _moveUpAmount, 0);
    return tweens.CreateSequence()
        .Append(tweens.LocalMove(transform, raised, _showDuration).SetEase(Engine::Ease::OutBack))
        .Join(tweens.Scale(transform, _scaleUpFactor, _showDuration).SetEase(Engine::Ease::OutBack))
        .SetTarget(transform);
}

Engine::Tween InGameRadialAbstractProgressBar::Hide(bool withoutAnimation) {
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Transform& transform = GetTransform();
    // Stops a running Show, or an earlier Hide, before this one takes over the same transform.
    tweens.Kill(transform);
    if (withoutAnimation) {
        GetSceneObject().SetActive(false);
        transform.SetLocalScale({0, 0, 0});
        // Back at rest with zero scale, the same state the animated hide reaches, so a later Show
        // starts alike after both.
        transform.SetLocalPosition(_initialLocalPosition);
        return {};
    }
    Engine::SceneObject* self = &GetSceneObject();
    return tweens.CreateSequence()
        .Append(
            tweens.LocalMove(transform, _initialLocalPosition, _showDuration).SetEase(Engine::Ease::InBack))
        .Join(tweens.Scale(transform, 0.0f, _showDuration).SetEase(Engine::Ease::InBack))
        .SetTarget(transform)
        .OnComplete([self] { self->SetActive(false); });
}

void InGameRadialAbstractProgressBar::Reset() {
    SetValueImmediately(0);
    ResetFever();
}

void InGameRadialAbstractProgressBar::SetFever() {
    SetBarColor(_feverColor);
    if (!_feverSprite) return;
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Transform& badge = _feverSprite->GetTransform();
    _feverSprite->SetEnabled(true);
    // A ResetFever sequence has the badge as its target, so this also drops its pending callback,
    // which would otherwise disable the sprite just enabled.
    tweens.Kill(badge);
    badge.SetLocalScale(glm::vec3(BadgeHiddenScale));
    tweens.CreateSequence()
        .Append(tweens.Scale(badge, BadgePopScale, BadgePopDuration).SetEase(Engine::Ease::InOutSine))
        .Append(tweens.Scale(badge, 1.0f, BadgePopDuration).SetEase(Engine::Ease::InOutSine))
        .SetTarget(badge);
}

void InGameRadialAbstractProgressBar::ResetFever() {
    SetBarColor(_normalColor);
    if (!_feverSprite) return;
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Transform& badge = _feverSprite->GetTransform();
    tweens.Kill(badge);
    // Full size is the starting point even if a pop was cut short, so the exit looks the same each
    // time.
    badge.SetLocalScale(glm::vec3(1.0f));
    Engine::SpriteRenderer* sprite = _feverSprite.Get();
    // Swells to 1.2 in 0.1 s and shrinks to 0.01 in another 0.1 s. The sprite is disabled only
    // after that, at 0.2 s, so the shrinking stays visible.
    tweens.CreateSequence()
        .Append(tweens.Scale(badge, BadgePopScale, BadgePopDuration).SetEase(Engine::Ease::InOutSine))
        .Append(tweens.Scale(badge, BadgeHiddenScale, BadgePopDuration).SetEase(Engine::Ease::InOutSine))
        .AppendCallback([sprite] { sprite->SetEnabled(false); })
        .SetTarget(badge);
}

}  // namespace OsprelGames
