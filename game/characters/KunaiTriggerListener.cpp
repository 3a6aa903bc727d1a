#include "game/characters/KunaiTriggerListener.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"

void KunaiTriggerListener::SetActiveValue(bool active) {
    SetEnabled(active);
    if (Engine::Collider* collider = _collider.Get()) collider->SetEnabled(active);
}

void KunaiTriggerListener::OnTriggerStay(Engine::Collider& other) {
    // Disarm first: the physics world skips the remaining contacts of a collider switched off
    // during its pass, so only the first delivered contact is reported.
    SceneObject& object = other.GetSceneObject();
    if (object.CompareTag(Tags::Wall)) {
        Deactivate();
        HitWallEvent.Raise(object.GetComponentInParent<Wall>());
    } else if (object.CompareTag(Tags::Bot)) {
        Deactivate();
        HitBotEvent.Raise(object.GetComponent<PlayableCharacter>());
    }
}
