#pragma once
// Knows the player's character and the bots, switches the level's bots on and off on every level
// load, and gives other parts the player's transform and fever state.
#include <vector>

#include "framework/tools/Singleton.h"
#include "game/Common.h"

class BotProgressGroupValueSetter;
class LevelEnvironment;
class LevelManager;
class PlayableCharacter;
class PlayerFeverController;

class PlayersManager : public Singleton<PlayersManager> {
public:
    // Editor fields, set by the scene wiring
    Ref<PlayableCharacter> _player;
    // Every bot of the scene, in bot order.
    std::vector<Ref<PlayableCharacter>> _bots;

    [[nodiscard]] Transform& MainPlayerTransform() const;
    // The player's fever component, fetched on creation; nullptr when the character has none.
    [[nodiscard]] PlayerFeverController* FeverController() const { return _feverController.Get(); }
    [[nodiscard]] bool InFeverMode() const;

    // The first `count` bots are reset and shown, the others hidden; a count beyond the list shows all.
    void SetBotCount(int count);

protected:
    void OnCreate() override;

private:
    void OnLevelLoaded(LevelEnvironment& createdLevelEnvironment);

    Ref<LevelManager> _levelManager;
    Ref<BotProgressGroupValueSetter> _botProgressGroupValueSetter;
    Ref<PlayerFeverController> _feverController;
};
