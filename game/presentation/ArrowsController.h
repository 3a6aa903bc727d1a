#pragma once
// The target arrows: a row of ArrowItems along the track from _start (one every _arrowDistance, the
// row ending before _end's z), created on the first frame and never moved. Every frame tick, with p
// the z of the player's character (_player) and i the first arrow whose middle (z +
// _arrowDistance / 2) is still ahead of p:
//   - the arrows before i are put out (an arrow whose middle the player stands on counts as passed);
//   - arrows i, i+1, i+2 are lit: green, or in fever the fever colour;
//   - in fever, arrows i+3, i+4, i+5 light up in the fever colour one by one, _fadeInAnimDuration
//     apart after the fever started;
//   - outside fever, on the first frame after a fever start or end (and the very first frame)
//     arrows i+3..i+5 are lit green, then i+5, i+4 and i+3 go out _fadeOutAnimDuration apart;
//   - arrows after i+5 are not touched.
// Each run of arrows stops at the first arrow past the end of the row.
#include "engine/core/Memory.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "game/Common.h"
#include "game/presentation/ArrowItem.h"

class ArrowsController : public Component {
public:
    // Editor fields, set by the scene wiring
    // The arrow template: its top object carries an ArrowItem.
    Engine::Template _arrowItemPrefab;
    // The player's character, whose z the arrows follow.
    Ref<Transform> _player;
    // Position of the first arrow.
    Ref<Transform> _start;
    // The row ends before this z.
    Ref<Transform> _end;
    // Highlight colour outside fever, and in fever.
    Engine::Color _green = Engine::Color::Green();
    Engine::Color _feverColor = Engine::Color::Red();
    // Spacing of the arrows along z, world units; must be positive.
    float _arrowDistance = 0;
    // Step between the extra fever arrows lighting up, seconds.
    float _fadeInAnimDuration = 0.1f;
    // Step between the extra arrows going dark after fever, seconds.
    float _fadeOutAnimDuration = 0.1f;

    // Listens to the player's fever: both events restart the fade timing.
    // NOTE: the player's fever controller arrives with the throw and fever work; until then the
    // wiring (or a test) hands its two events in here, and the fever state is the one they last
    // told (the controller raises them right after switching its InFeverMode).
    void SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent);

    // The arrows, first to last along the track.
    [[nodiscard]] const Engine::PoolVector<Ref<ArrowItem>>& Items() const { return _items; }
    // Seconds since the last fever start or end (or since the first frame).
    [[nodiscard]] float ElapsedTime() const { return _elapsedTime; }
    [[nodiscard]] bool InFeverMode() const { return _inFeverMode; }

protected:
    // Creates the arrows; bad row settings are reported and give no arrows, a missing _player is
    // reported and leaves the arrows dark.
    void OnFirstFrame() override;
    void OnFrameTick() override;

private:
    void CreateArrows();
    void OnFeverStart();
    void OnFeverEnd();
    // The arrow at `index`, or nullptr past the row's end (or once destroyed).
    [[nodiscard]] ArrowItem* At(int index) const;

    // On the lists: a level's row takes the room the row of the level it replaced gave back.
    Engine::PoolVector<Ref<ArrowItem>> _items;
    float _elapsedTime = 0;
    bool _inFeverMode = false;
};
