// OsprelTimer ticking through TimerUpdater in a real scene and frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/routine/RoutineSystem.h"
#include "framework/tools/OsprelTimer.h"
#include "framework/tools/TimerUpdater.h"
#include "support/TestScene.h"

namespace {

using OsprelGames::OsprelTimer;
using OsprelGames::TimerUpdater;
using TimerPtr = std::shared_ptr<OsprelTimer>;

// Runs timers frame by frame and compares the ticks on which their callbacks fire with numbers
// fixed in advance. OsprelTimer::Create makes a timer, a TimerUpdater in the scene advances it
// once per frame, and Calls collects what the callbacks report. On that base the tests cover
// pausing, restarting, changes made during a tick and routines that wait on a timer. The updater
// has to be in the scene, or a started timer stands still. A frame of 0.25 s is exact in binary,
// so small sums of ticks carry no rounding error.
constexpr float Tick = 0.25f;

// The tick numbers (1-based frames) at which each callback ran.
struct Calls {
    std::vector<int> delay, update, repeat, complete;
    int tick = 0;

    // The callbacks keep a pointer to this object, so it must stay in place and outlive the
    // timer's last tick; a copy would not receive the calls.
    void WireAll(OsprelTimer& timer) {
        timer.OnDelayComplete([this] { delay.push_back(tick); })
            .OnUpdate([this] { update.push_back(tick); })
            .OnRepeatStepComplete([this] { repeat.push_back(tick); })
            .OnComplete([this] { complete.push_back(tick); });
    }
};

class TimerTest : public ::testing::Test {
protected:
    // The updater goes in before the test body creates timers, so that they have something to
    // advance them.
    void SetUp() override { test.scene.CreateObject("timers").AddComponent<TimerUpdater>(); }

    void RunTicks(int count, float frame = Tick) {
        for (int i = 0; i < count; ++i) {
            // Counted before the frame runs, so a callback inside the first frame records 1.
            ++calls.tick;
            test.RunFrame(frame);
        }
    }

