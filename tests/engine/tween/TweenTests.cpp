// Single tweens and delayed calls on a real scene: timing, loops, update kinds, kills, kept
// tweens, links to destroyed objects and handle safety.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "tests/engine/tween/TweenTestUtil.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Tween;
using Engine::UpdateType;
using TweenTestUtil::TickProbe;
using TweenTestUtil::TweenTest;

// Counts a tween's callbacks.
struct Calls {
    // Each count goes up by one per call, so a test can tell a callback that ran twice from one
    // that ran once.
    int start = 0, update = 0, complete = 0, kill = 0;
    // The callbacks capture this, so the Calls object must stay alive and in place for as long as
    // the tween can still call back.
    void Watch(Tween& tween) {
        tween.OnStart([this] { ++start; })
            .OnUpdate([this] { ++update; })
            .OnComplete([this] { ++complete; })
            .OnKill([this] { ++kill; });
    }
};

TEST_F(TweenTest, ValueStartsFromItsValueAtTheFirstUpdateAndEndsExactly) {
    value = 2;
    Tween tween = ValueTween(10, 0.5f);
    Calls calls;
    calls.Watch(tween);
    value = 4;  // changed before the tween's first update: that is the start value

    // Ten steps are 0.2 s of 0.5 s, so the value is 40% of the way from 4 to 10, which is 6.4.
    // Starting from the 2 set at creation would give 5.2.
    Steps(10);
    EXPECT_NEAR(value, 4 + 6 * 0.4f, 1e-4f);
    EXPECT_TRUE(tween.IsPlaying());
    Steps(15);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.kill, 1);  // auto-killed at the end
    // The finishing step counts as an update too: 25 steps of 0.02 s make 25 calls.
    EXPECT_EQ(calls.update, 25);
    EXPECT_FALSE(tween.IsActive());
    // Completion can still be read through the handle after the auto-kill, although the tween is
    // no longer active.
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadUntilTheProjectChangesIt) {
    float quad = 0, linear = 0;
    tweens.To<float>([&] { return quad; }, [&](float v) { quad = v; }, 1, 1.0f);
    Steps(25);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, where a linear tween would stand at 0.5.
    EXPECT_NEAR(quad, 0.75f, 1e-4f);

    // The new default is set before the second tween is created, and that tween picks it up
    // without a SetEase of its own.
    tweens.SetDefaultEase(Ease::Linear);
    tweens.To<float>([&] { return linear; }, [&](float v) { linear = v; }, 1, 1.0f);
    Steps(25);
    EXPECT_NEAR(linear, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsThenCapturesTheStartValue) {
    Tween tween = ValueTween(10, 0.2f).SetDelay(0.3f);
    Calls calls;
    calls.Watch(tween);
    Steps(10);  // 0.2 s: still waiting
    EXPECT_EQ(calls.start, 0);
    EXPECT_EQ(value, 0);
    value = 6;  // moved by someone else during the delay
    Steps(10);  // 0.4 s: started at 0.3 s from 6
    EXPECT_EQ(calls.start, 1);
    // The tween has run for 0.1 s of its 0.2 s, so it is halfway from 6 to 10, at 8. Had it read
    // its start value before the delay, it would be at 5.
    EXPECT_NEAR(value, 6 + 4 * 0.5f, 1e-4f);
    Steps(5);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(calls.complete, 1);
}

struct LoopCase {
    const char* name;
    // The number of times the tween plays in all, not the repeats after the first; -1 never ends.
    int loops;
    LoopType type;
    int steps;       // 0.02 s each; one loop is 1 s (50 steps)
    float expected;  // value 0 -> 10
    // Also decides the expected OnComplete count: none while the tween runs, and exactly one after
    // its last loop, not one per loop.
    bool stillRunning;
};

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    // The endless cases run past many loops. For yoyo, 525 steps are 10.5 s: ten whole loops, then
    // half of an eleventh that goes forwards, giving 5. For restart, 510 steps are 10.2 s, so the
    // value is 2.
    const LoopCase cases[] = {
        {"restart, in the second loop", 3, LoopType::Restart, 75, 5, true},
        {"restart, after the last loop", 3, LoopType::Restart, 150, 10, false},
        {"yoyo, on the way back", 2, LoopType::Yoyo, 60, 8, true},
        {"yoyo, back at the start", 2, LoopType::Yoyo, 100, 0, false},
        {"yoyo three times ends at the end", 3, LoopType::Yoyo, 150, 10, false},
        {"endless yoyo keeps going", -1, LoopType::Yoyo, 525, 5, true},
        {"endless restart keeps going", -1, LoopType::Restart, 510, 2, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        int completes = 0;
        Tween tween = ValueTween(10, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        Steps(c.steps);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        EXPECT_EQ(tween.IsActive(), c.stillRunning);
        EXPECT_EQ(completes, c.stillRunning ? 0 : 1);
        // Endless tweens must be stopped here, because they would go on writing to value during
        // the next case and hold a reference to this round's completes. For a finished tween this
        // does nothing.
        tween.Kill();
    }
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistanceAtTheStart) {
    // A gauge at 0.2 told to go to 0.5 at 1 unit/s after 0.4 s: moves from 0.4 s, arrives at 0.7 s.
    value = 0.2f;
    // The second argument is a speed here, so the duration is the distance divided by it: 0.3 / 1
    // = 0.3 s.
    Tween tween = ValueTween(0.5f, 1.0f).SetSpeedBased().SetDelay(0.4f);
    EXPECT_EQ(tween.Duration(), 0);  // not known before the start
    Steps(20);
    EXPECT_FLOAT_EQ(value, 0.2f);
    // Step 21 is the first to go past the 0.4 s delay, so only now is the distance measured and
    // the duration known.
    Steps(1);
    EXPECT_NEAR(tween.Duration(), 0.3f, 1e-5f);
    Steps(14);  // 0.7 s
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, EndlessYoyoOfZeroLengthStaysPutWithoutSpinning) {
    // A wall at x = 0 sliding to -x: no distance, so no duration, but endless loops.
    auto& wall = test.scene.CreateObject("wall");
    Tween tween = tweens.MoveX(wall.GetTransform(), 0, 1.0f)
                      .SetSpeedBased()
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetEase(Ease::Linear);
    // Elapsed time holds no countable number of zero-length loops, so this call has to come back
    // without trying to play them one by one, and the tween has to stay alive.
    Steps(10);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(wall.GetTransform().GetPosition().x, 0);
    EXPECT_EQ(tweens.Kill(wall.GetTransform()), 1);
}

TEST_F(TweenTest, ZeroDurationTweenCompletesOnItsFirstUpdate) {
    int completes = 0;
    // OnComplete is attached after the tween has been created, so completing at creation would
    // miss the callback. Nothing happens until the first frame.
    ValueTween(3, 0).OnComplete([&] { ++completes; });
    EXPECT_EQ(completes, 0);
    test.RunFrame();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, UpdateKindsRunInTheirOwnPhaseAndClock) {
    float frame = 0, physics = 0, realTime = 0;
    // Capturing the parameter v by reference binds to the caller's variable, not to the parameter,
    // so the callbacks stay valid after make returns. Each tween goes from 0 to 1 in 1 s, so with
    // a linear ease its value equals the seconds its clock has given it.
    auto make = [&](float& v) {
        return tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1, 1.0f);
    };
    make(frame).SetEase(Ease::Linear);
    make(physics).SetEase(Ease::Linear).SetUpdate(UpdateType::Physics);
    // The bool overload keeps the tween in the frame update but on real time, which a time scale
    // of 0 does not stop.
    make(realTime).SetEase(Ease::Linear).SetUpdate(true);

    // Frames of 0.03 s: physics ticks of 0.02 s run once or twice a frame.
    test.RunFrames(3, 0.03f);
    EXPECT_NEAR(frame, 0.09f, 1e-5f);
    // Three frames make 0.09 s, which holds four whole ticks of 0.02 s; the remaining 0.01 s has
    // not reached this tween.
    EXPECT_NEAR(physics, 0.08f, 1e-5f);  // 4 ticks
    EXPECT_NEAR(realTime, 0.09f, 1e-5f);

    // Time stopped: only the real-time tween goes on.
    test.scene.GetTime().SetTimeScale(0);
    test.RunFrames(10, 0.03f);
    EXPECT_NEAR(frame, 0.09f, 1e-5f);
    EXPECT_NEAR(physics, 0.08f, 1e-5f);
    EXPECT_NEAR(realTime, 0.39f, 1e-5f);

    float manual = 0;
    make(manual).SetEase(Ease::Linear).SetUpdate(UpdateType::Manual);
    test.RunFrames(5, 0.03f);
    EXPECT_EQ(manual, 0);
    // A manual tween gets no time from frames. This one moves by the first delta, 0.25, and not by
    // the second.
    tweens.ManualUpdate(0.25f, 0.5f);
    EXPECT_NEAR(manual, 0.25f, 1e-5f);
}

TEST_F(TweenTest, PhysicsTweenMovesOnlyOnTheFixedSteps) {
    int updates = 0;
    Tween tween = ValueTween(1, 0.1f).SetUpdate(UpdateType::Physics).OnUpdate([&] { ++updates; });
    Steps(4);
    EXPECT_NEAR(value, 0.8f, 1e-4f);
    EXPECT_TRUE(tween.IsActive());
    Steps(1);  // 5 × 0.02 s: done exactly on the fifth tick
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(updates, 5);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TweenCreatedDuringFrameTicksAdvancesInThatFramesTweenPhase) {
    auto& object = test.scene.CreateObject("probe");
    auto& probe = object.AddComponent<TickProbe>();
    float seenInLateTick = -1, seenInNextTick = -1;
    int frame = 0;
    // Frame 0 is left idle, and the tween is created in frame 1. Its value is read once in that
    // frame's late tick and again in frame 2's frame tick, which shows that tweens advance between
    // the two ticks.
    probe.frameTick = [&] {
        if (frame == 1) {
            ValueTween(1, 0.2f);
        } else if (frame == 2) {
            seenInNextTick = value;
        }
    };
    probe.lateFrameTick = [&] {
        if (frame == 1) seenInLateTick = value;
        // The count goes up in the late tick, the last of the two, so both ticks of a frame see
        // the same number.
        ++frame;
    };
    Steps(3);
    EXPECT_NEAR(seenInLateTick, 0.1f, 1e-4f);  // one frame's delta already applied
    EXPECT_NEAR(seenInNextTick, 0.1f, 1e-4f);
    EXPECT_NEAR(value, 0.2f, 1e-4f);
}

TEST_F(TweenTest, TweenCreatedInATweenCallbackWaitsForTheNextPass) {
    float second = 0;
    // This tween lasts one frame, so its callback creates the second one while the tweens are
    // being updated. Advancing the new tween in the same pass would leave second at 0.5 a frame
    // early.
    ValueTween(1, 0.02f).OnComplete([&] {
        tweens.To<float>([&] { return second; }, [&](float v) { second = v; }, 1, 0.04f)
            .SetEase(Ease::Linear);
    });
    Steps(1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(second, 0);
    Steps(1);
    EXPECT_NEAR(second, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayedCallsRunOnceOnScaledOrRealTime) {
    int scaled = 0, real = 0, immediate = 0;
    tweens.DelayedCall(0.1f, [&] { ++scaled; });
    // The last argument puts the call on real time, so it comes due after five frames of 0.02 s
    // even though the time scale is 0.
    tweens.DelayedCall(
        0.1f, [&] { ++real; }, true);
    tweens.DelayedCall(0, [&] { ++immediate; });
    test.scene.GetTime().SetTimeScale(0);
    // A call with no delay needs no time to pass, so it runs in the first frame even with time
    // stopped.
    Steps(1);
    EXPECT_EQ(immediate, 1);
    Steps(3);
    EXPECT_EQ(real, 0);
    Steps(1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);  // time is stopped
    test.scene.GetTime().SetTimeScale(1);
    // This is far beyond the 0.1 s delay, so a call that repeated would show up in the counts.
    Steps(20);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(immediate, 1);
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        // The tween reads its start from value, so the second round needs it back at 0.
        value = 0;
        Tween tween = ValueTween(10, 1.0f);
        Calls calls;
        calls.Watch(tween);
        Steps(10);
        // After 0.2 s of 1 s the value is 2. A plain kill leaves it there and skips OnComplete,
        // while a completing kill first takes it to 10. OnKill runs once either way.
        tween.Kill(complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(calls.complete, complete ? 1 : 0);
        EXPECT_EQ(calls.kill, 1);
        EXPECT_NEAR(value, complete ? 10 : 2, 1e-4f);
        const float stopped = value;
        Steps(10);
        EXPECT_EQ(value, stopped);
    }
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto& a = test.scene.CreateObject("a");
    auto& b = test.scene.CreateObject("b");
    int material = 0;  // stands for anything that is not a scene object
    tweens.Move(a.GetTransform(), {5, 0, 0}, 1.0f);
    tweens.Scale(a.GetTransform(), 2, 1.0f);
    Tween onB = tweens.Move(b.GetTransform(), {5, 0, 0}, 1.0f);
    Tween onMaterial = ValueTween(1, 1.0f).SetTarget(&material);
    Tween onObject = ValueTween(1, 1.0f).SetTarget(a);  // the object, not its transform
    Steps(1);

    EXPECT_TRUE(tweens.IsTweening(a.GetTransform()));
    // Both the move and the scale have the transform as their target. The tween on the object a is
    // not counted, because an object and its transform are separate targets.
    EXPECT_EQ(tweens.Kill(a.GetTransform()), 2);
    EXPECT_FALSE(tweens.IsTweening(a.GetTransform()));
    EXPECT_TRUE(onB.IsActive());
    EXPECT_TRUE(onObject.IsActive());
    EXPECT_EQ(tweens.Kill(&material), 1);
    EXPECT_FALSE(onMaterial.IsActive());
    EXPECT_EQ(tweens.Kill(a), 1);
    // Five tweens were started and four are killed by now, which leaves only the one on b.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    const glm::vec3 aAt = a.GetTransform().GetPosition();
    Steps(5);
    EXPECT_EQ(a.GetTransform().GetPosition(), aAt);
}

TEST_F(TweenTest, KeptTweenIsRestartedWithNewValuesAndDuration) {
    // Without auto-kill the tween stays active after its end, so the same handle can be given new
    // values and played again.
    Tween tween = ValueTween(1, 0.2f).SetAutoKill(false);
    int completes = 0;
    tween.OnComplete([&] { ++completes; });
    Steps(10);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsPlaying());

    // New values wait for a Play; the values run from the new start over the new duration.
    tween.ChangeValues(4.0f, 8.0f, 0.4f);
    EXPECT_FALSE(tween.IsComplete());
    Steps(2);
    EXPECT_EQ(value, 1);
    tween.Play();
    // Half of the new 0.4 s takes the value halfway from 4 to 8.
    Steps(10);
    EXPECT_NEAR(value, 6, 1e-4f);
    Steps(10);
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_EQ(completes, 2);

    // A new end only: the start stays 4; Restart plays at once.
    tween.ChangeEndValue(0.0f, 0.2f).Restart();
    // Restart writes the start value at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(value, 4);  // back to the start
    Steps(5);
    EXPECT_NEAR(value, 2, 1e-4f);
    Steps(5);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(completes, 3);
}

TEST_F(TweenTest, KeptYoyoPopRestartsFromTheBeginning) {
    // A label pop: scale up and back in two yoyo loops, replayed on every new score.
    auto& label = test.scene.CreateObject("label");
    Engine::Transform& t = label.GetTransform();
    Tween pop =
        tweens.Scale(t, 1.25f, 0.2f).SetLoops(2, LoopType::Yoyo).SetAutoKill(false).SetEase(Ease::Linear);
    // The 0.2 s is the length of one loop, so the scale peaks after 10 steps and is back after 20.
    Steps(10);
    EXPECT_NEAR(t.GetLocalScale().x, 1.25f, 1e-4f);
    Steps(10);
    EXPECT_NEAR(t.GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(pop.IsComplete());

    // The values are given as vectors because a scale tween works on all three axes, even though
    // Scale itself was called with a single number.
    pop.ChangeValues(glm::vec3(1), glm::vec3(1.25f), 0.2f).Restart();
    Steps(5);
    EXPECT_NEAR(t.GetLocalScale().x, 1.125f, 1e-4f);
    EXPECT_TRUE(pop.IsPlaying());
    Steps(15);
    EXPECT_NEAR(t.GetLocalScale().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, TweenOfADestroyedObjectStopsWithoutCallingAnything) {
    auto& object = test.scene.CreateObject("doomed");
    Tween tween = tweens.Move(object.GetTransform(), {10, 0, 0}, 1.0f);
    Calls calls;
    calls.Watch(tween);
    float linked = 0;
    Tween other =
        tweens.To<float>([&] { return linked; }, [&](float v) { linked = v; }, 1, 1.0f).SetLink(object);
    Calls otherCalls;
    otherCalls.Watch(other);
    Steps(2);
    const int updates = calls.update;

    test.scene.Destroy(object);
    Steps(1);  // the object goes at the end of this frame
    Steps(5);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(other.IsActive());
    // Destroy is deferred, so the tween still gets one update in the frame that removes the
    // object.
    EXPECT_EQ(calls.update, updates + 1);
    EXPECT_EQ(calls.complete, 0);
    // Unlike Kill, losing the object ends the tween silently: neither OnComplete nor OnKill runs.
    EXPECT_EQ(calls.kill, 0);
    EXPECT_EQ(otherCalls.complete + otherCalls.kill, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    tween.Complete().Restart();  // a dead handle does nothing
    EXPECT_FALSE(tween.IsActive());
}

// A finished tween waits in its pool for the next one; the object it was linked to must not keep
// its memory held by it once destroyed (its block would be missing from the free lists).
TEST_F(TweenTest, AFinishedTweenLetsGoOfTheObjectItWasLinkedTo) {
    float linked = 0;
    auto live = [] { return Engine::Memory::GetStats().liveBlocks; };
    auto linkOneAndDestroy = [&] {
        auto& object = test.scene.CreateObject("linked");
        tweens.To<float>([&] { return linked; }, [&](float v) { linked = v; }, 1, 0.05f).SetLink(object);
        Steps(10);  // done, and back in the pool
        // The tween ended long before this, so nothing but a link left in its recycled storage
        // could still hold on to the object.
        test.scene.Destroy(object);
        Steps(2);
    };
    linkOneAndDestroy();   // the scene's and the pool's own storage grow once
    ValueTween(1, 0.05f);  // takes that tween's storage again, and with it the first link
    Steps(10);
    const long long before = live();
    linkOneAndDestroy();
    EXPECT_EQ(live(), before);
}

TEST_F(TweenTest, PlayPauseGotoAndRestart) {
    Tween tween = ValueTween(10, 1.0f);
    Steps(10);
    tween.Pause();
    Steps(10);
    EXPECT_NEAR(value, 2, 1e-4f);
    EXPECT_FALSE(tween.IsPlaying());

    // Goto takes a time in seconds and sets the value at once, but it leaves a paused tween
    // paused.
    tween.Goto(0.5f);
    EXPECT_NEAR(value, 5, 1e-4f);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Steps(5);
    EXPECT_NEAR(value, 6, 1e-4f);

    tween.Restart();
    EXPECT_FLOAT_EQ(value, 0);
    Steps(25);
    EXPECT_NEAR(value, 5, 1e-4f);

    int completes = 0;
    // The target time lies past the 1 s length, so the tween stops at its end and completes inside
    // this call, with no frame needed.
    tween.OnComplete([&] { ++completes; }).Goto(2.0f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());  // reached its end: auto-killed
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
    int completes = 0;
    Tween tween = ValueTween(10, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
    Steps(60);  // in the second loop, on the way back
    // An endless tween has no last loop to jump to, so the current one is finished instead. The
    // second yoyo loop runs back from 10 to 0, hence the final 0.
    tween.Complete();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, ControlsFromTheTweensOwnCallbacksTakeEffectAfterItsUpdate) {
    int completes = 0;
    Tween tween = ValueTween(1, 0.1f);
    tween.OnComplete([&] {
        // The restart has to win over the auto-kill that normally follows completion. The first
        // two completions, at steps 5 and 10, replay the tween; the third, at step 15, lets it go.
        // The lambda refers to the handle itself, which must therefore outlive the tween's run.
        if (++completes < 3) tween.Restart();  // replay twice, then let it be auto-killed
    });
    Steps(5);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(tween.IsPlaying());
    Steps(10);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TransformHelpersMoveRotateScaleAndFade) {
    auto& parent = test.scene.CreateObject("parent");
    // The raised parent makes local and world height differ, so LocalMoveY ending at local 4
    // cannot be mistaken for a world move.
    parent.GetTransform().SetPosition({0, 10, 0});
    auto& child = test.scene.CreateObject("child", &parent);
    Engine::Transform& t = child.GetTransform();
    t.SetLocalPosition({1, 2, 3});
    tweens.SetDefaultEase(Ease::Linear);

    tweens.LocalMoveY(t, 4, 0.2f);
    // This runs at the same time as the LocalMoveY tween on the same transform, so each may write
    // only its own axis; otherwise one would undo the other. The untouched z stays 3.
    tweens.MoveX(t, 5, 0.2f);
    tweens.Rotate(t, {0, 90, 0}, 0.2f);
    auto& other = test.scene.CreateObject("other");
    tweens.LocalRotateQuaternion(other.GetTransform(), Engine::Euler(0, 0, 90), 0.2f);
    Engine::Color color = Engine::Color::Red();
    tweens.ToAlpha([&] { return color; }, [&](Engine::Color c) { color = c; }, 0, 0.2f);
    Steps(10);

    EXPECT_NEAR(t.GetLocalPosition().y, 4, 1e-4f);
    EXPECT_NEAR(t.GetLocalPosition().z, 3, 1e-4f);
    EXPECT_NEAR(t.GetPosition().x, 5, 1e-4f);
    // Rotations are compared by the angle between them, because a quaternion and its negation
    // describe the same rotation.
    EXPECT_NEAR(Engine::Angle(t.GetRotation(), Engine::Euler(0, 90, 0)), 0, 1e-2f);
    EXPECT_NEAR(Engine::Angle(other.GetTransform().GetLocalRotation(), Engine::Euler(0, 0, 90)), 0, 1e-2f);
    EXPECT_EQ(color, Engine::Color(1, 0, 0, 0));
}

TEST_F(TweenTest, RelativeTweenAddsToItsStart) {
    auto& object = test.scene.CreateObject("floating");
    object.GetTransform().SetLocalPosition({1, 1, 1});
    // The end is an offset here: (1, 1, 1) plus (0, 2, 0) gives (1, 3, 1).
    tweens.LocalMove(object.GetTransform(), {0, 2, 0}, 0.2f).SetRelative();
    Steps(10);
    EXPECT_EQ(object.GetTransform().GetLocalPosition(), glm::vec3(1, 3, 1));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    // The capture has to be in place before the frames run, so that it receives each logged
    // exception.
    TestSupport::CapturedLog log;
    int completes = 0;
    ValueTween(1, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete([&] { ++completes; });
    Steps(5);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(completes, 1);
    // Every one of the five updates throws and is logged, including the last, after which
    // OnComplete still runs.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Exception, "boom"), 5);
}

TEST(TweenHandleTest, HandlesStaySafeAfterTheSceneIsGone) {
    // The handles and the variables their callbacks use are declared outside the block, so they
    // outlive the scene that owns the tweens.
    Tween tween;
    Engine::Sequence sequence;
    float value = 0;
    int calls = 0;
    {
        TestSupport::TestScene test;
        auto& tweens = test.scene.GetSystem<Engine::TweenSystem>();
        tween = tweens.To<float>([&] { return value; }, [&](float v) { value = v; }, 1, 1.0f)
                    .OnKill([&] { ++calls; })
                    .SetAutoKill(false);
        sequence = tweens.CreateSequence().AppendCallback([&] { ++calls; });
        test.RunFrame();
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Complete().Restart().Kill();
    sequence.AppendInterval(1).Kill(true);
    EXPECT_EQ(calls, 1);  // the sequence's callback ran in the frame; nothing since

    // A handle that never had a tween accepts the same calls and reports a duration of 0.
    Tween empty;
    empty.SetEase(Ease::InBack).Play().Kill();
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0);
}

TEST_F(TweenTest, IntTweensShowTheNearestWholeNumberOnTheWay) {
    struct Case {
        const char* name;
        int start, end;
        float duration;  // linear; one step of 0.02 s
        int expected;
    };
    // One 0.02 s step is a tenth of 0.2 s and half of 0.04 s. In the second row it is about 0.4988
    // of the way, so 9 gives 4.49 and rounds to 4. The full int range spans 4294967295, more than
    // an int can hold, and its midpoint of -0.5 rounds away from zero to -1.
    const std::vector<Case> cases = {
        {"a tenth of the way", 0, 10, 0.2f, 1},
        {"just under a half rounds down", 0, 9, 0.0401f, 4},
        {"halves round away from zero", 0, 5, 0.04f, 3},
        {"counting down", 10, 0, 0.2f, 9},
        {"negative halves too", 0, -5, 0.04f, -3},
        {"the whole int range does not overflow", -2147483647 - 1, 2147483647, 0.04f, -1},
        {"and reaches its end", -2147483647 - 1, 2147483647, 0.02f, 2147483647},
    };
    for (const Case& c : cases) {
        int number = c.start;
        tweens.To<int>([&] { return number; }, [&](int v) { number = v; }, c.end, c.duration)
            .SetEase(Ease::Linear);
        Steps(1);
        EXPECT_EQ(number, c.expected) << c.name;
        // Most cases are unfinished after one step, and their callbacks refer to number, which
        // goes out of scope here.
        tweens.KillAll();
    }
}

TEST_F(TweenTest, IntTweensTakeNewValuesAndRelativeEnds) {
    int number = 5;
    Tween tween = tweens.To<int>([&] { return number; }, [&](int v) { number = v; }, 10, 0.2f)
                      .SetEase(Ease::Linear)
                      .SetRelative()
                      .SetAutoKill(false);
    Steps(10);
    EXPECT_EQ(number, 15);
    // The new values are absolute although the tween was made relative: it runs from 100 to 0, not
    // to 100 plus 0. One step of five gives 80.
    tween.ChangeValues(100, 0, 0.1f).Restart();
    Steps(1);
    EXPECT_EQ(number, 80);
    Steps(4);
    EXPECT_EQ(number, 0);
}

}  // namespace

namespace {

// Dead tweens are built anew in their storage: a new tween made from a recycled one has none of the
// old one's settings or callbacks, and a handle still held keeps its dead tween from being reused.
TEST_F(TweenTest, RecycledTweensStartFresh) {
    int oldCalls = 0;
    {
        // The inner scope drops this handle, so nothing keeps the dead tween's storage from being
        // reused.
        Tween first = ValueTween(5, 0.1f);
        first.SetLoops(3).SetDelay(1.0f).OnComplete([&oldCalls] { ++oldCalls; });
        first.Kill();
    }
    Tween kept = ValueTween(7, 0.1f);
    kept.OnUpdate([&oldCalls] { ++oldCalls; });
    kept.Kill();
    Steps(2);  // the dead tweens are compacted away; `first` had no handle left

    value = 0;
    Calls calls;
    Tween fresh = ValueTween(10, 0.1f);
    calls.Watch(fresh);
    // Five steps are just the new tween's own 0.1 s. An inherited delay of 1 s would leave the
    // value at 0, and inherited loops would keep it from completing.
    Steps(5);
    EXPECT_FLOAT_EQ(value, 10.0f) << "no delay or loops carried over";
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(oldCalls, 0) << "an old callback ran";
    EXPECT_FALSE(kept.IsActive()) << "a held handle still reads its own dead tween";
    EXPECT_FALSE(kept == fresh);
}

// Tweens made ready ahead serve the busiest moment without asking for memory, and play as fresh ones.
TEST_F(TweenTest, PreparedTweensServeTheFirstOnesWithoutTakingMemory) {
    constexpr int Ready = 6;
    tweens.Prepare({.floats = Ready, .sequences = 1});
    tweens.Prepare({.floats = 2});  // fewer than are ready: nothing more, nothing less
    // Fresh and reused blocks are added together, so memory taken from the free lists counts as
    // well.
    auto takes = [] {
        const Engine::Memory::Stats stats = Engine::Memory::GetStats();
        return stats.heapBlocks + stats.reusedBlocks;
    };
    // Sized once and never grown, because the tweens keep pointers to its elements.
    std::vector<float> values(Ready + 1, 0.0f);
    std::vector<Tween> running;
    const long long before = takes();
    for (int i = 0; i < Ready; ++i) {
        float* target = &values[static_cast<std::size_t>(i)];
        running.push_back(tweens.To<float>([target] { return *target; }, [target](float v) { *target = v; },
                                           static_cast<float>(i + 1), 0.1f));
    }
    EXPECT_EQ(takes(), before) << "the ready tweens were used";
    float* last = &values.back();
    running.push_back(tweens.To<float>([last] { return *last; }, [last](float v) { *last = v; }, 9, 0.1f));
    EXPECT_GT(takes(), before) << "one more than were ready takes its own memory";

    Steps(10);
    for (int i = 0; i < Ready; ++i)
        EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(values.back(), 9.0f);
}

TEST_F(TweenTest, APreparedSequenceAndOneBuiltAgainInItsStorageAddTheirItemsInPlace) {
    tweens.Prepare({.sequences = 1});
    auto takes = [] {
        const Engine::Memory::Stats stats = Engine::Memory::GetStats();
        return stats.heapBlocks + stats.reusedBlocks;
    };
    int calls = 0;
    // The first round uses the prepared sequence and the second the storage it leaves behind.
    // Neither may take memory for its 12 callbacks.
    for (int round = 0; round < 2; ++round) {
        const long long before = takes();
        Engine::Sequence sequence = tweens.CreateSequence();
        for (int i = 0; i < 12; ++i)
            sequence.InsertCallback(0.01f * static_cast<float>(i), [&calls] { ++calls; });
        EXPECT_EQ(takes(), before) << "round " << round;
        // The handle has to be let go, because a dead sequence that is still held could not give
        // its storage to the next round.
        sequence = {};
        // The last callback is at 0.11 s, so 0.2 s plays the whole sequence and lets it end before
        // the next round.
        Steps(10);
    }
    EXPECT_EQ(calls, 24);
}

}  // namespace
