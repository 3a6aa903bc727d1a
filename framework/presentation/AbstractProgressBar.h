#pragma once
// The framework's gauge bar (the fever meter and its kin; the race's are in game/presentation): a value 0..1
// that can be animated or set at once, with show and hide animations.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace OsprelGames {

class AbstractProgressBar : public Engine::Component {
public:
    // Animates to `value`.
    virtual void SetValue(float value) = 0;
    // Jumps to `value`.
    virtual void SetValueImmediately(float value) = 0;
    // The current target value.
    [[nodiscard]] virtual float GetValue() const = 0;
    // Animates the bar in; returns that animation.
    virtual Engine::Tween Show() = 0;
    // Animates the bar out, or hides it at once (then returns an empty handle) when withoutAnimation.
    virtual Engine::Tween Hide(bool withoutAnimation) = 0;
    virtual void Reset() = 0;
};

}  // namespace OsprelGames
