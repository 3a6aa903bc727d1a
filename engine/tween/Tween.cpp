/*
 * Implements the tween handles: queries, chained settings and controls, replacement of values, and
 * the building of sequences. A handle shares ownership of a TweenCore and may outlast the tween's
 * life, so calls first pass through Live, Controllable or Buildable and do nothing when the tween
 * no longer qualifies. Sequences are put together before they start: the public builders choose a
 * time, and Add checks the child, places it in the sorted item list and extends the duration. From
 * then on the child is nested and its timing controls are ignored.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/platform/Log.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"

namespace Engine {

using detail::SequenceCore;
using detail::TweenCore;

namespace {

// The tween behind a handle, if it is alive.
TweenCore* Live(const std::shared_ptr<TweenCore>& core) {
    // An empty handle and a dead tween look the same to callers. The raw pointer relies on the
    // caller's shared pointer to stay valid.
    return core && core->alive ? core.get() : nullptr;
}

// Alive and not nested: its own controls apply.
TweenCore* Controllable(const std::shared_ptr<TweenCore>& core) {
    // A nested tween's delay and length are already built into its sequence's timeline, so
    // changing them on the child would put the two out of step.
    TweenCore* tween = Live(core);
    return tween && !tween->IsNested() ? tween : nullptr;
}

}  // namespace

// ---- Queries ----

bool TweenRef::IsActive() const {
    return Live(_core) != nullptr;
}

bool TweenRef::IsPlaying() const {
    const TweenCore* tween = Live(_core);
    if (!tween || tween->complete) return false;
    // A nested tween follows its root's state, so it counts as playing while the sequence plays,
    // even if its own turn has not come.
    const TweenCore& root = tween->Root();
    return root.alive && root.playing && !root.complete;
}

bool TweenRef::IsComplete() const {
    // No check for being alive: the handle keeps the core, so a killed tween can still report
    // this, its duration and its elapsed time.
    return _core && _core->complete;
}
bool TweenRef::IsNested() const {
    return _core && _core->IsNested();
}

float TweenRef::Duration(bool includeLoops) const {
    if (!_core) return 0;
    return static_cast<float>(includeLoops ? _core->FullDuration() : _core->duration);
}

float TweenRef::Elapsed(bool includeLoops) const {
    if (!_core) return 0;
    return static_cast<float>(includeLoops ? _core->Elapsed() : _core->position);
}

int TweenRef::CompletedLoops() const {
    if (!_core) return 0;
    // The loop in progress counts once the tween is complete: loopIndex 2 gives 2 while running
    // and 3 when complete. The result is capped because the counter is wider than int.
    const long long done = _core->loopIndex + (_core->complete ? 1 : 0);
    return static_cast<int>(std::min<long long>(done, std::numeric_limits<int>::max()));
}

// ---- Settings ----

template <class Self>
Self& BasicTween<Self>::SetEase(Ease ease) {
    // Live rather than Controllable: ease, auto-kill, target, link and callbacks can still be set
    // on a nested tween.
    if (TweenCore* tween = Live(_core)) tween->ease = ease;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetDelay(float seconds) {
    if (TweenCore* tween = Controllable(_core)) tween->delay = std::max(0.0f, seconds);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetLoops(int loops, LoopType type) {
    if (TweenCore* tween = Controllable(_core)) {
        // Any negative count means endless and is stored as -1; 0 becomes 1.
        tween->loops = loops < 0 ? -1 : std::max(1, loops);
        tween->loopType = type;
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    if (TweenCore* tween = Controllable(_core)) {
        tween->updateType = type;
        tween->ignoreTimeScale = ignoreTimeScale;
        // Marks the clock as a deliberate choice. Sequence::Add reads this to decide whether a
        // sequence takes over a child's clock.
        tween->updateChosen = true;
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetSpeedBased(bool speedBased) {
    TweenCore* tween = Controllable(_core);
    // The equality test matters: a second SetSpeedBased(true) would otherwise copy the zeroed
    // duration over the speed. A tween given 5 holds speed 5 and duration 0, and gets duration 5
    // back when switched off.
    if (!tween || tween->started || tween->speedBased == speedBased) return Me();
    // The number given as the duration is the speed from now on (and back).
    if (speedBased) {
        tween->speed = static_cast<float>(tween->duration);
        tween->duration = 0;
    } else {
        tween->duration = tween->speed;
    }
    tween->speedBased = speedBased;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetAutoKill(bool autoKill) {
    if (TweenCore* tween = Live(_core)) tween->autoKill = autoKill;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetRelative(bool relative) {
    if (TweenCore* tween = Live(_core); tween && !tween->started) tween->relative = relative;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetTarget(const Object& target) {
    if (TweenCore* tween = Live(_core)) {
        // Replaces an earlier id, whereas SetLink alone fills in the id only if none is set. The
        // overload taking a plain pointer sets the id without linking.
        tween->targetId = TweenSystem::IdOf(target);
        SetLink(target);
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetTarget(const void* id) {
    if (TweenCore* tween = Live(_core)) tween->targetId = id;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::SetLink(const Object& object) {
    if (TweenCore* tween = Live(_core)) {
        // A weak reference, so the tween does not keep the object alive. It is empty if no shared
        // pointer owns the object, which the assert catches.
        tween->link = object.weak_from_this();
        assert(!tween->link.expired() && "a tween can only be linked to an object the scene owns");
        // Kept as its own flag because an expired reference looks the same as one that was never
        // set.
        tween->linked = true;
        if (!tween->targetId) tween->targetId = TweenSystem::IdOf(object);
    }
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnStart(TweenCallback callback) {
    if (TweenCore* tween = Live(_core)) tween->onStart = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnUpdate(TweenCallback callback) {
    if (TweenCore* tween = Live(_core)) tween->onUpdate = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnComplete(TweenCallback callback) {
    if (TweenCore* tween = Live(_core)) tween->onComplete = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::OnKill(TweenCallback callback) {
    if (TweenCore* tween = Live(_core)) tween->onKill = std::move(callback);
    return Me();
}

// ---- Controls ----

template <class Self>
Self& BasicTween<Self>::Play() {
    // A complete tween is not set playing again by this call.
    if (TweenCore* tween = Controllable(_core); tween && !tween->complete) tween->playing = true;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::Pause() {
    if (TweenCore* tween = Controllable(_core)) tween->playing = false;
    return Me();
}

template <class Self>
Self& BasicTween<Self>::Restart(bool includeDelay) {
    if (TweenCore* tween = Controllable(_core)) tween->Restart(includeDelay);
    return Me();
}

template <class Self>
Self& BasicTween<Self>::Complete() {
    if (TweenCore* tween = Controllable(_core)) tween->Complete();
    return Me();
}

template <class Self>
Self& BasicTween<Self>::Goto(float seconds, bool andPlay) {
    if (TweenCore* tween = Controllable(_core)) tween->Goto(std::max(0.0f, seconds), andPlay);
    return Me();
}

template <class Self>
void BasicTween<Self>::Kill(bool complete) {
    if (TweenCore* tween = Controllable(_core)) tween->Kill(complete);
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here.
template class BasicTween<Tween>;
template class BasicTween<Sequence>;

// ---- New values ----

namespace {

// New values for a kept tween; Euler degrees are accepted by rotation tweens.
template <TweenValue T>
void ChangeTween(TweenCore* tween, const T* start, const T* end, float duration) {
    // A nested tween is left alone without a message: its sequence has already counted its length.
    if (!tween || tween->IsNested()) return;
    // The value type must match exactly; an int given to a float tween reaches the assert below,
    // and does nothing where asserts are compiled out.
    if (auto* typed = dynamic_cast<detail::ValueCore<T>*>(tween)) {
        typed->Change(start, end, duration);
        return;
    }
    if constexpr (std::is_same_v<T, glm::vec3>) {
        if (auto* rotation = dynamic_cast<detail::ValueCore<glm::quat>*>(tween)) {
            // The default quaternion is only a filler: a value that was not given is still passed
            // on as null.
            const glm::quat startRotation = start ? Euler(*start) : glm::quat();
            const glm::quat endRotation = end ? Euler(*end) : glm::quat();
            rotation->Change(start ? &startRotation : nullptr, end ? &endRotation : nullptr, duration);
            return;
        }
    }
    assert(false && "new tween values of another type than the tween's");
}

}  // namespace

template <TweenValue T>
Tween& Tween::ChangeValues(const T& start, const T& end, float duration) {
    ChangeTween<T>(Live(_core), &start, &end, duration);
    return *this;
}

template <TweenValue T>
Tween& Tween::ChangeStartValue(const T& start, float duration) {
    ChangeTween<T>(Live(_core), &start, nullptr, duration);
    return *this;
}

template <TweenValue T>
Tween& Tween::ChangeEndValue(const T& end, float duration) {
    ChangeTween<T>(Live(_core), nullptr, &end, duration);
    return *this;
}

#define KUNAI_TWEEN_CHANGE(T)                                          \
    template Tween& Tween::ChangeValues<T>(const T&, const T&, float); \
    template Tween& Tween::ChangeStartValue<T>(const T&, float);       \
    template Tween& Tween::ChangeEndValue<T>(const T&, float);
// Each value type needs a line here; a call with another type compiles against the header but
// fails to link.
KUNAI_TWEEN_CHANGE(float)
KUNAI_TWEEN_CHANGE(int)
KUNAI_TWEEN_CHANGE(glm::vec2)
KUNAI_TWEEN_CHANGE(glm::vec3)
KUNAI_TWEEN_CHANGE(glm::vec4)
KUNAI_TWEEN_CHANGE(glm::quat)
KUNAI_TWEEN_CHANGE(Color)
#undef KUNAI_TWEEN_CHANGE

// ---- Sequences ----

bool Sequence::Add(double at, const TweenRef* tween, TweenCallback* callback, bool prepend) {
    // The cast relies on a Sequence handle holding a SequenceCore. A non-null `callback` is added
    // and `tween` is then not read; otherwise `tween` must be non-null. The result tells whether
    // the item was added; lastInsert is left to the callers.
    auto* sequence = static_cast<SequenceCore*>(Live(_core));
    if (!sequence) return false;
    if (sequence->started || sequence->IsNested()) {
        Log::Error("Tween sequence: nothing can be added once it has started or been nested");
        return false;
    }
    // Items stay sorted by start time, which the binary searches below depend on.
    auto& items = sequence->items;
    const auto byStart = [](const SequenceCore::Item& item, double time) { return item.start < time; };
    const auto afterStart = [](double time, const SequenceCore::Item& item) { return time < item.start; };

    if (callback) {
        // Decides the order among equal times. With items at 0, 0 and 2, a callback added at 0
        // goes to the front when prepended and otherwise to third place, behind the other zeros.
        auto at_ = prepend ? std::lower_bound(items.begin(), items.end(), at, byStart)
                           : std::upper_bound(items.begin(), items.end(), at, afterStart);
        items.insert(at_, SequenceCore::Item{at, nullptr, std::move(*callback)});
        sequence->duration = std::max(sequence->duration, at);
        return true;
    }

    const std::shared_ptr<TweenCore>& child = tween->_core;
    // No cycle can form: this sequence is not nested, so it cannot already be inside the child,
    // and the last test rules out the sequence itself.
    if (!child || !child->alive || child->IsNested() || child->started || child.get() == sequence) {
        Log::Error("Tween sequence: a tween can join one sequence only, alive and before its first update");
        return false;
    }
    // Loops and speed have to be settled before FullDuration is read below, since the timeline
    // needs a finite length.
    if (child->loops < 0) {
        Log::Warning("Tween sequence: a nested tween's endless loops count as one loop");
        child->loops = 1;
    }
    if (child->speedBased) {
        Log::Warning(
            "Tween sequence: a nested tween cannot be speed-based; its speed is taken as its duration");
        child->speedBased = false;
        child->duration = child->speed;
    }
    // Nested tweens run on their sequence's clock; one left on the default takes a nested tween's.
    if (!sequence->updateChosen && !sequence->updateInherited &&
        (child->updateChosen || child->updateInherited)) {
        sequence->updateType = child->updateType;
        sequence->ignoreTimeScale = child->ignoreTimeScale;
        sequence->updateInherited = true;
    }
    child->parent = sequence;
    // The delay becomes part of the start time, so it must not be waited for again. Added at 2
    // with a delay of 0.5 and a full duration of 3, the child starts at 2.5 and the sequence lasts
    // at least 5.5.
    child->delayDone = true;
    const double start = at + child->delay;
    items.insert(std::upper_bound(items.begin(), items.end(), start, afterStart),
                 SequenceCore::Item{start, child, nullptr});
    sequence->duration = std::max(sequence->duration, start + child->FullDuration());
    sequence->system->MarkDirty();  // the child leaves the system's own list
    return true;
}

namespace {

// Moves everything on the timeline later by `seconds`.
void Shift(SequenceCore& sequence, double seconds) {
    for (auto& item : sequence.items) item.start += seconds;
    sequence.duration += seconds;
    // Moves along so that a following Join still lines up with the item it would have joined
    // before.
    sequence.lastInsert += seconds;
}

// A sequence that can still be built.
SequenceCore* Buildable(const std::shared_ptr<TweenCore>& core) {
    auto* sequence = static_cast<SequenceCore*>(Live(core));
    return sequence && !sequence->started && !sequence->IsNested() ? sequence : nullptr;
}

}  // namespace

Sequence& Sequence::Append(const TweenRef& tween) {
    if (SequenceCore* sequence = Buildable(_core)) {
        // Read before Add lengthens the sequence. Appending 3 seconds to a sequence of 2 gives
        // lastInsert 2 and duration 5, so a Join starts at 2 and the next Append at 5.
        const double at = sequence->duration;
        if (Add(at, &tween, nullptr, false)) sequence->lastInsert = at;
    } else {
        Add(0, &tween, nullptr, false);  // reports why
    }
    return *this;
}

Sequence& Sequence::Join(const TweenRef& tween) {
    const SequenceCore* sequence = Buildable(_core);
    // lastInsert stays as it is, so several joined tweens share one start time, each plus its own
    // delay.
    Add(sequence ? sequence->lastInsert : 0, &tween, nullptr, false);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const TweenRef& tween) {
    if (Add(std::max(0.0f, seconds), &tween, nullptr, false)) {
        // Updated only on success; a true result also means that _core holds a live sequence.
        static_cast<SequenceCore*>(_core.get())->lastInsert = std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::Prepend(const TweenRef& tween) {
    SequenceCore* sequence = Buildable(_core);
    TweenCore* child = Live(tween._core);
    // Repeats Add's checks up front, because a refused child would otherwise leave the timeline
    // shifted with a gap at its start.
    if (!sequence || !child || child->IsNested() || child->started || child == sequence) {
        Add(0, &tween, nullptr, false);  // reports why
        return *this;
    }
    // Its length as Add will count it: endless loops as one, a speed as a duration.
    const double loopLength = child->speedBased ? child->speed : child->duration;
    // A delay of 0.5 and 3 loops of 2 seconds move the old items by 6.5; endless loops would move
    // them by 2.5.
    Shift(*sequence, child->delay + loopLength * std::max(1, child->loops));
    Add(0, &tween, nullptr, false);
    // Overrides the shifted value, so a Join now runs beside the prepended tween.
    sequence->lastInsert = 0;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* sequence = Buildable(_core)) {
        // After an interval of 2 on a sequence of 3, Join starts at 3, where the gap begins, and
        // Append at 5.
        sequence->lastInsert = sequence->duration;
        sequence->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (SequenceCore* sequence = Buildable(_core)) Shift(*sequence, std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    const SequenceCore* sequence = Buildable(_core);
    // Placed at the current end without touching lastInsert. A tween appended next gets the same
    // time or later and sorts behind the callback.
    Add(sequence ? sequence->duration : 0, nullptr, &callback, false);
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback callback) {
    Add(std::max(0.0f, seconds), nullptr, &callback, false);
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    // Nothing is shifted: the callback shares time 0 with the first items but goes ahead of them,
    // so of several prepended callbacks the last one added comes first.
    Add(0, nullptr, &callback, true);
    return *this;
}

}  // namespace Engine
