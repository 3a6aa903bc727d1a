#pragma once
// Editor buttons for trying a gauge bar: show it, hide it, and move its value up or down by 0.3.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/presentation/AbstractProgressBar.h"

class TestProgressBar : public Engine::Component {
public:
    static constexpr float Step = 0.3f;

    // Editor fields, set by the scene wiring
    Engine::Ref<OsprelGames::AbstractProgressBar> _progressBar;

    void Show();
    // With its animation.
    void Hide();
    // Animates the value up by Step.
    void Add();
    // Animates the value down by Step.
    void Subtract();
};
