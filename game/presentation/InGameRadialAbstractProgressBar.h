#pragma once
// A circular gauge drawn by a sprite whose material reads the arc angle "_Arc2": 360 degrees
// hidden at value 0, 0 at value 1. It rises and grows when shown and tints itself in fever.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/presentation/AbstractProgressBar.h"

namespace OsprelGames {

class InGameRadialAbstractProgressBar : public AbstractProgressBar {
public:
    // Id of the material property "_Arc2", the hidden part of the arc in degrees.
    static inline const int Arc2PropertyIn = Engine::Material::PropertyToId("_Arc2");

    // Editor fields, set by the scene wiring
    // The arc sprite; its own material instance carries "_Arc2".
    Engine::Ref<Engine::SpriteRenderer> _progressBar;
    // Fever badge.
    Engine::Ref<Engine::SpriteRenderer> _feverSprite;
    // Speed of animated fills, degrees per second.
    float _fillSpeed = 360;
    // How far the bar rises when shown, world units.
    float _moveUpAmount = 1;
    // Scale reached when shown.
    float _scaleUpFactor = 1;
    // Duration of show and hide, seconds.
    float _showDuration = 0.15f;
    Engine::Color _normalColor = Engine::Color::White();
    Engine::Color _feverColor = Engine::Color::White();
    // Hide at once on creation (otherwise the bar shows itself).
    bool _hideAtStart = false;
    // Current target value, 0..1.
    float _currentValue = 0;

    void SetValue(float value) override;
    void SetValueImmediately(float value) override;
    [[nodiscard]] float GetValue() const override { return _currentValue; }
    Engine::Tween Show() override;
    Engine::Tween Hide(bool withoutAnimation) override;
    void Reset() override;
    // Fever look: fever colour, badge popped in.
    void SetFever();
    // Normal look: normal colour, badge popped out and hidden.
    void ResetFever();

    // The arc angle written for a value: (1 - value) * 360.
    [[nodiscard]] static float ArcAngle(float value) { return (1 - value) * 360; }

protected:
    void OnCreate() override;

private:
    void SetArc(float angle);
    void SetBarColor(Engine::Color color);

    std::shared_ptr<Engine::Material> _progressBarMaterial;
    glm::vec3 _initialLocalPosition{0, 0, 0};
};

}  // namespace OsprelGames
