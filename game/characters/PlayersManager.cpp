/*
 * Fits the scene's bots to each loaded level and answers questions about the player. The level
 * manager's load event resets the bots' progress setter, if there is one, then passes the level's
 * bot count to SetBotCount. Fever queries go to the component that OnCreate looked up on the
 * player's object.
 */
#include "game/characters/PlayersManager.h"

#include <cassert>

#include "game/characters/PlayerFeverController.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/presentation/BotProgressGroupValueSetter.h"

void PlayersManager::OnCreate() {
    Singleton<PlayersManager>::OnCreate();
    _levelManager = LevelManager::Instance();
    _botProgressGroupValueSetter = BotProgressGroupValueSetter::Instance();
    assert(_levelManager && "the players' manager needs the scene's level manager");
    _levelManager->LevelLoadedEvent.Subscribe(*this,
                                              [this](LevelEnvironment& level) { OnLevelLoaded(level); });
    assert(_player && "the players' manager needs the player's character");
    if (_player) _feverController = _player->GetSceneObject().GetComponent<PlayerFeverController>();
}

Transform& PlayersManager::MainPlayerTransform() const {
    // The player is required: a reference is returned, so a missing one can't be reported to the
    // caller.
    assert(_player && "the players' manager needs the player's character");
    return _player->GetTransform();
}

bool PlayersManager::InFeverMode() const {
    const PlayerFeverController* fever = _feverController.Get();
    // A player without a fever component counts as not in fever.
    return fever && fever->InFeverMode();
}

void PlayersManager::OnLevelLoaded(LevelEnvironment& createdLevelEnvironment) {
    if (_botProgressGroupValueSetter) _botProgressGroupValueSetter->Reset();
    SetBotCount(createdLevelEnvironment.botCount);
}

void PlayersManager::SetBotCount(int count) {
    for (int i = 0; i < static_cast<int>(_bots.size()); ++i) {
        PlayableCharacter* bot = _bots[i].Get();
        if (!bot) continue;
        // The index counts empty slots too: with a count of 3 and slot 1 empty, slots 0 and 2 are
        // shown. A count of 0 hides all bots.
        if (i < count) {
            // Reset first, so a bot hidden in the last level comes back already in its start state.
            bot->OnLevelLoaded();
            bot->GetSceneObject().SetActive(true);
        } else {
            bot->GetSceneObject().SetActive(false);
        }
    }
}
