/*
 * Keeps a list of the walls inside a trigger sphere and highlights them. Trigger callbacks feed
 * AddWall and RemoveWall, and a crash takes the same removal path as a wall leaving. The walls and
 * their crash subscriptions sit in two parallel lists, where one index must refer to the same wall
 * in both. Fever events start a routine that resizes the sphere and leaves the highlighting to the
 * callbacks this causes.
 */
#include "game/characters/PlayerWallSensor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/routine/RoutineSystem.h"
#include "game/characters/PlayerFeverController.h"
#include "game/obstacles/Wall.h"

namespace {

Wall* WallOf(Engine::Collider& collider) {
    if (!collider.CompareTag(Tags::Wall)) return nullptr;
    // The component may sit on an ancestor of the collider's object; the result is null when none
    // is found, so callers check it.
    return collider.GetSceneObject().GetComponentInParent<Wall>();
}

}  // namespace

bool PlayerWallSensor::InFever() const {
    const PlayerFeverController* fever = _feverController.Get();
    return fever && fever->InFeverMode();
}

void PlayerWallSensor::OnCreate() {
    if (PlayerFeverController* fever = _feverController.Get()) {
        fever->FeverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
        fever->FeverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
    }
}

void PlayerWallSensor::OnTriggerEnter(Engine::Collider& other) {
    if (Wall* wall = WallOf(other)) AddWall(*wall);
}

void PlayerWallSensor::OnTriggerExit(Engine::Collider& other) {
    if (Wall* wall = WallOf(other)) RemoveWall(*wall);
}

bool PlayerWallSensor::Contains(const Wall& wall) const {
    return std::any_of(_walls.begin(), _walls.end(),
                       [&](const Ref<Wall>& entry) { return entry.Get() == &wall; });
}

void PlayerWallSensor::AddWall(Wall& wall) {
    // Without this check, a wall entering through two colliders would be listed and subscribed
    // twice, while RemoveWall drops just one entry per call.
    if (Contains(wall)) return;
    wall.Highlight(true, InFever());
    _walls.emplace_back(wall);
    _crashTokens.push_back(
        wall.WallCrashedEvent.Subscribe(*this, [this](Wall& crashed) { OnWallCrashed(crashed); }));
}

void PlayerWallSensor::RemoveWall(Wall& wall) {
    for (size_t i = 0; i < _walls.size(); ++i) {
        if (_walls[i].Get() != &wall) continue;
        wall.Highlight(false, InFever());
        // The token has to be used before RemoveAt erases it. Returning right after the removal
        // also matters, since erasing shifts the later indices.
        wall.WallCrashedEvent.Unsubscribe(_crashTokens[i]);
        RemoveAt(i);
        return;
    }
}

void PlayerWallSensor::OnWallCrashed(Wall& wall) {
    RemoveWall(wall);
}

// Erases from both lists together: removing index 1 of three moves entry 2 to index 1 in each, so
// walls and tokens still match.
void PlayerWallSensor::RemoveAt(size_t index) {
    _walls.erase(_walls.begin() + static_cast<std::ptrdiff_t>(index));
    _crashTokens.erase(_crashTokens.begin() + static_cast<std::ptrdiff_t>(index));
}

void PlayerWallSensor::OnFeverStart() {
    // On an inactive object no routine starts, so the radius stays as it is.
    if (GetSceneObject().IsActiveInHierarchy()) Engine::StartRoutine(*this, DelayedOnFeverStart());
}

void PlayerWallSensor::OnFeverEnd() {
    if (GetSceneObject().IsActiveInHierarchy()) Engine::StartRoutine(*this, DelayedOnFeverEnd());
}

Engine::Routine PlayerWallSensor::DelayedOnFeverStart() {
    co_await Resize(_biggerScale);
}

Engine::Routine PlayerWallSensor::DelayedOnFeverEnd() {
    co_await Resize(_normalScale);
}

Engine::Routine PlayerWallSensor::Resize(float radius) {
    Engine::SphereCollider* sensor = _sensor.Get();
    if (!sensor) co_return;
    // Shrinking and switching the sphere off makes every wall leave it; back on at the new radius,
    // the walls inside enter again and take the outline of the new fever state.
    sensor->SetRadius(0);
    co_await Engine::WaitForPhysicsTick();
    // Fetched again after every wait, as the collider may be gone by the time the routine resumes.
    if (!(sensor = _sensor.Get())) co_return;
    sensor->SetEnabled(false);
    co_await Engine::WaitForPhysicsTick();
    if (!(sensor = _sensor.Get())) co_return;
    // Set while the sphere is still off, so it is already at its new size when it is switched on a
    // tick later.
    sensor->SetRadius(radius);
    co_await Engine::WaitForPhysicsTick();
    if (!(sensor = _sensor.Get())) co_return;
    sensor->SetEnabled(true);
}
