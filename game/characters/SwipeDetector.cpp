/*
 * Remembers where and when the pointer went down and, on release, measures the move against a
 * distance, a direction and a time limit; nothing is tracked while no race runs.
 */
#include "game/characters/SwipeDetector.h"

#include <glm/geometric.hpp>

#include "game/levels/GameManager.h"

void SwipeDetector::OnFrameTick() {
    if (!_gameManager) _gameManager = GameManager::Instance(GetScene());
    if (!_gameManager || !_gameManager->IsGameStarted()) return;

    const Engine::Input& input = GetScene().GetInput();
    const auto now = static_cast<float>(GetScene().GetTime().TimeSinceStart());
    if (input.GetPointerDown()) {
        touchStartPos = input.PointerPosition();
        touchStartTime = now;
    }
    // Not an else: a press and a release within one frame are both handled, press first.
    if (input.GetPointerUp()) {
        const glm::vec2 release = input.PointerPosition();
        const glm::vec2 swipe = release - touchStartPos;
        if (glm::length(swipe) >= _minSwipeDistance && swipe.y > 0 && now - touchStartTime <= _maxSwipeTime) {
            SwipeGestureEvent.Raise(touchStartPos, release);
        }
    }
}
