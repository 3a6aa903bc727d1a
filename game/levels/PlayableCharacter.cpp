/*
 * Collects the character's behaviours once, at creation, and passes level-loaded and finish
 * notices on to them. The player's character gets the first notice from the LevelManager's event,
 * while OnEnterFinish is called directly. Breaking walls does not involve that list and starts
 * from the collision callback.
 */
#include "game/levels/PlayableCharacter.h"

#include <cassert>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "game/levels/LevelManager.h"
#include "game/obstacles/Wall.h"

void PlayableCharacter::OnCreate() {
    std::vector<IPlayerComponent*> found;
    GetSceneObject().GetComponentsInChildren(found, false);
    _playerComponents.assign(found.begin(), found.end());

    if (isMainCharacter) {
        LevelManager* levelManager = LevelManager::Instance();
        assert(levelManager && "the player's character needs the scene's level manager");
        levelManager->LevelLoadedEvent.Subscribe(*this, [this](LevelEnvironment&) { OnLevelLoaded(); });
    }
}

void PlayableCharacter::OnLevelLoaded() {
    for (const auto& component : _playerComponents) {
        // A reference that resolves to null is skipped, and the others keep their order.
        if (IPlayerComponent* target = component.Get()) target->OnLevelLoaded();
    }
}

void PlayableCharacter::OnEnterFinish(int place) {
    _hasEnteredFinish = true;
    for (const auto& component : _playerComponents) {
        if (IPlayerComponent* target = component.Get()) target->OnEnterFinish(place);
    }
}

void PlayableCharacter::OnCollisionEnter(const Engine::Collision& collision) {
    Engine::Collider* other = collision.collider;
    if (!other || !other->GetSceneObject().CompareTag(Tags::Wall)) return;
    // The collider that was hit may be a child piece, so the Wall is searched for up the
    // hierarchy; HasBeenCrashed stops further contacts from crashing it again.
    Wall* wall = other->GetSceneObject().GetComponentInParent<Wall>();
    if (wall && !wall->HasBeenCrashed()) wall->Crash();
}
