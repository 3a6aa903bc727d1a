/*
 * Plays a reaction bubble as one tween sequence. The first frame turns the group list into a
 * lookup by type and hides the bubble; Show then resets the view, picks a sprite, kills the
 * previous sequence and builds a new one, whose completion deactivates the object. Background and
 * icon are each optional, and the steps are put together from those that are set.
 */
#include "kit/presentation/EmojiconTooltip.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace {

void SetAlpha(Engine::SpriteRenderer* renderer, float alpha) {
    if (!renderer) return;
    Engine::Color color = renderer->GetColor();
    color.a = alpha;
    renderer->SetColor(color);
}

// A fade of the renderer's colour, stopping with it.
Engine::Tween Fade(Engine::TweenSystem& tweens, Engine::SpriteRenderer& renderer, float alpha,
                   float duration) {
    // The lambdas run long after this call and hold a plain pointer, so the tween must not outlive
    // the renderer; SetTarget ties the two together.
    Engine::SpriteRenderer* target = &renderer;
    return tweens
        .ToAlpha([target] { return target->GetColor(); },
                 [target](Engine::Color color) { target->SetColor(color); }, alpha, duration)
        .SetTarget(renderer);
}

}  // namespace

void EmojiconTooltip::OnFirstFrame() {
    _emojiTypeToSpritesDictionary.clear();
    // emplace keeps the first entry for a type, so a second group of the same type would be
    // ignored.
    for (const EmojiGroup& group : _emojiGroupContainer)
        _emojiTypeToSpritesDictionary.emplace(group.type, group.sprites);
    ResetView();
}

void EmojiconTooltip::ResetView() {
    GetSceneObject().SetActive(false);
    if (Engine::SpriteRenderer* background = _messageBg.Get())
        background->GetTransform().SetLocalScale({0, 0, 0});
    SetAlpha(_messageBg.Get(), 0);
    SetAlpha(_icon.Get(), 0);
}

std::string EmojiconTooltip::GetSprite(EmojiconReactionType type) {
    const auto found = _emojiTypeToSpritesDictionary.find(type);
    // The empty check also protects the draw below, which needs at least one sprite to index.
    if (found == _emojiTypeToSpritesDictionary.end() || found->second.empty()) return {};
    const std::vector<std::string>& sprites = found->second;
    // This relies on Range leaving out its upper bound: three sprites give index 0, 1 or 2.
    return sprites[static_cast<size_t>(GetScene().GetRandom().Range(0, static_cast<int>(sprites.size())))];
}

Engine::Sequence EmojiconTooltip::Show(EmojiconReactionType type) {
    // The reset deactivates the object, so it has to come before the activation.
    ResetView();
    GetSceneObject().SetActive(true);
    if (Engine::SpriteRenderer* icon = _icon.Get()) {
        const std::string sprite = GetSprite(type);
        // Set both ways on each show, so an icon hidden for a type without sprites comes back for
        // the next type that has one.
        icon->SetEnabled(!sprite.empty());
        icon->SetSprite(sprite);
    }
    // A sequence left running would go on fading the new bubble and deactivate it on its own
    // completion.
    _tweenSequence.Kill();

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Sequence sequence = tweens.CreateSequence();
    Engine::SpriteRenderer* background = _messageBg.Get();
    Engine::SpriteRenderer* icon = _icon.Get();
    // Append opens a step and Join runs alongside it, so the scale and both fades start together.
    // With the default times the whole show lasts 0.25 + 1.2 + 0.3 = 1.75 seconds.
    if (background) sequence.Append(tweens.Scale(background->GetTransform(), _scaleFactor, _showDuration));
    if (background) sequence.Join(Fade(tweens, *background, 1, _showDuration));
    if (icon) sequence.Join(Fade(tweens, *icon, 1, _showDuration));
    sequence.AppendInterval(_idleDuration);
    if (background) sequence.Append(Fade(tweens, *background, 0, _hideDuration));
    if (icon) {
        // Without a background there is no fade-out to join, so the icon's own must be appended to
        // start after the hold.
        if (background) {
            sequence.Join(Fade(tweens, *icon, 0, _hideDuration));
        } else {
            sequence.Append(Fade(tweens, *icon, 0, _hideDuration));
        }
    }
    // The callback holds a Ref and checks it, so an object gone by then is skipped.
    Engine::Ref<Engine::SceneObject> object = GetSceneObject();
    sequence.OnComplete([object] {
        if (Engine::SceneObject* bubble = object.Get()) bubble->SetActive(false);
    });
    sequence.SetLink(GetSceneObject());
    // Kept so that the next Show can kill it.
    _tweenSequence = sequence;
    return sequence;
}
