// Sequences on a real scene: the timeline built by append / join / insert / intervals and
// callbacks, physics-tick timing, start values, loops, kills and nesting rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "tests/engine/tween/TweenTestUtil.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Tween;
using Engine::UpdateType;
using TweenTestUtil::Step;
using TweenTestUtil::TweenTest;

// Records what happened on which physics tick (tick k ends at k × 0.02 s of scaled time).
class SequenceTest : public TweenTest {
protected:
    Engine::TweenCallback Mark(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(Tick())); };
    }
    Tween Marked(Tween tween, const std::string& name) {
        return tween.OnStart(Mark(name + " start")).OnComplete(Mark(name + " done"));
    }
    int Tick() { return static_cast<int>(std::lround(test.scene.GetTime().TimeSinceStart() / Step)); }
    Tween Dummy(float duration) {
        return tweens.To<float>([this] { return dummy; }, [this](float v) { dummy = v; }, 1, duration);
    }

    std::vector<std::string> events;
    float dummy = 0;
};

using Events = std::vector<std::string>;

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceItemsOnPhysicsTicks) {
    Sequence sequence = tweens.CreateSequence().SetUpdate(UpdateType::Physics);
    sequence
        .Append(Marked(Dummy(0.1f), "a"))          // 0 .. 0.1
        .Join(Marked(Dummy(0.04f), "b"))           // 0 .. 0.04, with a
        .AppendInterval(0.06f)                     // 0.1 .. 0.16
        .AppendCallback(Mark("end of interval"))   // 0.16
        .Insert(0.02f, Marked(Dummy(0.02f), "c"))  // 0.02 .. 0.04
        .Join(Marked(Dummy(0.02f), "e"))           // with c
        .InsertCallback(0.1f, Mark("inserted"))    // 0.1
        .Append(Marked(Dummy(0.1f), "d"))          // 0.16 .. 0.26
        .OnComplete(Mark("sequence done"));
    EXPECT_NEAR(sequence.Duration(), 0.26f, 1e-6f);

    Steps(15);
    const Events expected = {"a start@1", "b start@1", "c start@1",       "e start@1",  "b done@2",
                             "c done@2",  "e done@2",  "a done@5",        "inserted@5", "end of interval@8",
                             "d start@8", "d done@13", "sequence done@13"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, PrependAndNestedDelaysShiftTheTimeline) {
    Sequence sequence = tweens.CreateSequence();
    sequence
        .AppendCallback(Mark("callback"))                     // 0
        .Append(Marked(Dummy(0.1f).SetDelay(0.05f), "late"))  // 0.05 .. 0.15
        .PrependInterval(0.05f)                               // everything 0.05 later
        .Prepend(Marked(Dummy(0.1f), "first"));               // 0 .. 0.1, everything else 0.1 later
    EXPECT_NEAR(sequence.Duration(), 0.3f, 1e-6f);
    Steps(16);
    const Events expected = {"first start@1", "first done@5", "callback@8", "late start@10", "late done@15"};
    EXPECT_EQ(events, expected);
}

TEST_F(SequenceTest, RopeThrowTimelineOnPhysicsTicks) {
    // A 15 m throw: flight F = 0.225 s, pull base M = 0.4 s; the crash is due at 0.577 s. The
    // tweens are set to physics ticks; the sequence takes that from them.
    const float F = 0.225f, M = 0.4f;
    auto& body = test.scene.CreateObject("body");
    auto& ropeEnd = test.scene.CreateObject("ropeEnd");
    const glm::vec3 throwPoint{0, 1, 15};
    const glm::quat look = Engine::LookRotation({0, 0, 1});

    Sequence arc = tweens.CreateSequence();
    arc.Append(tweens.LocalMoveY(ropeEnd.GetTransform(), 1.2f, F * 0.6f))
        .Append(tweens.LocalMoveY(ropeEnd.GetTransform(), 1, F * 0.2f));
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(tweens.Move(ropeEnd.GetTransform(), throwPoint, F).SetUpdate(UpdateType::Physics))
        .Join(tweens.RotateQuaternion(ropeEnd.GetTransform(), look, F * 0.5f).SetUpdate(UpdateType::Physics))
        .Join(arc)
        .AppendCallback(Mark("strike"))
        .Append(tweens.Move(body.GetTransform(), throwPoint, M * 0.88f).SetEase(Ease::Linear))
        .Join(tweens.RotateQuaternion(body.GetTransform(), Engine::Euler(90, 0, 0), M * 0.4f))
        .InsertCallback(F + M * 0.66f, Mark("leave dive"))
        .AppendCallback(Mark("crash"))
        .AppendCallback(Mark("reset"));
    glm::vec3 ropeEndAtStrike{};
    sequence.InsertCallback(F, [&] { ropeEndAtStrike = ropeEnd.GetTransform().GetPosition(); });

    // Frames of 0.03 s: had the sequence run on frame time, the callbacks would land on other ticks.
    test.RunFrames(20, 0.03f);
    const Events expected = {"strike@12", "leave dive@25", "crash@29", "reset@29"};
    EXPECT_EQ(events, expected);
    EXPECT_NEAR(glm::distance(ropeEndAtStrike, throwPoint), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(body.GetTransform().GetPosition(), throwPoint), 0, 1e-4f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ATweenCapturesItsStartValueWhenTheSequenceReachesIt) {
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(ValueTween(10, 0.1f))
        .AppendCallback([&] { value = 20; })
        .Append(ValueTween(30, 0.1f))
        .Append(ValueTween(0, 0.1f));
    Steps(8);  // 0.16 s: the second tween started at 0.1 s from 20, not from 0 or 10
    EXPECT_NEAR(value, 26, 1e-3f);
    Steps(7);  // 0.3 s: the third went from 30 to 0
    EXPECT_NEAR(value, 0, 1e-4f);
}

TEST_F(SequenceTest, CallbacksAtOneTimeRunInInsertionOrderAndAZeroLengthSequenceRunsThemAtOnce) {
    Sequence sequence = tweens.CreateSequence();
    sequence.AppendCallback(Mark("1")).AppendCallback(Mark("2")).InsertCallback(0, Mark("3"));
    sequence.PrependCallback(Mark("0")).OnComplete(Mark("done"));
    EXPECT_EQ(sequence.Duration(), 0);
    Steps(1);
    EXPECT_EQ(events, (Events{"0@1", "1@1", "2@1", "3@1", "done@1"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, TimedWalkOfCallbacksAndWaits) {
    // A walk over three items: a delay of 0.1 s, then the items 0.2 s apart, no wait after the last.
    Sequence walk = tweens.CreateSequence();
    walk.AppendInterval(0.1f);
    for (int i = 0; i < 3; ++i) {
        walk.AppendCallback(Mark("item " + std::to_string(i)));
        if (i < 2) walk.AppendInterval(0.2f);
    }
    walk.OnComplete(Mark("done"));
    Steps(30);
    EXPECT_EQ(events, (Events{"item 0@5", "item 1@15", "item 2@25", "done@25"}));
}

TEST_F(SequenceTest, LoopsRepeatTheWholeSequence) {
    // Restart: values rewind and callbacks run again every loop.
    int calls = 0;
    Sequence restart = tweens.CreateSequence();
    restart.Append(ValueTween(10, 0.1f)).AppendCallback([&] { ++calls; }).SetLoops(3);
    Steps(8);  // 0.16 s: 0.06 s into the second loop
    EXPECT_NEAR(value, 6, 1e-3f);
    EXPECT_EQ(calls, 1);
    Steps(7);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(restart.IsActive());

    // Yoyo: the second loop plays the timeline backwards; a callback at its turning point runs once.
    value = 0;
    int atEnd = 0, atStart = 0;
    Sequence yoyo = tweens.CreateSequence();
    yoyo.PrependCallback([&] { ++atStart; })
        .Append(ValueTween(10, 0.1f))
        .AppendCallback([&] { ++atEnd; })
        .SetLoops(2, LoopType::Yoyo);
    Steps(7);  // 0.14 s: on the way back
    EXPECT_NEAR(value, 6, 1e-3f);
    Steps(3);
    EXPECT_NEAR(value, 0, 1e-4f);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(atStart, 2);  // going out, and arriving back
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletingDropsTheRest) {
    int later = 0, completes = 0, kills = 0;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(ValueTween(10, 0.1f))
        .AppendCallback([&] { ++later; })
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    Steps(2);
    sequence.Kill();
    Steps(10);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_NEAR(value, 4, 1e-3f);
}

TEST_F(SequenceTest, CompleteRunsTheRemainingCallbacksInOrder) {
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(ValueTween(5, 0.1f))
        .AppendCallback(Mark("first"))
        .AppendInterval(0.1f)
        .AppendCallback(Mark("second"))
        .OnComplete(Mark("done"));
    Steps(1);
    sequence.Kill(true);
    EXPECT_EQ(events, (Events{"first@1", "second@1", "done@1"}));
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsIt) {
    Sequence sequence = tweens.CreateSequence();
    sequence.AppendCallback(Mark("first"))
        .AppendCallback([&] { sequence.Kill(); })
        .AppendCallback(Mark("never"));
    Steps(3);
    EXPECT_EQ(events, (Events{"first@1"}));
}

TEST_F(SequenceTest, NestedTweensAreControlledThroughTheirSequenceOnly) {
    TestSupport::CapturedLog log;
    Tween inner = ValueTween(10, 0.1f);
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(inner);
    EXPECT_TRUE(inner.IsNested());
    inner.Pause().Complete().Kill();
    EXPECT_TRUE(inner.IsActive());

    Sequence other = tweens.CreateSequence();
    other.Append(inner);  // already in a sequence
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 1);

    Steps(2);
    EXPECT_NEAR(value, 4, 1e-3f);
    EXPECT_TRUE(inner.IsPlaying());
    sequence.AppendCallback([] {});  // too late: it has started
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 2);
    Steps(3);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_TRUE(inner.IsComplete());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(SequenceTest, KillingATargetsTweensKillsASequenceThatMovesIt) {
    // A badge's pulse ends by hiding it; stopping the badge's tweens must not let that run later.
    auto& badge = test.scene.CreateObject("badge");
    bool hidden = false;
    Sequence pulse = tweens.CreateSequence();
    pulse.Append(tweens.Scale(badge.GetTransform(), 1.2f, 0.1f)).AppendCallback([&] { hidden = true; });
    Steps(2);
    EXPECT_TRUE(tweens.IsTweening(badge.GetTransform()));
    EXPECT_EQ(tweens.Kill(badge.GetTransform()), 1);
    EXPECT_FALSE(pulse.IsActive());
    Steps(10);
    EXPECT_FALSE(hidden);
}

TEST_F(SequenceTest, NestedTweenOfADestroyedObjectStopsAndTheSequenceGoesOn) {
    auto& doomed = test.scene.CreateObject("doomed");
    int doomedCalls = 0, done = 0;
    Sequence sequence = tweens.CreateSequence();
    sequence.Append(tweens.Move(doomed.GetTransform(), {5, 0, 0}, 0.2f).OnComplete([&] { ++doomedCalls; }))
        .Join(ValueTween(1, 0.2f))
        .AppendCallback([&] { ++done; });
    Steps(3);
    test.scene.Destroy(doomed);
    Steps(10);
    EXPECT_EQ(doomedCalls, 0);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(SequenceTest, JoinedSubSequenceRunsBesideTheMainTimeline) {
    Sequence sub = tweens.CreateSequence();
    sub.AppendInterval(0.04f).AppendCallback(Mark("sub"));
    Sequence main = tweens.CreateSequence();
    main.Append(Dummy(0.1f)).Join(sub).AppendCallback(Mark("main"));
    EXPECT_NEAR(main.Duration(), 0.1f, 1e-6f);
    Steps(6);
    EXPECT_EQ(events, (Events{"sub@2", "main@5"}));
}

}  // namespace
