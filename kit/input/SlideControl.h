#pragma once
// A one-axis slide: re-raises the input controller's three events as one number, the position
// along the slide axis (camera-space x for a horizontal slide, z otherwise) times the sensitivity.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kit/input/MouseInputController.h"

class SlideControl : public Engine::Component {
public:
    Engine::Event<float> MouseTapEvent;
    Engine::Event<float> MouseMoveEvent;
    Engine::Event<float> MouseReleaseEvent;

    // Editor fields, set by the scene wiring
    Engine::Ref<MouseInputController> _inputController;
    float _sensitivity = 1;
    bool _isHorizontalSlide = true;

    // The slide position of a controller-space position.
    [[nodiscard]] float ToSlidePosition(const glm::vec3& position) const;
    // The slide position of the pointer this frame.
    [[nodiscard]] float GetCurrentSlidePosition() const;

protected:
    void OnCreate() override;
};
