#pragma once
// The tutorial's swipe hand: on its first frame it swings left and right, then down and up, around
// its resting point, once (8 s in all); showing the panel again does not replay it.
#include <glm/vec2.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/Common.h"

class SwipeTutorialHandController : public Component {
public:
    // Length of one move (each is played there and back), seconds.
    static constexpr float MoveDuration = 1.0f;

    // Editor fields, set by the scene wiring
    // Ease of each hand movement.
    Engine::Ease _easeType = Engine::Ease::InOutSine;
    // Distance of each movement from the resting point, canvas units.
    float _offset = 300;

    // The resting point (anchored position) the moves swing around, taken on the first frame.
    [[nodiscard]] glm::vec2 InitialPos() const { return _initialPos; }
    [[nodiscard]] const Engine::Sequence& MoveSequence() const { return _moveSequence; }

protected:
    void OnFirstFrame() override;

private:
    Engine::Tween MoveAxis(int axis, float to);

    glm::vec2 _initialPos{0, 0};
    Ref<Engine::RectTransform> _rect;
    Engine::Sequence _moveSequence;
};
