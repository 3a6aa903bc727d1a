/*
 * Tracks the walls inside the bot's trigger and hands out one of them on request. _walls and
 * _crashTokens are index-aligned: each token is the subscription to the crash event of the wall at
 * the same index, so both lists must change together. A wall is dropped when it leaves the
 * trigger, when it crashes, or when its reference is found empty before a pick.
 */
#include "game/characters/BotWallSensor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/obstacles/Wall.h"

namespace {

Wall* WallOf(Engine::Collider& collider) {
    if (!collider.CompareTag(Tags::Wall)) return nullptr;
    return collider.GetSceneObject().GetComponentInParent<Wall>();
}

}  // namespace

void BotWallSensor::OnTriggerEnter(Engine::Collider& other) {
    if (Wall* wall = WallOf(other)) AddWall(*wall);
}

void BotWallSensor::OnTriggerExit(Engine::Collider& other) {
    if (Wall* wall = WallOf(other)) RemoveWall(*wall);
}

bool BotWallSensor::Contains(const Wall& wall) const {
    return std::any_of(_walls.begin(), _walls.end(),
                       [&](const Ref<Wall>& entry) { return entry.Get() == &wall; });
}

void BotWallSensor::AddWall(Wall& wall) {
    // A wall can enter again through another of its colliders; a second entry would also subscribe
    // twice.
    if (Contains(wall)) return;
    _walls.emplace_back(wall);
    _crashTokens.push_back(
        wall.WallCrashedEvent.Subscribe(*this, [this](Wall& crashed) { OnWallCrashed(crashed); }));
}

void BotWallSensor::RemoveWall(Wall& wall) {
    for (size_t i = 0; i < _walls.size(); ++i) {
        if (_walls[i].Get() != &wall) continue;
        wall.WallCrashedEvent.Unsubscribe(_crashTokens[i]);
        RemoveAt(i);
        return;
    }
}

void BotWallSensor::OnWallCrashed(Wall& wall) {
    RemoveWall(wall);
}

void BotWallSensor::CleanupNullWalls() {
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = _walls.size(); i-- > 0;) {
        if (!_walls[i]) RemoveAt(i);
    }
}

Wall* BotWallSensor::GetNearestWall() {
    CleanupNullWalls();
    if (_walls.empty()) return nullptr;
    // Picks at random and compares no distances, whatever the name says.
    return _walls[GetScene().GetRandom().Range(0, static_cast<int>(_walls.size()))].Get();
}

void BotWallSensor::RemoveAt(size_t index) {
    _walls.erase(_walls.begin() + static_cast<std::ptrdiff_t>(index));
    _crashTokens.erase(_crashTokens.begin() + static_cast<std::ptrdiff_t>(index));
}
