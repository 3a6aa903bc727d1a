/*
 * Gates the three pointer events on one flag tested at each call, so switching input off mid-press
 * also swallows the release.
 */
#include "kit/input/AbstractInputController.h"

void AbstractInputController::OnTap(const glm::vec3& position) {
    if (IsInputEnabled) MouseTapEvent.Raise(position);
}

void AbstractInputController::OnMove(const glm::vec3& position) {
    if (IsInputEnabled) MouseMoveEvent.Raise(position);
}

void AbstractInputController::OnRelease(const glm::vec3& position) {
    if (IsInputEnabled) MouseReleaseEvent.Raise(position);
}
