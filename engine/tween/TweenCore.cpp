/*
 * Moves a tween's clock and shows each step of the way through Render. Update and the controls of
 * a root tween run inside Guarded, which holds back controls requested meanwhile and contains
 * exceptions. Time moves through MoveTo, which captures the start values on the first move and
 * lets Forward or Backward cut the way into passes within one loop. A sequence renders a pass by
 * calling MoveTo on its children, so these rely on the root's Guarded. Callbacks may kill the
 * tween or its root, which is why Running is asked again after them.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/platform/Log.h"
#include "engine/tween/TweenSystem.h"

namespace Engine::detail {

TweenCore& TweenCore::Root() {
    TweenCore* node = this;
    while (node->parent) node = node->parent;
    return *node;
}

const TweenCore& TweenCore::Root() const {
    const TweenCore* node = this;
    while (node->parent) node = node->parent;
    return *node;
}

double TweenCore::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * static_cast<double>(loops);
}

// The order of the tests matters: Manual wins over ignoreTimeScale, and that wins over Physics, so
// a Physics tween on unscaled time lands in the Frame phase.
Phase TweenCore::UpdatePhase() const {
    if (updateType == UpdateType::Manual) return Phase::Manual;
    if (ignoreTimeScale || updateType == UpdateType::Frame) return Phase::Frame;
    return Phase::Physics;
}

// Exceptions end here and never reach the catch blocks in Guarded, so a throwing callback leaves
// its tween running, while a throwing getter or setter kills it.
void TweenCore::Invoke(const TweenCallback& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& error) {
        Log::Exception(std::string("Tween callback threw: ") + error.what());
    } catch (...) {
        Log::Exception("Tween callback threw an unknown exception");
    }
}

// A distance of 10 at speed 4 gives 2.5 seconds. The 0 returned for a bad speed avoids the
// division and sends MoveTo into ZeroLength.
double TweenCore::SpeedDuration(double distance) const {
    if (speed <= 0) {
        Log::Warning("Speed-based tween with a speed of 0 or less: it completes at once");
        return 0;
    }
    return distance / speed;
}

// ---- Root operations ----

template <class Body>
void TweenCore::Guarded(Body body) {
    const bool outermost = !_inUpdate;
    _inUpdate = true;
    try {
        body();
    } catch (const std::exception& error) {
        Log::Exception(std::string("Tween stopped: its getter or setter threw: ") + error.what());
        // For a sequence this ends the whole timeline, because a nested tween's exception travels
        // up to the root's Guarded.
        KillSilently();
    } catch (...) {
        Log::Exception("Tween stopped: its getter or setter threw an unknown exception");
        KillSilently();
    }
    if (!outermost) return;
    _inUpdate = false;
    // Controls asked for by the tween's own callbacks; each may queue the next.
    for (int guard = 0; guard < 8 && alive && _pending != PendingOp::None; ++guard) {
        const PendingOp op = _pending;
        // Cleared before the control runs, so that a request made by that control's own callbacks
        // is not wiped out afterwards.
        _pending = PendingOp::None;
        switch (op) {
            case PendingOp::Restart:
                Restart(_pendingFlag);
                break;
            case PendingOp::Complete:
                Complete();
                break;
            case PendingOp::Goto:
                Goto(_pendingTime, _pendingFlag);
                break;
            case PendingOp::CompleteAndKill:
                Kill(true);
                break;
            case PendingOp::None:
                break;
        }
    }
    // Comes after the queued controls on purpose: a Restart requested in OnComplete has cleared
    // `complete` by now, so the tween lives on instead of being auto-killed.
    if (alive && complete && autoKill) Kill(false);
}

// There is one slot, so the last request wins: Restart followed by Goto in the same callback runs
// only the Goto. Returns false outside an update, and the caller then acts at once.
bool TweenCore::Defer(PendingOp op, bool flag, double time) {
    if (!_inUpdate) return false;
    _pending = op;
    _pendingFlag = flag;
    _pendingTime = time;
    return true;
}

void TweenCore::Update(double deltaTime) {
    if (!alive || !playing || complete) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    Guarded([&] {
        if (!delayDone) {
            delayElapsed += deltaTime;
            if (delayElapsed < delay - TimeEpsilon) return;
            // The part of the step beyond the delay is played, not lost: with a delay of 0.5, 0.3
            // already waited and a step of 0.25, the tween starts 0.05 seconds in.
            deltaTime = std::max(0.0, delayElapsed - delay);
            delayDone = true;
        }
        MoveTo(Elapsed() + deltaTime, true);
    });
}

void TweenCore::Restart(bool includeDelay) {
    if (!alive || Defer(PendingOp::Restart, includeDelay)) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    Guarded([&] {
        if (started) {
            Rewind();
        } else {
            // Nothing has been captured or shown yet, so there is no start value to go back to.
            ResetToStart();
        }
        // Must follow Rewind or ResetToStart, which mark the delay of a started tween as done.
        delayDone = !includeDelay || delay <= 0;
        delayElapsed = 0;
        playing = true;
    });
}

void TweenCore::Complete() {
    if (!alive || complete || Defer(PendingOp::Complete)) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    Guarded([&] {
        delayDone = true;
        // Starting comes before the end is computed, since a speed-based tween has no duration
        // until then.
        if (!started && !Start()) return;
        // Endless with a duration of 2 and loopIndex 3: the end is 4 * 2 = 8, where Forward stops
        // at position 2 of that loop.
        const double end = loops < 0 ? static_cast<double>(loopIndex + 1) * duration : FullDuration();
        MoveTo(end, true);
        if (alive && !complete) {  // endless loops stop at the end of the current one
            complete = true;
            playing = false;
            FireCompletion();
        }
    });
}

void TweenCore::Goto(double seconds, bool andPlay) {
    if (!alive || Defer(PendingOp::Goto, andPlay, seconds)) return;
    if (LinkLost()) {
        KillSilently();
        return;
    }
    Guarded([&] {
        delayDone = true;
        if (!started && !Start()) return;
        const bool wasComplete = complete;
        // Going back to 0 first makes every jump a forward move, whether the goal lies before or
        // after the current time.
        Rewind();
        MoveTo(seconds, false);
        if (!alive) return;
        playing = andPlay && !complete;
        // MoveTo was told not to fire, so completion is reported here, and not again for a tween
        // that was complete before the jump.
        if (complete && !wasComplete) FireCompletion();
    });
}

// A plain kill takes effect at once, even inside the tween's own callback; only the completing
// form is queued.
void TweenCore::Kill(bool completeFirst) {
    if (!alive) return;
    if (completeFirst) {
        if (Defer(PendingOp::CompleteAndKill)) return;
        Complete();  // may auto-kill on its own
        if (!alive) return;
    }
    MarkDead(true);
}

void TweenCore::KillSilently() {
    MarkDead(false);
}

void TweenCore::MarkDead(bool fireCallbacks) {
    if (!alive) return;
    // Set before any callback runs, so a Kill from within OnKill returns at once. Children's
    // OnKill callbacks run before the sequence's own.
    alive = false;
    playing = false;
    if (auto* sequence = dynamic_cast<SequenceCore*>(this)) {
        for (auto& item : sequence->items) {
            if (item.tween) item.tween->MarkDead(fireCallbacks);
        }
    }
    if (!parent) system->MarkDirty();
    if (fireCallbacks) Invoke(onKill);
}

// Leaves `started` and `playing` alone: captured start values are kept, OnStart does not run
// again, and a paused or completed tween stays stopped until someone sets it playing.
void TweenCore::ResetToStart() {
    loopIndex = 0;
    position = 0;
    complete = false;
    includeStart = true;
    zeroShown = false;
    if (started) delayDone = true;
}

void TweenCore::Release() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    // A dead tween waiting in its pool must not keep its link's memory held.
    link.reset();
}

// ---- The clock ----

bool TweenCore::Start() {
    // Set before the callback, so the start happens once. The result is false when OnStart killed
    // the tween or its root, and the caller must then stop.
    started = true;
    OnStartup();
    Invoke(onStart);
    return Running();
}

void TweenCore::FireCompletion() {
    OnFinished();
    // The call of an IntervalCore runs in OnFinished and may kill the tween; OnComplete is then
    // skipped.
    if (Running()) Invoke(onComplete);
}

void TweenCore::MoveTo(double target, bool fire) {
    if (!Running()) return;
    // Nested tweens never pass through Update, so their links are checked here. Losing one kills
    // that child alone, and the sequence plays on without it.
    if (LinkLost()) {
        KillSilently();
        return;
    }
    if (!started && !Start()) return;
    // Read only after Start, which may have just set the duration.
    const double full = FullDuration();
    target = std::clamp(target, 0.0, full);
    if (complete && target >= full) return;
    const bool wasComplete = complete;
    if (duration <= 0) {
        ZeroLength(fire);
    } else if (target >= Elapsed()) {
        Forward(target, fire);
    } else {
        Backward(target, fire);
    }
    if (!Running()) return;
    if (fire) Invoke(onUpdate);
    if (fire && complete && !wasComplete && Running()) FireCompletion();
}

void TweenCore::Rewind() {
    ShowStart();
    ResetToStart();
}

void TweenCore::ZeroLength(bool fire) {
    if (loops < 0) {
        // An endless loop of no length shows its one frame once, then waits for ever.
        if (!zeroShown) {
            zeroShown = true;
            Render(0, 0, true, fire);
            includeStart = false;
        }
        return;
    }
    // Each remaining loop gets its own pass, so callbacks at time 0 run once per loop, up to
    // MaxLoopCrossings.
    const long long passes = std::min<long long>(loops - loopIndex, MaxLoopCrossings);
    for (long long i = 0; i < passes; ++i) {
        Render(0, 0, true, fire);
        if (!Running()) return;
    }
    loopIndex = loops - 1;
    position = 0;
    includeStart = false;
    complete = true;
    playing = false;
}

void TweenCore::Pass(double fromLocal, double toLocal, bool fire) {
    const bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    const bool include = includeStart && !backwards;
    includeStart = false;
    position = toLocal;
    if (backwards) {
        Render(duration - fromLocal, duration - toLocal, false, fire);
    } else {
        Render(fromLocal, toLocal, include, fire);
    }
}

// With duration 1, going from 0.8 to 2.3 makes the passes 0.8 to 1, 0 to 1 and 0 to 0.3, with
// loopIndex ending at 2.
void TweenCore::Forward(double target, bool fire) {
    int crossings = 0;
    while (true) {
        const double want = target - static_cast<double>(loopIndex) * duration;
        if (want < duration - TimeEpsilon) {
            // Taking the larger value keeps rounding from turning a forward pass into a tiny
            // backward one.
            Pass(position, std::max(want, position), fire);
            return;
        }
        Pass(position, duration, fire);
        if (!Running()) return;
        if (IsLastLoop()) {
            complete = true;
            playing = false;
            return;
        }
        // Landing exactly on a loop's end shows that end; the next loop begins once time moves on.
        if (want <= duration + TimeEpsilon) return;
        ++loopIndex;
        if (++crossings >= MaxLoopCrossings) {
            const long long last = loops < 0 ? std::numeric_limits<long long>::max() : loops - 1;
            // Jumps to the loop that holds the target, never back and never past the last one.
            // Callbacks of the skipped loops do not run; the index stays exact, so Yoyo keeps its
            // direction.
            loopIndex = std::max(loopIndex, std::min(static_cast<long long>(target / duration), last));
        }
        position = 0;
        if (loopType == LoopType::Restart) {
            // Rewinds a sequence's children, which would otherwise stay complete and be passed
            // over in the new loop. Yoyo needs no rewind, as its next loop starts where this one
            // ended.
            ShowStart();
            includeStart = true;
            if (!Running()) return;
        }
    }
}

void TweenCore::Backward(double target, bool fire) {
    complete = false;
    while (true) {
        const double want = target - static_cast<double>(loopIndex) * duration;
        if (want > TimeEpsilon || loopIndex == 0) {
            Pass(position, std::clamp(want, 0.0, position), fire);
            return;
        }
        Pass(position, 0, fire);
        if (!Running()) return;
        // Landing on a loop's start stays in that loop, the mirror of Forward resting on a loop's
        // end.
        if (want >= -TimeEpsilon) return;
        --loopIndex;
        position = duration;
        if (loopType == LoopType::Restart) {
            ShowEnd();
            if (!Running()) return;
        }
    }
}

// ---- Sequences ----

bool SequenceCore::HasTarget(const void* id) const {
    if (targetId == id) return true;
    for (const Item& item : items) {
        if (item.tween && item.tween->HasTarget(id)) return true;
    }
    return false;
}

void SequenceCore::Release() {
    for (Item& item : items) {
        if (!item.tween) continue;
        item.tween->Release();
        // The child has dropped its callbacks, getters and own children before it is handed back.
        system->Recycle(item.tween);
    }
    items.clear();
    TweenCore::Release();
}

void SequenceCore::Render(double from, double to, bool includeFrom, bool fire) {
    if (to >= from) {
        // Forward: callbacks in (from, to], or [from, to] when the pass includes its start.
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            // Relies on the items being sorted by start time.
            if (item.start > to + TimeEpsilon) break;
            if (item.tween) {
                TweenCore& child = *item.tween;
                if (!child.alive || child.complete) continue;
                child.MoveTo(std::clamp(to - item.start, 0.0, child.FullDuration()), fire);
            } else if (fire) {
                // The open start keeps a callback from running twice: one at 1.0 runs in the pass
                // 0.5 to 1.0 and not in 1.0 to 1.5.
                const bool reached =
                    includeFrom ? item.start >= from - TimeEpsilon : item.start > from + TimeEpsilon;
                if (reached) Invoke(item.callback);
            }
            if (!Running()) return;
        }
        return;
    }
    // Backwards (a Yoyo loop): callbacks in [to, from), last first.
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (item.start > from + TimeEpsilon) continue;
        if (item.tween) {
            TweenCore& child = *item.tween;
            // A child that never started has changed nothing, so there is nothing to play back.
            if (!child.alive || !child.started) continue;
            // Once the pass lies before the child's start, the clamp holds it at 0, its start
            // value.
            child.MoveTo(std::clamp(to - item.start, 0.0, child.FullDuration()), fire);
        } else if (fire && item.start >= to - TimeEpsilon && item.start < from - TimeEpsilon) {
            // Leaving out `from` means a callback at the very end, already run by the forward
            // loop, does not run again at the Yoyo turn.
            Invoke(item.callback);
        }
        if (!Running()) return;
    }
}

void SequenceCore::ShowStart() {
    // Last first, so that where several tweens move one value the earliest start value shows.
    for (size_t i = items.size(); i-- > 0;) {
        TweenCore* child = items[i].tween.get();
        // Rewind also clears the child's completion, so the next loop can move it again from the
        // same captured start.
        if (child && child->alive && child->started) child->Rewind();
        if (!Running()) return;
    }
}

// Goes first to last, so where several tweens move one value the latest end value shows. Children
// not yet started are started here, which runs their OnStart even though fire is false.
void SequenceCore::ShowEnd() {
    for (Item& item : items) {
        TweenCore* child = item.tween.get();
        if (child && child->alive) child->MoveTo(child->FullDuration(), false);
        if (!Running()) return;
    }
}

}  // namespace Engine::detail
