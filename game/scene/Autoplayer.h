#pragma once
// A built-in finger that plays the player's character the way a person would: it only looks at
// the screen and taps. It sees what the camera shows (walls, their outlines, rivals and their
// outlines, the player's character and its rope) through the camera's projection, and the HUD
// (the tutorial, the pop-ups' buttons). It never reads the game's hidden state (targets, timers,
// meters, flags).
//
// In a race, once the kunai is back in hand it picks the outlined wall or rival nearest ahead on
// screen, waits a human reaction time and taps on it (a little off, as fingers are); now and then
// it lets a target go by. When the tutorial shows it taps to start; when a pop-up shows it taps
// its next-level or replay button. Its choices come from its own random source, so a seed gives
// the same play every run.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"

class GameSession;
class Wall;

class Autoplayer {
public:
    struct Settings {
        std::uint32_t seed = 1;
        // Seconds from seeing a target to tapping it.
        float minReaction = 0.6f;
        float maxReaction = 2.2f;
        // Chance of letting a target go by (looking away, waiting for a better one).
        float letGoChance = 0.4f;
        // Seconds a let-go target is ignored.
        float letGoDuration = 0.8f;
        // Scatter of a tap around the aimed point, pixels (standard deviation).
        float tapScatter = 15;
        // Seconds from a pop-up or the tutorial showing to the tap on it.
        float buttonDelay = 0.8f;
        // Seconds after a throw tap before looking for the next target (the throw animation plays).
        float afterTapPause = 0.5f;
        // Chance of picking the farthest target in reach (the longest pull) instead of the nearest.
        float farthestChance = 0.6f;
        // Seconds from the rope leaving the screen to the tap on a target already in view: a player who
        // chains throws picks the next target during the pull and never lets it go. Negative: no
        // chaining, every target waits the normal reaction.
        float minChainReaction = -1;
        float maxChainReaction = -1;
    };

    // The player the default settings make: a casual one.
    [[nodiscard]] static Settings Casual(std::uint32_t seed) { return Settings{.seed = seed}; }
    // A practised player: quick reactions, a steady finger, and throws chained one into the next.
    [[nodiscard]] static Settings Skilled(std::uint32_t seed);

    explicit Autoplayer(GameSession& session) : Autoplayer(session, Settings{}) {}
    Autoplayer(GameSession& session, Settings settings);

    // Looks at the screen as the last frame left it and schedules this frame's tap, if any. Call it
    // before each GameSession::RunFrame.
    void Update();

    // Taps made so far (throws, the starts and the buttons).
    [[nodiscard]] int TapCount() const { return _taps; }

private:
    // What the finger is waiting to do.
    enum class Intent { None, Start, Button, Throw };

    void Tap(glm::vec2 screenPoint);
    [[nodiscard]] double Now() const;
    // The screen point of the visible outlined target nearest ahead of the player, if any.
    [[nodiscard]] std::optional<glm::vec2> FindTarget();
    [[nodiscard]] std::optional<glm::vec2> VisibleButton() const;
    [[nodiscard]] bool OnScreenAhead(const glm::vec3& world, float playerScreenY, glm::vec2& screen) const;
    [[nodiscard]] bool IsOverUI(glm::vec2 screenPoint) const;

    GameSession& _session;
    Settings _settings;
    Engine::Random _random;
    Intent _intent = Intent::None;
    double _actAt = 0;
    double _quietUntil = 0;
    int _lastTapFrame = -10;
    // The last frame the rope was seen out.
    int _ropeSeenFrame = -10;
    int _taps = 0;
    // Every wall of the scene, inactive ones too, found again only when the scene's objects or
    // components change (a look skips those a search would skip). Kept between looks so that
    // looking allocates nothing.
    std::vector<Wall*> _walls;
    std::uint64_t _wallsVersion = 0;
    bool _wallsFound = false;
    std::vector<glm::vec2> _targets;
};
