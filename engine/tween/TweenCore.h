#pragma once
// Internals of the tween library: the state behind the handles, owned by the TweenSystem.
// Only engine/tween uses this header.
//
// A tween's clock: `delay` first, then loop after loop of `duration` each. `loopIndex` and
// `position` (0..duration inside the current loop) say where it is; Yoyo loops with an odd index
// play the timeline backwards. Every move of the clock is cut into passes within one loop, and
// each pass is shown by Render(from, to) on the timeline.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Rotation.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

namespace Engine {
class TweenSystem;
}

namespace Engine::detail {

// Times this close count as equal: float steps summed over many frames drift by less, and a
// callback or a loop end is then reached on the step that lands on it.
inline constexpr double TimeEpsilon = 1e-5;
// A single update walks at most this many loop ends one by one; beyond, it skips whole loops.
inline constexpr int MaxLoopCrossings = 64;

enum class Phase { Frame, Physics, Manual };

class TweenCore {
public:
    TweenCore(TweenSystem& owner, Ease defaultEase) : system(&owner), ease(defaultEase) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings.
    TweenSystem* system;
    Ease ease;
    float delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Frame;
    bool ignoreTimeScale = false;
    bool updateChosen = false;     // SetUpdate was called
    bool updateInherited = false;  // a sequence took its update from a nested tween
    bool speedBased = false;
    bool autoKill = true;
    bool relative = false;
    double duration = 0;  // one loop; a speed-based tween learns it at its start
    float speed = 0;      // speed-based tweens
    const void* targetId = nullptr;
    std::weak_ptr<const Object> link;
    bool linked = false;
    TweenCallback onStart, onUpdate, onComplete, onKill;

    // State.
    TweenCore* parent = nullptr;  // the sequence it is nested in
    bool alive = true;
    bool playing = true;
    bool started = false;
    bool delayDone = false;
    bool complete = false;
    double delayElapsed = 0;
    long long loopIndex = 0;
    double position = 0;
    bool includeStart = true;  // the next pass includes its start point (callbacks there run)
    bool zeroShown = false;    // an endless zero-length tween has shown its only frame

    [[nodiscard]] bool IsNested() const { return parent != nullptr; }
    [[nodiscard]] TweenCore& Root();
    [[nodiscard]] const TweenCore& Root() const;
    [[nodiscard]] bool LinkLost() const { return linked && link.expired(); }
    [[nodiscard]] double FullDuration() const;
    [[nodiscard]] double Elapsed() const { return static_cast<double>(loopIndex) * duration + position; }
    [[nodiscard]] Phase UpdatePhase() const;
    // This tween, or a tween nested in it, has that target.
    [[nodiscard]] virtual bool HasTarget(const void* id) const { return targetId == id; }

    // Root operations, used by the system and the handles.
    void Update(double deltaTime);
    void Restart(bool includeDelay);
    void Complete();
    void Goto(double seconds, bool andPlay);
    void Kill(bool complete);
    // Dead without any callback (its link was destroyed, or the system is going away).
    void KillSilently();
    // Back to the beginning without showing anything (after new values were given).
    void ResetToStart();
    // Drops callbacks, getters and children; only once no callback of it can be running.
    virtual void Release();

    // Moves the clock to `elapsed` seconds after the start (loops included, delay excluded).
    // fire: run callbacks (OnStart runs in any case, as the start values are captured then).
    void MoveTo(double elapsed, bool fire);
    // Shows time 0 and forgets loops and completion.
    void Rewind();

protected:
    // Captures start values (and the duration of a speed-based tween).
    virtual void OnStartup() {}
    // Shows the timeline moving from `from` to `to` inside one loop; to < from runs backwards.
    // includeFrom: things exactly at `from` count as reached.
    virtual void Render(double from, double to, bool includeFrom, bool fire) = 0;
    // Shows time 0 of the timeline (restarting a loop).
    virtual void ShowStart() {
        if (started) Render(position, 0, false, false);
    }
    // Shows the end of the timeline (stepping back into a finished Restart loop).
    virtual void ShowEnd() { Render(duration, duration, false, false); }
    // Just before OnComplete.
    virtual void OnFinished() {}

    // Runs a user callback; an exception is logged and goes no further.
    static void Invoke(const TweenCallback& callback);
    // Still to be moved: neither it nor its root has been killed.
    [[nodiscard]] bool Running() const { return alive && Root().alive; }
    // Duration of a speed-based tween over `distance`.
    [[nodiscard]] double SpeedDuration(double distance) const;
    void FireCompletion();

private:
    enum class PendingOp : std::uint8_t { None, Restart, Complete, Goto, CompleteAndKill };

    bool Start();
    void ZeroLength(bool fire);
    void Forward(double target, bool fire);
    void Backward(double target, bool fire);
    void Pass(double fromLocal, double toLocal, bool fire);
    [[nodiscard]] bool IsLastLoop() const { return loops >= 0 && loopIndex >= loops - 1; }
    // Runs `body` as the tween's own update: controls asked for meanwhile wait for its end,
    // a throwing getter or setter kills the tween. Then auto-kills a completed tween.
    template <class Body>
    void Guarded(Body body);
    // A control asked for from the tween's own callbacks: queued for the end of its update.
    bool Defer(PendingOp op, bool flag = false, double time = 0);
    void MarkDead(bool fireCallbacks);

