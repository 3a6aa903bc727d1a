#pragma once
// The walls inside a trigger sphere around a bot: walls join the list as their colliders enter
// the sphere and leave it when the first of their colliders leaves or when they crash. The bot's
// control picks its target from this list.
#include <vector>

#include "game/Common.h"

namespace Engine {
class Collider;
}
class Wall;

class BotWallSensor : public Component {
public:
    // More walls than a sphere ever holds at once, so sensing allocates nothing during a race.
    static constexpr int ExpectedWalls = 32;
    BotWallSensor() {
        _walls.reserve(ExpectedWalls);
        _crashTokens.reserve(ExpectedWalls);
    }

    // A wall of the list chosen uniformly at random (distance plays no part), after dropping
    // walls that no longer exist; nullptr when the list is empty.
    [[nodiscard]] Wall* GetNearestWall();
    // Drops every entry whose wall no longer exists, from the last to the first.
    void CleanupNullWalls();
    // Appends the wall and listens for its crash; a wall already listed is ignored.
    void AddWall(Wall& wall);
    // Stops listening and removes the wall; a wall not listed is ignored.
    void RemoveWall(Wall& wall);
    void OnWallCrashed(Wall& wall);

    // The walls sensed now (entries may have been destroyed since).
    [[nodiscard]] const std::vector<Ref<Wall>>& Walls() const { return _walls; }
    [[nodiscard]] bool Contains(const Wall& wall) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void RemoveAt(size_t index);

    std::vector<Ref<Wall>> _walls;
    // The crash subscription of each entry of _walls.
    std::vector<Engine::EventToken> _crashTokens;
};
