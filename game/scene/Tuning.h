#pragma once
// The values the scene's editor would hold: every number the scene wiring gives a component or
// a scene object is here, in one place. Components keep their own defaults for everything else.
#include <array>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"

struct Tuning {
    // Racers. The player's character runs in the middle lane; the bots start beside and behind it.
    static constexpr int BotCount = 4;
    glm::vec3 playerStart{0, 0, 0};
    std::array<glm::vec3, BotCount> botStarts{{{-3, 0, 0}, {3, 0, 0}, {-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}}};
    // The racers' body: a capsule standing on the track.
    float characterRadius = 0.4f;
    float characterHeight = 1.8f;
    float characterMass = 60;
    Engine::Color playerColor{0.2f, 0.55f, 1.0f};
    std::array<Engine::Color, BotCount> botColors{
        {{0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.35f}, {0.7f, 0.4f, 0.9f}, {0.95f, 0.6f, 0.2f}}};

    // The race camera: its pose when the scene starts (every level load snaps back to it) and the
    // two framings, offsets from the player's character during and after a race.
    glm::vec3 cameraPosition{0, 11, -10};
    glm::vec3 cameraEulerAngles{35, 0, 0};
    glm::vec3 cameraStartOffset{0, 11, -10};
    glm::vec3 cameraEndOffset{0, 4, 7};

    // Where the level instances are placed.
    glm::vec3 levelContainerPosition{0, 0, 0};

    // The headless frame time.
    static constexpr float FrameTime = 1.0f / 60.0f;
};
