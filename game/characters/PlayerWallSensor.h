#pragma once
// The player's wall sphere: highlights the walls within reach, so the player sees what can be
// targeted. Walls are highlighted as they enter the sphere and lose it as they leave or crash. The
// sphere grows during fever: over three physics ticks it shrinks to nothing and switches off (every
// wall leaves), then comes back at the new radius (the walls inside enter again and are
// highlighted in the outline of the new fever state).
#include <vector>

#include "engine/routine/Routine.h"
#include "game/Common.h"

namespace Engine {
class Collider;
class SphereCollider;
}  // namespace Engine
class PlayerFeverController;
class Wall;

class PlayerWallSensor : public Component {
public:
    // More walls than the sensor ever holds at once, so sensing allocates nothing during a race.
    static constexpr int ExpectedWalls = 32;
    PlayerWallSensor() {
        _walls.reserve(ExpectedWalls);
        _crashTokens.reserve(ExpectedWalls);
    }

    // Editor fields, set by the scene wiring
    Ref<PlayerFeverController> _feverController;
    // The sphere's radius outside and during fever, metres.
    float _normalScale = 15;
    float _biggerScale = 30;
    Ref<Engine::SphereCollider> _sensor;

    // Highlights the wall and listens for its crash; a wall already listed is ignored.
    void AddWall(Wall& wall);
    // Unhighlights the wall and stops listening; a wall not listed is ignored.
    void RemoveWall(Wall& wall);
    void OnWallCrashed(Wall& wall);
    // Regrow the sphere for the fever state.
    void OnFeverStart();
    void OnFeverEnd();

    // The highlighted walls (entries may have been destroyed since).
    [[nodiscard]] const std::vector<Ref<Wall>>& Walls() const { return _walls; }
    [[nodiscard]] bool Contains(const Wall& wall) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

protected:
    // Listens to the fever.
    void OnCreate() override;

private:
    // The player's fever state, which the highlighted walls' outline shows.
    [[nodiscard]] bool InFever() const;
    Engine::Routine DelayedOnFeverStart();
    Engine::Routine DelayedOnFeverEnd();
    Engine::Routine Resize(float radius);
    void RemoveAt(size_t index);

    std::vector<Ref<Wall>> _walls;
    // The crash subscription of each entry of _walls.
    std::vector<Engine::EventToken> _crashTokens;
};
