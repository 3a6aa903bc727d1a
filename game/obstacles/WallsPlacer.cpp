/*
 * Overwrites the local x of the walls in a list with random draws; an entry that resolves to null
 * is skipped before the draw, so it uses up no random number.
 */
#include "game/obstacles/WallsPlacer.h"

#include "framework/tools/ListUtility.h"
#include "game/obstacles/Wall.h"

void WallsPlacer::PlaceWalls() {
    Engine::Random& random = GetScene().GetRandom();
    ListUtility::Iterate(_walls, [&](const Ref<Wall>& entry) {
        Wall* wall = entry.Get();
        if (!wall) return;
        Transform& transform = wall->GetTransform();
        glm::vec3 position = transform.GetLocalPosition();
        position.x = _range.RandomValueInRange(random);
        transform.SetLocalPosition(position);
    });
}