    TestSupport::TestScene test;
    Calls calls;
};

struct TickCase {
    const char* name;
    // Makes the timer (started) and wires the callbacks it should report.
    std::function<TimerPtr(Calls&)> make;
    float timeScale;
    int ticks;
    // The expected ticks of the four callbacks, in order; an empty list means the callback must
    // not run at all.
    std::vector<int> delay, update, repeat, complete;
};

// In ticks, a delay ends one tick after its nominal length, and the first interval two ticks after
// delay plus interval; later repeats follow at the plain interval. In the first case 0.5 s is 2
// ticks, so the delay ends on 3; 1.5 s is 6, so the repeat comes on 8 and completion 4 ticks later
// on 12. Ticks that report one of these events carry no update.
TEST_F(TimerTest, CallbacksRunOnTheTicksOfTheTable) {
    const TickCase cases[] = {
        {"interval 1, delay 0.5, one repeat",
         [](Calls& c) {
             TimerPtr timer = OsprelTimer::Create(1, 0.5f, 1);
             c.WireAll(*timer);
             return timer;
         },
         1,
         16,
         {3},
         {4, 5, 6, 7, 9, 10, 11},
         {8},
         {12}},
        {"interval 1, update interval 0.5",
         [](Calls& c) {
             // An update interval of 0.5 leaves one update, on tick 4, where one per tick would
             // give 2 to 5.
             TimerPtr timer = OsprelTimer::Create(1, 0, 0, true, 0.5f);
             c.WireAll(*timer);
             return timer;
         },
         1,
         10,
         {1},
         {4},
         {},
         {6}},
        {"delayed callback after 1 s",
         [](Calls& c) {
             // No handle is kept here, yet the callback must still run, on the same tick as an
             // interval of 1 without delay.
             OsprelTimer::DelayedCallback(1, [&c] { c.complete.push_back(c.tick); });
             return TimerPtr();
         },
         1,
         10,
         {},
         {},
         {},
         {6}},
        {"interval 0 after delay 1",
         [](Calls& c) {
             TimerPtr timer = OsprelTimer::Create(0, 1);
             c.WireAll(*timer);
             return timer;
         },
         1,
         10,
         {5},
         {},
         {},
         {6}},
        {"endless real-time timer while game time stands still",
         [](Calls& c) {
             // A repeat count of -1 means without end. 3 s is 12 ticks, so the repeats come on 14,
             // 26 and 38, and completion is never reported.
             TimerPtr timer = OsprelTimer::Create(3, 0, -1, true, 0);
             timer->SetTimeScaleIndependent(true);
             timer->OnRepeatStepComplete([&c] { c.repeat.push_back(c.tick); }).OnComplete([&c] {
                 c.complete.push_back(c.tick);
             });
             return timer;
         },
         0,
         40,
         {},
         {},
         {14, 26, 38},
         {}},
        {"game-time timer while game time stands still",
         [](Calls& c) {
             // With a time scale of 0 no game time passes, so not even the zero delay ends.
             TimerPtr timer = OsprelTimer::Create(1, 0, 0);
             c.WireAll(*timer);
             return timer;
         },
         0,
         20,
         {},
         {},
         {},
         {}},
    };
    for (const TickCase& c : cases) {
        // Each case gets its own scene and updater, so no timer or time scale carries over to the
        // next.
        TestSupport::TestScene scene;
        scene.scene.CreateObject("timers").AddComponent<TimerUpdater>();
        scene.scene.GetTime().SetTimeScale(c.timeScale);
        Calls run;
        TimerPtr timer = c.make(run);
        for (int i = 0; i < c.ticks; ++i) {
            ++run.tick;
            scene.RunFrame(Tick);
        }
        EXPECT_EQ(run.delay, c.delay) << c.name;
        EXPECT_EQ(run.update, c.update) << c.name;
        EXPECT_EQ(run.repeat, c.repeat) << c.name;
        EXPECT_EQ(run.complete, c.complete) << c.name;
    }
}

// Unlike the calls that also pass a delay, this one leaves the timer stopped. After Start, 4 ticks
// make 1 s, and 5 - 1 leaves 4.
TEST_F(TimerTest, CreateWithOnlyAnIntervalWaitsForStart) {
    TimerPtr timer = OsprelTimer::Create(5);
    RunTicks(4);
    EXPECT_FALSE(timer->IsStarted());
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), 0);
    timer->Start();
    RunTicks(4);
    EXPECT_FLOAT_EQ(timer->ElapsedTimeWithDelay(), 1);
    EXPECT_FLOAT_EQ(timer->LeftTime(), 4);
}

TEST_F(TimerTest, PauseKeepsTimeAndResumeKeepsRemainingRepeatsButStartRestoresThem) {
    TimerPtr timer = OsprelTimer::Create(1, 0, 2);
    calls.WireAll(*timer);
    RunTicks(7);  // the first repeat runs on tick 6
    ASSERT_EQ(timer->CycleCount(), 1);
    const float elapsed = timer->ElapsedTimeWithDelay();

    timer->Pause();
    RunTicks(10);
    EXPECT_FALSE(timer->IsStarted());
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), elapsed);
    timer->Resume();
    EXPECT_EQ(timer->CycleCount(), 1);

    // Start differs from Resume in one point: it sets the cycle count back to 0, so both repeats
    // are due again, while the elapsed time is kept.
    timer->Pause().Start();
    EXPECT_EQ(timer->CycleCount(), 0);
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), elapsed);
    RunTicks(30);
    EXPECT_EQ(calls.repeat.size(), 3u);  // one before the pause, two after the full count came back
    EXPECT_EQ(calls.complete.size(), 1u);
}

// Both ways of failing show in the numbers: a timer listed twice would stand at 4 ticks after the
// third frame, and one dropped by the earlier pause would stop growing.
TEST_F(TimerTest, PauseAndResumeInOneFrameLeaveTheTimerRegisteredOnce) {
    TimerPtr timer = OsprelTimer::Create(10, 0);
    RunTicks(2);
    timer->Pause().Resume();
    RunTicks(1);
    EXPECT_FLOAT_EQ(timer->ElapsedTimeWithDelay(), 3 * Tick);  // advanced once, not twice
    RunTicks(3);
    EXPECT_FLOAT_EQ(timer->ElapsedTimeWithDelay(), 6 * Tick);  // and not dropped by a stale removal
}

