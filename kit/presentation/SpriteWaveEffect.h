#pragma once
// A coloured wave under an object: Show(target) puts the effect at the target's position, sizes its
// sprite 0.6 m wider and deeper than the target's bounds (the mask to the bounds themselves, so the
// wave shows round the object), then over _duration turns the sprite from _fromColor to _toColor and
// grows the effect to _scaleFactor before hiding it. A new wave replaces a running one.
//
// Lay the effect flat: its _sprite and _mask children are turned so their x-y plane lies on the
// ground (local scale x along world x, y along world z).
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/tools/Singleton.h"

class SpriteWaveEffect : public Singleton<SpriteWaveEffect> {
public:
    // How much wider and deeper than the target the wave's sprite is, metres.
    static constexpr float Margin = 0.6f;

    // Editor fields, set by the scene wiring
    Engine::Ref<Engine::Renderer> _target;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::Ref<Engine::Transform> _sprite;
    Engine::Ref<Engine::Transform> _mask;
    Engine::Color _fromColor{1, 1, 1, 1};
    Engine::Color _toColor{1, 1, 1, 0};
    float _scaleFactor = 1.1f;
    float _duration = 1;

    // A wave under _target.
    void Show() { Show(_target.Get()); }
    // A wave under `target`; nothing without one.
    void Show(Engine::Renderer* target);
};
