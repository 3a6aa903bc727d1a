/*
 * Forwards the first frame, frame ticks and collisions to the current state, and does nothing
 * while there is none.
 */
#include "kit/statemachine/StateManager.h"

namespace OsprelGames {

void StateManager::SwitchState(IState& state) {
    // Set before EnterState, so that if the state switches again from inside it, the newer state
    // stays current.
    _currentState.Reset(&state);
    state.EnterState(*this);
}

void StateManager::OnFirstFrame() {
    if (IState* state = _currentState.Get()) state->EnterState(*this);
}

void StateManager::OnFrameTick() {
    if (IState* state = _currentState.Get()) state->UpdateState(*this);
}

void StateManager::OnCollisionEnter(const Engine::Collision& collision) {
    if (IState* state = _currentState.Get()) state->OnStateCollision(*this, collision);
}

}  // namespace OsprelGames
