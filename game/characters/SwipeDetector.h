#pragma once
// Recognises an upward swipe of the player's finger during a race and raises SwipeGestureEvent.
// Nothing in the game depends on it: throws come from presses (PlayerControl).
#include <glm/vec2.hpp>

#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

class GameManager;

class SwipeDetector : public Component, public IPlayerComponent {
public:
    // A recognised swipe: where it started and where it ended, screen pixels.
    Event<glm::vec2, glm::vec2> SwipeGestureEvent;

    // Editor fields, set by the scene wiring
    // Shortest accepted swipe, pixels.
    float _minSwipeDistance = 50;
    // Longest accepted swipe, seconds.
    float _maxSwipeTime = 0.5f;

    // Where and when (engine time, seconds) the last press began.
    glm::vec2 touchStartPos{0, 0};
    float touchStartTime = 0;

    // Enabled from a level load until the character's finish.
    void OnLevelLoaded() override { SetEnabled(true); }
    void OnEnterFinish(int place) override { SetEnabled(false); }

protected:
    void OnFrameTick() override;

private:
    Ref<GameManager> _gameManager;
};
