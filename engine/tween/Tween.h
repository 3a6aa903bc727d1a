#pragma once
// Tween handles. The TweenSystem owns every tween and sequence; callers hold these small shared
// handles, which stay safe to use after the tween is gone: queries then answer false or 0 and
// every call does nothing. Setters chain:
//   tweens.Move(transform, target, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo);
//
// Settings are meant for the moment of building, before the tween's first update. A tween put
// into a sequence belongs to it: its own controls (Play, Pause, Kill, Restart, Complete, Goto,
// Change...) and its timing settings do nothing from then on; control the sequence instead.
#include <concepts>
#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/Color.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Object;
namespace detail {
class TweenCore;
}

// Restart: every loop plays from the start. Yoyo: every second loop plays backwards.
enum class LoopType { Restart, Yoyo };

// Frame: after the components' frame ticks, on scaled frame time. Physics: inside every physics
// tick, on the fixed step. Manual: only through TweenSystem::ManualUpdate.
enum class UpdateType { Frame, Physics, Manual };

using TweenCallback = std::function<void()>;

// The value types a tween can animate. An int tween shows the nearest whole number to the eased
// value, so it steps through every count on its way (halves round away from zero).
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4> || std::same_as<T, glm::quat> ||
    std::same_as<T, Color>;

// What every handle can answer.
class TweenRef {
public:
    TweenRef() = default;

    // Not killed. A kept tween (auto-kill off) stays active after it completes.
    [[nodiscard]] bool IsActive() const;
    // Active, started or waiting for its delay, not paused and not complete.
    [[nodiscard]] bool IsPlaying() const;
    // Reached its end (stays true if it was auto-killed there).
    [[nodiscard]] bool IsComplete() const;
    // Belongs to a sequence.
    [[nodiscard]] bool IsNested() const;
    // One loop's length, or all loops' (infinite for endless loops); delay excluded. A speed-based
    // tween knows its duration only once it has started.
    [[nodiscard]] float Duration(bool includeLoops = true) const;
    // Time played since the start (after the delay), over all loops or within the current one.
    [[nodiscard]] float Elapsed(bool includeLoops = true) const;
    [[nodiscard]] int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    // Same tween.
    bool operator==(const TweenRef& other) const { return _core == other._core; }

protected:
    explicit TweenRef(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> _core;

    friend class Sequence;
    friend class TweenSystem;
};

// Settings, callbacks and controls shared by tweens and sequences; each returns the handle.
template <class Self>
class BasicTween : public TweenRef {
public:
    BasicTween() = default;

    // Ease of the value; new tweens take the system's default ease. Sequences play their
    // timeline linearly and ignore it.
    Self& SetEase(Ease ease);
    // Seconds to wait before starting; start values are captured when it ends.
    Self& SetDelay(float seconds);
    // Total number of plays (1 = once, 2 = there and back with Yoyo); -1 loops forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Where the tween is updated. ignoreTimeScale: updated after the frame ticks on unscaled real
    // time, whatever the type (except Manual, which then uses the unscaled manual delta).
    Self& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Self& SetUpdate(bool ignoreTimeScale) { return SetUpdate(UpdateType::Frame, ignoreTimeScale); }
    // The duration given at creation becomes a speed (units per second; degrees per second for
    // rotations); the duration is distance / speed, computed when the tween starts.
    Self& SetSpeedBased(bool speedBased = true);
    // Off: the tween is kept after completing, so it can be changed and restarted.
    Self& SetAutoKill(bool autoKill);
    // The end value is an offset from the start value (for rotations, a turn applied after it).
    Self& SetRelative(bool relative = true);
    // Target for TweenSystem::Kill / IsTweening. An object target also links the tween (SetLink).
    Self& SetTarget(const Object& target);
    // An arbitrary id as target (a material, a slider...). Pass scene objects and components by
    // reference so they are identified as objects.
    Self& SetTarget(const void* id);
    // Once `object` is destroyed the tween stops without calling anything. Also the target when
    // none is set.
    Self& SetLink(const Object& object);

