#pragma once
// The hub of a race character (the player's or a bot): tells the character's IPlayerComponent
// behaviours that a level was loaded and that the character crossed the finish line, and breaks
// walls the character's body runs into.
#include <vector>

#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

class PlayableCharacter : public Component {
public:
    // Editor fields, set by the scene wiring
    // True on the player's character, false on bots.
    bool isMainCharacter = false;

    // Set when the character is told it finished; level loads do not clear it.
    [[nodiscard]] bool HasEnteredFinish() const { return _hasEnteredFinish; }

    // Tells every collected component, in order, to return to the start-of-race state.
    void OnLevelLoaded();
    // Records the finish, then tells every collected component its 1-based place.
    void OnEnterFinish(int place);

    // The collected components, in notification order.
    [[nodiscard]] const std::vector<Ref<IPlayerComponent>>& PlayerComponents() const {
        return _playerComponents;
    }

    void OnCollisionEnter(const Engine::Collision& collision) override;

protected:
    // Collects the IPlayerComponents of this object and its active descendants (components added
    // later are never notified); the player's character also listens for level loads.
    void OnCreate() override;

private:
    bool _hasEnteredFinish = false;
    std::vector<Ref<IPlayerComponent>> _playerComponents;
};
