#pragma once
// IState: one state of a StateManager. A state is a scene component (or another scene-owned object)
// mixed with IState; the manager passes itself to every call.
namespace Engine {
struct Collision;
}

namespace OsprelGames {

class StateManager;

class IState {
public:
    virtual ~IState() = default;

    // The state has just become current (on the manager's first frame, or through SwitchState).
    virtual void EnterState(StateManager& apple) = 0;
    // Every frame tick while current.
    virtual void UpdateState(StateManager& apple) = 0;
    // The manager's body started touching a collider while this state is current.
    virtual void OnStateCollision(StateManager& apple, const Engine::Collision& collision) = 0;

protected:
    IState() = default;
    IState(const IState&) = default;
    IState& operator=(const IState&) = default;
};

}  // namespace OsprelGames