    // Once, when the tween starts (after its delay, as its start values are captured).
    Self& OnStart(TweenCallback callback);
    // After every update that moved the tween.
    Self& OnUpdate(TweenCallback callback);
    // Once all loops are done; not for endless loops unless completed by hand.
    Self& OnComplete(TweenCallback callback);
    // When the tween is killed (auto-kill included); not when its link was destroyed.
    Self& OnKill(TweenCallback callback);

    // Resumes a paused tween; a completed one stays complete (use Restart).
    Self& Play();
    Self& Pause();
    // Back to the start values and playing again, with its delay unless includeDelay is false.
    Self& Restart(bool includeDelay = true);
    // Jumps to the end; sequence callbacks on the way run, then OnComplete. An endless tween
    // completes at the end of its current loop.
    Self& Complete();
    // Jumps to `seconds` after the start (loops included) without running callbacks on the way,
    // then plays or pauses. Reaching the end completes the tween.
    Self& Goto(float seconds, bool andPlay = false);
    // Stops the tween for good; with complete, it first jumps to the end as Complete does.
    void Kill(bool complete = false);

protected:
    explicit BasicTween(const TweenRef& other) : TweenRef(other) {}
    explicit BasicTween(std::shared_ptr<detail::TweenCore> core) : TweenRef(std::move(core)) {}

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

// A tween of one value, or a delayed call.
class Tween : public BasicTween<Tween> {
public:
    Tween() = default;
    // Any handle (a sequence included) seen as a plain tween.
    Tween(const TweenRef& other) : BasicTween<Tween>(other) {}

    // New start and end values (and, when duration >= 0, a new duration; the speed of a
    // speed-based tween). The tween goes back to its beginning without replaying its delay: a
    // playing tween plays on from there, a paused or completed one waits for Play or Restart.
    // Rotation tweens take a quaternion or Euler degrees. A value of the wrong type asserts.
    template <TweenValue T>
    Tween& ChangeValues(const T& start, const T& end, float duration = -1);
    // As ChangeValues; the end value stays, and the given start replaces any captured one.
    template <TweenValue T>
    Tween& ChangeStartValue(const T& start, float duration = -1);
    // As ChangeValues; the start value stays (captured at the start unless given).
    template <TweenValue T>
    Tween& ChangeEndValue(const T& end, float duration = -1);

private:
    friend class TweenSystem;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : BasicTween<Tween>(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks. Build it before its first update; a sequence
// that has started or has been nested cannot be added to. Callbacks at the same time run in
// the order they were added; a tween in a sequence captures its start values when the sequence
// reaches it. A nested tween's delay moves it later on the timeline; nested endless loops count
// as one loop; nested tweens cannot be speed-based.
// Nested tweens run on the sequence's clock (SetUpdate of the sequence). A sequence never given
// SetUpdate takes the update of the first nested tween that was given one.
// Within one update the items are visited in timeline order: a tween that spans a callback's
// time is already shown at the update's end when that callback runs. Callbacks run each time
// the timeline passes them, also when a Yoyo loop plays it backwards.
class Sequence : public BasicTween<Sequence> {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const TweenRef& tween);
    // At the start time of the last tween or interval added (Append, Join, Insert, intervals).
    Sequence& Join(const TweenRef& tween);
    // At `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, const TweenRef& tween);
    // At the start, moving everything already there later by the tween's length.
    Sequence& Prepend(const TweenRef& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float seconds, TweenCallback callback);
    // At the start, before every callback already there.
    Sequence& PrependCallback(TweenCallback callback);

private:
    friend class TweenSystem;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : BasicTween<Sequence>(std::move(core)) {}
    // Adds one item; false (with an error log) when this sequence cannot take it.
    bool Add(double at, const TweenRef* tween, TweenCallback* callback, bool prepend);
};

extern template class BasicTween<Tween>;
extern template class BasicTween<Sequence>;

}  // namespace Engine