TEST_F(TimerTest, CompletedTimerIgnoresStartAndResumeButRestarts) {
    TimerPtr timer = OsprelTimer::Create(0.5f, 0);
    calls.WireAll(*timer);
    RunTicks(5);
    ASSERT_TRUE(timer->IsCompleted());
    ASSERT_EQ(calls.complete, (std::vector<int>{4}));

    timer->Start();
    timer->Resume();
    RunTicks(5);
    EXPECT_EQ(calls.complete.size(), 1u);
    EXPECT_TRUE(timer->IsCompleted());

    // Restart clears the completed state that Start and Resume respect. Ten ticks have passed, so
    // the delay ends on 11 and completion on 14, the same offsets as 1 and 4 in the first run.
    timer->Restart();
    EXPECT_TRUE(timer->IsStarted());
    EXPECT_FALSE(timer->IsCompleted());
    EXPECT_FALSE(timer->IsDelayCompleted());
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), 0);
    RunTicks(5);
    EXPECT_EQ(calls.delay, (std::vector<int>{1, 11}));
    EXPECT_EQ(calls.complete, (std::vector<int>{4, 14}));
}

TEST_F(TimerTest, ResetLeavesAFreshTimerThatDoesNotRun) {
    TimerPtr timer = OsprelTimer::Create(1, 0.5f, 3);
    // Nine ticks take the timer past its delay and its first repeat on tick 8, so the reset has
    // real state to clear.
    RunTicks(9);
    timer->Reset();
    EXPECT_FALSE(timer->IsStarted());
    EXPECT_FALSE(timer->IsDelayCompleted());
    EXPECT_EQ(timer->CycleCount(), 0);
    RunTicks(4);
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), 0);
}

TEST_F(TimerTest, ChangesDuringATickApplyAsTheUpdaterPromises) {
    // `late` sits after `early` in the list: unregistered during the tick, it still advances once.
    TimerPtr early = OsprelTimer::Create(0, 0);
    TimerPtr late = OsprelTimer::Create(100, 0);
    TimerPtr added;
    early->OnComplete([&] {
        late->Pause();
        added = OsprelTimer::Create(100, 0);  // registered now, first advanced next tick
    });
    RunTicks(2);  // early completes on tick 2
    EXPECT_FLOAT_EQ(late->ElapsedTimeWithDelay(), 2 * Tick);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ElapsedTimeWithDelay(), 0);
    RunTicks(1);
    EXPECT_FLOAT_EQ(late->ElapsedTimeWithDelay(), 2 * Tick);
    EXPECT_FLOAT_EQ(added->ElapsedTimeWithDelay(), Tick);
}

