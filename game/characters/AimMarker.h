#pragma once
// The aim of the keyboard and the game controller: a point on the track that the arrow keys, WASD,
// the d-pad or the left stick move, drawn there as a ring lying on the ground. Its resting place is
// the lane ahead of the player's character (its own x, _restDistance ahead); the sticks and keys move
// it from there at _speed, within the track and the throw range, and a moment after they let go it
// glides back. It turns _targetColor while a press there would find a wall or a rival in range.
//
// It only aims; KeyControls presses the finger where it lies, shows it once keys or a controller
// are used and hides it again when the mouse or a touch takes over.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "game/Common.h"

namespace Engine {
class SpriteRenderer;
}
class LevelEnvironment;
class LevelManager;
class PlayerControl;

class AimMarker : public Component {
public:
    // Editor fields, set by the scene wiring
    // The player's aiming: where the marker rests and how far a throw reaches.
    Ref<PlayerControl> _playerControl;
    // The ring on the track; optional (headless tests aim without one).
    Ref<Engine::SpriteRenderer> _marker;
    // Each level load puts the aim back to rest and takes the track's width from the finish line
    // (which spans the track); optional.
    Ref<LevelManager> _levelManager;
    // Metres ahead of the character where the marker rests, and the nearest it comes.
    float _restDistance = 10;
    float _minDistance = 3;
    // Metres per second sideways and ahead at full deflection.
    glm::vec2 _speed{9, 16};
    // Seconds without aiming input before it glides back, and the glide's rate (1/s).
    float _returnDelay = 1.0f;
    float _returnRate = 4;
    // How far off the track's centre line it may go, metres (half the track's width).
    float _halfWidth = 6;
    // The ring's height above the track, so it never fights the track for the same depth.
    float _height = 0.04f;
    // The ring's tint: white at rest, warm when a press there would find a target.
    Engine::Color _idleColor{1.0f, 1.0f, 1.0f, 0.95f};
    Engine::Color _targetColor{1.0f, 0.45f, 0.2f, 1.0f};

    // The aimed point on the track (y 0), this frame.
    [[nodiscard]] glm::vec3 WorldPoint() const;
    // Its offset from the resting place, metres (x sideways, y ahead).
    [[nodiscard]] glm::vec2 Offset() const { return _offset; }
    // Whether a press at the marker would find a target (updated every frame while shown).
    [[nodiscard]] bool HasTarget() const { return _hasTarget; }
    // Drawn or not; the aim moves either way.
    void Show(bool shown);
    [[nodiscard]] bool IsShown() const { return _shown; }
    // Back to the resting place at once (a level load).
    void ResetAim() { _offset = {0, 0}; }

protected:
    void OnCreate() override;
    void OnFrameTick() override;
    void OnLateFrameTick() override;

private:
    void OnLevelLoaded(LevelEnvironment& level);
    [[nodiscard]] glm::vec2 ClampOffset(glm::vec2 offset) const;

    glm::vec2 _offset{0, 0};
    float _idleSeconds = 0;
    bool _shown = false;
    bool _hasTarget = false;
};
