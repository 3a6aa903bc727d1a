/*
 * Hands out finishing places in order of arrival and leaves the progress computation to the finish
 * line.
 */
#include "game/levels/LevelEnvironment.h"

#include <algorithm>
#include <cassert>

#include "game/levels/FinishLine.h"
#include "game/levels/PlayableCharacter.h"

float LevelEnvironment::GetProgress(const glm::vec3& playerPosition) const {
    assert(_finishLine && "a level environment needs its finish line");
    return _finishLine->GetProgress(playerPosition);
}

void LevelEnvironment::OnEnteredFinish(PlayableCharacter& player) {
    const Ref<PlayableCharacter> entry(player);
    if (std::find(_finishedPlayers.begin(), _finishedPlayers.end(), entry) != _finishedPlayers.end()) return;
    _finishedPlayers.push_back(entry);
    // The finisher is already in the list, so the size is its 1-based place: with two recorded
    // before it, it gets 3.
    const int place = static_cast<int>(_finishedPlayers.size());

    player.OnEnterFinish(place);
    if (player.isMainCharacter) {
        OnPlayerReachFinishEvent.Raise(place);
    } else {
        OnBotReachFinishEvent.Raise(place);
    }
}