// The running callback assigns a new function to the slot it was called from, so its own closure
// must survive until it returns. The repeats fall on ticks 2, 3 and 4, the first from the old
// function and two from the new one.
TEST_F(TimerTest, ACallbackMayReplaceItsOwnSlot) {
    TimerPtr timer = OsprelTimer::Create(0, 0, -1);
    std::vector<std::string> calls;
    // The long captured string gives the closure memory of its own, so destroying it too early has
    // something to damage.
    timer->OnRepeatStepComplete([&, captured = std::string(64, 'x')] {
        calls.push_back("first");
        timer->OnRepeatStepComplete([&] { calls.push_back("second"); });
    });
    RunTicks(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(TimerTest, RangeTimerDrawsItsIntervalFromTheRangeAfterEveryRepeat) {
    TimerPtr timer = OsprelTimer::Create(FloatRange(1, 2), 0, -1);
    std::vector<float> intervals{timer->Interval()};
    timer->OnRepeatStepComplete([&] { intervals.push_back(timer->Interval()); });
    // 80 ticks are 20 s. With intervals of at most 2 s that leaves room for the eight entries
    // demanded below, the starting one included.
    RunTicks(80);
    ASSERT_GE(intervals.size(), 8u);
    for (float interval : intervals) EXPECT_TRUE(FloatRange(1, 2).IsInRange(interval)) << interval;
    EXPECT_GT(std::set<float>(intervals.begin(), intervals.end()).size(), 1u);

    // Without the flag the interval stays.
    timer->SetUseIntervalRange(false);
    // The first entry recorded after the switch is the reference, since it may still differ from
    // those before it. 20 ticks are 5 s, enough for two repeats and so for at least one
    // comparison.
    const size_t drawn = intervals.size();
    RunTicks(20);
    for (size_t i = drawn + 1; i < intervals.size(); ++i) EXPECT_EQ(intervals[i], intervals[drawn]);
}

// Built without the fixture, which would add an updater. Twenty ticks are 5 s, well past the
// interval of 1 s.
TEST(TimerWithoutUpdaterTest, StartMarksTheTimerStartedButItNeverAdvances) {
    TestSupport::TestScene test;
    TimerPtr timer = OsprelTimer::Create(1, 0);
    bool completed = false;
    timer->OnComplete([&] { completed = true; });
    test.RunFrames(20, Tick);
    EXPECT_TRUE(timer->IsStarted());
    EXPECT_EQ(timer->ElapsedTimeWithDelay(), 0);
    EXPECT_FALSE(completed);
}

TEST(TimerTextTest, ToStringOfAFreshTimer) {
    TestSupport::TestScene test;
    // Made directly instead of through Create, the timer is not started.
    OsprelTimer timer(1, 0.5f);
    timer.SetName("T");
    EXPECT_EQ(timer.ToString(), "Name: T IsStarted: False  IsCompleted: False ElapsedTime:0");
}

TEST_F(TimerTest, ToStringShowsTheCycleTime) {
    TimerPtr timer = OsprelTimer::Create(10, 0.5f);
    timer->SetName("Run");
    RunTicks(5);
    // 5 ticks are 1.25 s; less the delay of 0.5 s, the text shows 0.75.
    EXPECT_EQ(timer->ToString(), "Name: Run IsStarted: True  IsCompleted: False ElapsedTime:0.75");
}

// Starts its routines in its first frame, before the updater ticks in that frame.
struct Waiter : Engine::Component {
    // Must be set before the first frame, because calling an empty std::function throws.
    std::function<void(Waiter&)> start;

protected:
    void OnFirstFrame() override { start(*this); }
};

// The timer is taken by value so that the suspended routine holds its own share of it. The two
// pointers are not owned and must stay valid until the routine ends.
Engine::Routine WaitForDelay(TimerPtr timer, int* endedAt, const Calls* calls) {
    co_await timer->WaitForDelayComplete();
    *endedAt = calls->tick;
}

Engine::Routine WaitForEnd(TimerPtr timer, int* endedAt, const Calls* calls) {
    co_await timer->WaitForComplete();
    *endedAt = calls->tick;
}

// The delay is over on tick 3 and its wait ends on 4; completion on 8 ends the other wait on 9.
// Waiting for an endless timer to complete does not block, or that routine would hang for good.
TEST_F(TimerTest, WaitsEndOneFrameAfterTheyHaveSeenTheirCondition) {
    TimerPtr delayed = OsprelTimer::Create(1, 0.5f);  // delay over on tick 3, complete on tick 8
    TimerPtr endless = OsprelTimer::Create(3, 0, -1);
    int delayEnded = 0, completeEnded = 0, endlessEnded = 0;
    Waiter& waiter = test.scene.CreateObject("waiter").AddComponent<Waiter>();
    waiter.start = [&](Waiter& self) {
        Engine::StartRoutine(self, WaitForDelay(delayed, &delayEnded, &calls));
        Engine::StartRoutine(self, WaitForEnd(delayed, &completeEnded, &calls));
        Engine::StartRoutine(self, WaitForEnd(endless, &endlessEnded, &calls));
    };
    RunTicks(12);
    EXPECT_EQ(delayEnded, 4);
    EXPECT_EQ(completeEnded, 9);
    EXPECT_EQ(endlessEnded, 2);  // started in frame 1, one frame later
}

}  // namespace
