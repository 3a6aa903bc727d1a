/*
 * Forwards a controller's pointer events as one scaled axis value, using the same conversion for
 * events and for direct queries.
 */
#include "kit/input/SlideControl.h"

void SlideControl::OnCreate() {
    MouseInputController* input = _inputController.Get();
    if (!input) return;
    input->MouseTapEvent.Subscribe(*this, [this](glm::vec3 p) { MouseTapEvent.Raise(ToSlidePosition(p)); });
    input->MouseMoveEvent.Subscribe(*this, [this](glm::vec3 p) { MouseMoveEvent.Raise(ToSlidePosition(p)); });
    input->MouseReleaseEvent.Subscribe(*this,
                                       [this](glm::vec3 p) { MouseReleaseEvent.Raise(ToSlidePosition(p)); });
}

float SlideControl::ToSlidePosition(const glm::vec3& position) const {
    return _sensitivity * (_isHorizontalSlide ? position.x : position.z);
}

float SlideControl::GetCurrentSlidePosition() const {
    const MouseInputController* input = _inputController.Get();
    // This polls the pointer directly, so it still gives a position while the controller's input
    // is disabled.
    return input ? ToSlidePosition(input->GetMouseWorldPosition()) : 0.0f;
}
