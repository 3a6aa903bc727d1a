#pragma once
// Swaps the scene's sky between the normal and the fever gradient when the player's fever starts
// and ends. Nothing else (a level load included) touches the sky.
#include <memory>

#include "engine/render/Material.h"
#include "game/Common.h"

class LevelColorChanger : public Component {
public:
    // Editor fields, set by the scene wiring
    // The normal sky, and the fever sky.
    std::shared_ptr<Engine::Material> _skyboxGradient;
    std::shared_ptr<Engine::Material> _skyboxGradientFever;

    // Listens to a fever's start and end: the scene wiring hands in the player's fever events.
    void SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent);

private:
    void OnFeverStart();
    void OnFeverEnd();
};