    bool _inUpdate = false;
    PendingOp _pending = PendingOp::None;
    bool _pendingFlag = false;
    double _pendingTime = 0;
};

// ---- Value arithmetic of the tweenable types ----

inline float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline int Mix(int a, int b, float t) {
    // In double: the difference of two ints may not fit an int, nor a float exactly.
    const double value = a + (static_cast<double>(b) - a) * t;
    return static_cast<int>(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}
inline glm::vec2 Mix(const glm::vec2& a, const glm::vec2& b, float t) {
    return a + (b - a) * t;
}
inline glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
inline glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}
inline glm::quat Mix(const glm::quat& a, const glm::quat& b, float t) {
    return SlerpUnclamped(a, b, t);
}
inline Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

inline float Distance(float a, float b) {
    return b > a ? b - a : a - b;
}
inline float Distance(int a, int b) {
    return static_cast<float>(std::abs(static_cast<double>(b) - a));
}
template <class V>
float Distance(const V& a, const V& b) {
    return glm::length(b - a);
}
inline float Distance(const glm::quat& a, const glm::quat& b) {
    return Angle(a, b);
}
inline float Distance(const Color& a, const Color& b) {
    return Distance(a.ToVec4(), b.ToVec4());
}

template <class V>
V Offset(const V& start, const V& offset) {
    return start + offset;
}
inline int Offset(int start, int offset) {
    const long long sum = static_cast<long long>(start) + offset;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
inline glm::quat Offset(const glm::quat& start, const glm::quat& turn) {
    return start * turn;
}
inline Color Offset(const Color& start, const Color& offset) {
    return {start.r + offset.r, start.g + offset.g, start.b + offset.b, start.a + offset.a};
}

// A tween of one value through a getter and a setter.
template <TweenValue T>
class ValueCore final : public TweenCore {
public:
    using TweenCore::TweenCore;

    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
    bool hasStart = false;

    // New values (either may be null) and duration (< 0: keep); see Tween::ChangeValues.
    void Change(const T* newStart, const T* newEnd, float newDuration) {
        if (newStart) {
            start = *newStart;
            hasStart = true;
        }
        if (newEnd) {
            end = *newEnd;
            relative = false;
        }
        if (newDuration >= 0) {
            if (speedBased) {
                speed = newDuration;
            } else {
                duration = newDuration;
            }
        }
        if (speedBased && started) duration = SpeedDuration(Distance(start, end));
        ResetToStart();
    }

    void Release() override {
        getter = nullptr;
        setter = nullptr;
        TweenCore::Release();
    }

protected:
    void OnStartup() override {
        if (!hasStart && getter) start = getter();
        hasStart = true;
        if (relative) end = Offset(start, end);
        relative = false;
        if (speedBased) duration = SpeedDuration(Distance(start, end));
    }
    void Render(double, double to, bool, bool) override {
        const float t = duration > 0 ? static_cast<float>(to / duration) : 1.0f;
        if (setter) setter(Mix(start, end, EaseValue(ease, t)));
    }
};

// A text typed from its value at the start towards `end` (TextTyping.h).
class TextCore final : public TweenCore {
public:
    TextCore(TweenSystem& owner, Ease defaultEase, std::uint32_t seed)
        : TweenCore(owner, defaultEase), random(seed) {}

    std::function<std::string()> getter;
    std::function<void(std::string_view)> setter;
    std::string start;
    std::string end;
    TextTweenOptions options;
    Random random;       // its own, so scrambling never changes the game's draws
    std::string prefix;  // a relative tween's text before the typing
    std::string shown, typed;

    void Release() override {
        getter = nullptr;
        setter = nullptr;
        TweenCore::Release();
    }

protected:
    void OnStartup() override {
        if (getter) start = getter();
        if (relative) {
            // Typed on after what is there, which stays.
            prefix = std::move(start);
            start.clear();
        }
        relative = false;
        // A typed text has no distance to turn a speed into: one character per unit of speed.
        if (speedBased) duration = SpeedDuration(CountTypedCharacters(end, options.richTextEnabled));
    }
    void Render(double, double to, bool, bool) override {
        const float t = duration > 0 ? static_cast<float>(to / duration) : 1.0f;
        if (prefix.empty()) {
            TypeTextAt(start, end, EaseValue(ease, t), options, random, shown);
        } else {
            TypeTextAt(start, end, EaseValue(ease, t), options, random, typed);
            shown.assign(prefix).append(typed);
        }
        if (setter) setter(shown);
    }
};

// A tween of nothing: a delayed call, or an interval.
class IntervalCore final : public TweenCore {
public:
    using TweenCore::TweenCore;
    TweenCallback call;  // runs as the interval completes

    void Release() override {
        call = nullptr;
        TweenCore::Release();
    }

protected:
    void Render(double, double, bool, bool) override {}
    void OnFinished() override { Invoke(call); }
};

// A timeline of nested tweens and callbacks.
class SequenceCore final : public TweenCore {
public:
    using TweenCore::TweenCore;

    struct Item {
        double start;                      // a nested tween's delay included
        std::shared_ptr<TweenCore> tween;  // or
        TweenCallback callback;
    };
    // On the engine's free lists: a sequence built after another was dropped reuses its storage.
    PoolVector<Item> items;  // by start time; equal times in the order they were added
    double lastInsert = 0;   // where Join puts the next tween

    [[nodiscard]] bool HasTarget(const void* id) const override;
    void Release() override;

protected:
    void Render(double from, double to, bool includeFrom, bool fire) override;
    void ShowStart() override;
    void ShowEnd() override;
};

}  // namespace Engine::detail
