#pragma once
// Bobs its object for ever: from the first frame, a yoyo tween of the local position back and forth
// by _direction * _moveAmount, each way taking _stepDuration with _easeType.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

class FloatingAnimation : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    glm::vec3 _direction{0, 0, 1};
    Engine::Ease _easeType = Engine::Ease::InCubic;
    // Metres.
    float _moveAmount = 1;
    // Seconds each way.
    float _stepDuration = 0.6f;

protected:
    void OnFirstFrame() override;
};
