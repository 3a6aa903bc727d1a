/*
 * Plays one wave at a time by reusing a single effect object. Show stops the previous tweens,
 * activates and resets the object, fits it to the target's bounds, then starts a colour tween on
 * the sprite and a scale tween on the whole effect. The end of the scale tween deactivates the
 * object.
 */
#include "kit/presentation/SpriteWaveEffect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

void SpriteWaveEffect::Show(Engine::Renderer* target) {
    if (!target) return;
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Transform& transform = GetTransform();
    Engine::SpriteRenderer* sprite = _spriteRenderer.Get();
    // The last wave's end would hide this one half-way.
    tweens.Kill(transform);
    // The colour tween has the sprite as its target, not the transform, so it needs its own kill.
    if (sprite) tweens.Kill(*sprite);

    GetSceneObject().SetActive(true);
    transform.SetPosition(target->GetTransform().GetPosition());
    // The previous wave left the effect enlarged; without this reset each wave would start bigger
    // than the last.
    transform.SetLocalScale({1, 1, 1});
    // A target 2 m wide and 1 m deep gives a sprite of 2.6 by 1.6 and a mask of 2 by 1.
    const glm::vec3 size = target->GetBounds().Size();
    if (Engine::Transform* spriteTransform = _sprite.Get())
        spriteTransform->SetLocalScale({size.x + Margin, size.z + Margin, 1});
    if (Engine::Transform* mask = _mask.Get()) mask->SetLocalScale({size.x, size.z, 1});

    if (sprite) {
        sprite->SetColor(_fromColor);
        tweens
            .To<Engine::Color>([sprite] { return sprite->GetColor(); },
                               [sprite](Engine::Color c) { sprite->SetColor(c); }, _toColor, _duration)
            .SetTarget(*sprite);
    }
    // The callback runs later, so it holds a Ref and tests it rather than keeping a raw pointer.
    Engine::Ref<Engine::SceneObject> object = GetSceneObject();
    tweens.Scale(transform, transform.GetLocalScale() * _scaleFactor, _duration).OnComplete([object] {
        if (Engine::SceneObject* wave = object.Get()) wave->SetActive(false);
    });
}
