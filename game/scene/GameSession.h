#pragma once
// One run of the game: the game scene, its frame loop (at the fixed 1/60 s frame headless, on
// measured time in the window), a scripted finger (an Engine::ScriptedInput), and the record of
// finished races. The executable's headless and window runs and the integration tests all drive the
// game through its frame step.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/ScriptedInput.h"
#include "framework/analytics/AnalyticsScene.h"
#include "game/levels/LevelFile.h"
#include "game/looks/Looks.h"
#include "game/scene/GameScene.h"
#include "game/scene/Tuning.h"

namespace Engine {
class PrefsStore;
}
namespace OsprelGames::GameStateCheckpoint {
class GameStateCheckpoint;
}

// One race the player's character finished.
struct RaceResult {
    // The number shown to the player (level index + 1).
    int levelNumber = 0;
    // The player's 1-based place; 1 wins.
    int place = 0;
    // Game time from the race's first touch to the player's finish.
    double seconds = 0;
    // The engine frame in which the player finished (screenshots of the finish are taken from it).
    int frame = 0;
};

class GameSession {
public:
    struct Options {
        std::uint32_t seed = 1;
        // The preferences store; not owned, must outlive the session. nullptr: an in-memory one.
        Engine::PrefsStore* prefs = nullptr;
        LevelCatalogueDescription catalogue;
        Tuning tuning;
        // Once a race's pop-up is shown, press its button: next level after a win, replay after a loss.
        bool autoContinue = false;
        // The analytics object's settings (service, terminal echo, clocks).
        OsprelGames::Analytics::AnalyticsOptions analytics;
        // The colours of the sky, track and racers.
        LookPalette looks;
        // No sound at all in this run (--mute); the stored sound setting is kept.
        bool mute = false;
        // Written to the preferences before any other component is created (--checkpoint).
        std::shared_ptr<const OsprelGames::GameStateCheckpoint::GameStateCheckpoint> checkpoint;
    };

    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    [[nodiscard]] Scene& GetScene() const { return *_scene; }
    [[nodiscard]] const GameSceneRefs& Refs() const { return _refs; }
    [[nodiscard]] const OsprelGames::Analytics::AnalyticsRefs& Analytics() const { return _analytics; }
    [[nodiscard]] const LookRefs& Looks() const { return _looks; }
    [[nodiscard]] Engine::ScriptedInput& Finger() { return _finger; }

    // The one frame step of every run, headless or windowed: the finger's steps for the frame fed
    // first, the frame run with `deltaTime` seconds of real time (the fixed 1/60 s unless the window
    // measures it), then the pop-up's button pressed when autoContinue asks.
    void RunFrame(float deltaTime = Tuning::FrameTime);
    void RunFrames(int count);
    // The engine frame counter: the number of the next frame to run.
    [[nodiscard]] int FrameCount() const;

    [[nodiscard]] const std::vector<RaceResult>& Races() const { return _races; }
    // A race finished (the player crossed the line while the race ran).
    Event<const RaceResult&> RaceFinishedEvent;

    // Puts a character at a world position at once (its body too), for tests and tools.
    static void Teleport(PlayableCharacter& character, const glm::vec3& position);

    // Sends the quit notification and writes the preferences; false when they could not be saved.
    bool Quit();

    // The loop that runs the frames (a profiler may watch its phases).
    [[nodiscard]] Engine::FrameLoop& Loop() const { return *_loop; }

private:
    void OnRaceEnded();
    void AddArrows(LevelEnvironment& level);
    void ContinueAfterPopup();

    std::unique_ptr<Scene> _scene;
    std::unique_ptr<Engine::FrameLoop> _loop;
    GameSceneRefs _refs;
    OsprelGames::Analytics::AnalyticsRefs _analytics;
    LookRefs _looks;
    // The template the first level's arrows were given, for every later level's row.
    Engine::Template _arrowItem;
    Engine::ScriptedInput _finger;
    // Room for a long session's results, so a race's end allocates nothing for them.
    static constexpr std::size_t ExpectedRaces = 128;
    std::vector<RaceResult> _races;
    double _raceStartTime = 0;
    bool _autoContinue = false;
    bool _continuePending = false;
};
