#pragma once
// The values the scene's editor would hold: every number the scene wiring gives a component or
// a scene object is here, in one place. Components keep their own defaults for everything else.
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/platform/Assets.h"
#include "game/levels/LevelBotSettings.h"

struct Tuning {
    // Where the race's sounds are read from (<name>.ogg, see RaceSounds).
    std::string soundsDirectory = Engine::AssetsDirectory() + "/sounds";

    // Racers. The player's character runs in the middle lane; the bots start beside and behind it.
    static constexpr int BotCount = 4;
    glm::vec3 playerStart{0, 0, 0};
    std::array<glm::vec3, BotCount> botStarts{{{-3, 0, 0}, {3, 0, 0}, {-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}}};
    // The racers' body: a capsule standing on the track.
    float characterRadius = 0.4f;
    float characterHeight = 1.8f;
    float characterMass = 60;
    // The movement sets the body's run velocity itself; friction at the feet would only tip it forward
    // (the track's surface has none either).
    float characterFriction = 0;
    Engine::Color playerColor{0.2f, 0.55f, 1.0f};
    std::array<Engine::Color, BotCount> botColors{
        {{0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.35f}, {0.7f, 0.4f, 0.9f}, {0.95f, 0.6f, 0.2f}}};

    // Running, m/s. Pulls do most of the work: a player who aims quickly and chains pulls into
    // fever averages 11 to 15 m/s, one who taps slowly about 7, so the 225 to 275 m tracks take
    // 16 to 26 s and 31 to 40 s. Fever runs faster than normal.
    float playerRunSpeed = 6.0f;
    float feverRunSpeed = 8.0f;
    // The bots run a little faster than the player's character (they decide to throw only every 2
    // to 4.5 s, the player as often as the finger likes) and differ, so the places spread. A level
    // file usually gives its bots their own ("bots"): the shipped levels' curve comes from there.
    std::array<float, BotCount> botRunSpeeds{6.4f, 6.2f, 6.8f, 6.6f};

    // Throws. The range, metres, from the character along the ground; a throw point lies
    // _throwMaxY above the hit point. The player aims from 1 m above the track and the bots from
    // 1 m above their body's centre, so these heights land both on their feet after a pull. The
    // player's range is a little shorter than the walls' usual gaps, so most pulls end with a
    // stretch of running unless two walls stand close together (and then the fever's doubled
    // range bridges the gaps).
    float playerThrowDistance = 12;
    float playerThrowMaxY = 0.9f;
    // The bots throw seldom but far.
    std::array<float, BotCount> botThrowDistances{23.5f, 22.5f, 25.5f, 24.5f};
    // What a level file may ask of the bots instead ("bots": run speed and throw range): from a jog
    // to a sprint, and up to about twice the player's reach.
    static constexpr LevelBotLimits BotLimits{.maxCount = BotCount,
                                              .minRunSpeed = 3,
                                              .maxRunSpeed = 10,
                                              .minThrowDistance = 8,
                                              .maxThrowDistance = 30};
    float botThrowMaxY = 0;
    // Seconds from the start of the throw animation to the kunai's release.
    float throwReleaseTime = 0.15f;

    // Sensors. The player's wall sphere reaches as far as a throw (and twice as far in fever, as
    // the throw does); the rival sphere as far as a throw. A bot's wall sphere sits ahead of it, so
    // it only picks walls in front: it holds walls from this far ahead to its throw range.
    float playerWallSensorRadius = 12;
    float playerFeverWallSensorRadius = 24;
    float playerRivalSensorRadius = 12;
    float botWallSensorNear = 1;

    // The race camera: its pose when the scene starts (every level load snaps back to it) and the
    // two framings, offsets from the player's character during and after a race.
    glm::vec3 cameraPosition{0, 11, -10};
    glm::vec3 cameraEulerAngles{35, 0, 0};
    glm::vec3 cameraStartOffset{0, 11, -10};
    // The end framing stands in front of the character looking back and down at about the race's own
    // pitch, so the turn to it is nearly a pure turn about the vertical (little roll on the way); it
    // aims a little below the character, so the racers stand above the pop-up's card.
    glm::vec3 cameraEndOffset{0, 4.5f, 8.5f};
    glm::vec3 cameraEndLookOffset{0, -0.25f, 0};

    // The keyboard's and the controller's aim: where it rests ahead of the player, metres, and the
    // ring's diameter on the track.
    float aimRestDistance = 10;
    float aimMarkerSize = 2.4f;
    // Where the level instances are placed.
    glm::vec3 levelContainerPosition{0, 0, 0};
    // The headless frame time.
    static constexpr float FrameTime = 1.0f / 60.0f;
};
