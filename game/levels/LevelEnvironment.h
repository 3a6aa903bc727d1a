#pragma once
// Root component of a level instance: how many bots race, the finish line, and the order in
// which characters crossed it. Each finisher learns its 1-based place, then the finish is reported.
#include <glm/vec3.hpp>

#include "engine/core/Memory.h"
#include "game/Common.h"

class FinishLine;
class PlayableCharacter;

class LevelEnvironment : public Component {
public:
    LevelEnvironment() { _finishedPlayers.reserve(ExpectedFinishers); }

    // Editor fields, set by the scene wiring
    // Number of bots racing in this level (PlayersManager activates that many).
    int botCount = 0;
    Ref<FinishLine> _finishLine;

    // The player's character finished; the int is its place.
    Event<int> OnPlayerReachFinishEvent;
    // A bot finished; the int is its place. Nothing in the race flow answers it.
    Event<int> OnBotReachFinishEvent;

    // Progress of a position along the track, 0 at the start line to 1 at the finish line.
    [[nodiscard]] float GetProgress(const glm::vec3& playerPosition) const;
    // Records a finisher, tells it its place, then raises the player or bot event.
    // NOTE: a character already recorded in this race is ignored, so one that leaves the line and
    // touches it again cannot take a second place.
    void OnEnteredFinish(PlayableCharacter& player);

    [[nodiscard]] int FinishedCount() const { return static_cast<int>(_finishedPlayers.size()); }

private:
    // The player and more bots than a level has: finishing allocates nothing. On the lists, so a
    // level's load takes the room from what the last load held for it.
    static constexpr int ExpectedFinishers = 8;
    Engine::PoolVector<Ref<PlayableCharacter>> _finishedPlayers;
};
