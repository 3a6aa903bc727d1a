#pragma once
// StateManager: runs one IState at a time. The current state is entered on the first frame, updated on
// every frame tick and told of collisions of the manager's body; SwitchState enters the new state at
// once. A state is never told that it is left.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/statemachine/IState.h"

namespace OsprelGames {

class StateManager : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    // The state entered on the first frame; may be empty (the manager then waits for SwitchState).
    Engine::Ref<IState> _currentState;

    // Makes `state` current and calls its EnterState; the previous state is not called.
    void SwitchState(IState& state);
    [[nodiscard]] IState* CurrentState() const { return _currentState.Get(); }

    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    void OnFirstFrame() override;
    void OnFrameTick() override;
};

}  // namespace OsprelGames
