#pragma once
// The trigger on a character's kunai. Armed only while a throw at nothing is in flight, it reports
// the first wall or "Bot"-tagged character the kunai touches, disarming itself before it does, so
// each arming reports at most one contact. Disarmed, its collider is off and it hears nothing.
#include "game/Common.h"

namespace Engine {
class Collider;
}
class PlayableCharacter;
class Wall;

class KunaiTriggerListener : public Component {
public:
    // The kunai touched a "Wall"-tagged collider: its Wall (on it or an ancestor), or none.
    Event<Wall*> HitWallEvent;
    // The kunai touched a "Bot"-tagged collider: the PlayableCharacter on its object, or none.
    Event<PlayableCharacter*> HitBotEvent;

    // Editor fields, set by the scene wiring
    // The kunai's trigger collider.
    Ref<Engine::Collider> _collider;

    // Arms the trigger (component and collider on).
    void Activate() { SetActiveValue(true); }
    // Disarms it (both off).
    void Deactivate() { SetActiveValue(false); }
    // Sets the component's enabled state, then the collider's.
    void SetActiveValue(bool active);

    void OnTriggerStay(Engine::Collider& other) override;

protected:
    // A fresh kunai starts disarmed.
    void OnCreate() override { SetActiveValue(false); }
};
