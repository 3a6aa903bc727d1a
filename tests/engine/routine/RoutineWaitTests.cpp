/*
 * Checks when each kind of wait lets a routine go on: which frame, which phase of it, and how
 * often a condition is tested. Routines write lines to the Stage's trace beside those of the host
 * component and the trace system, so the neighbours of a "resumed" line show the phase it ran in.
 * Each line ends with the frame counter, which is 0 during the first frame run and before it. The
 * later tests await one routine from inside another and check that the outer one goes on in the
 * same frame.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routine/RoutineSystem.h"
#include "tests/engine/routine/RoutineTestUtil.h"

namespace Engine {
namespace {

using namespace RoutineTesting;

class RoutineWaits : public RoutineFixture {};

// The wait is taken by value, so it lives in the coroutine frame for as long as the routine is
// suspended.
template <class Wait>
Routine ResumeAfter(Trace* trace, Wait wait) {
    trace->Add("started");
    co_await wait;
    trace->Add("resumed");
}

Routine NoWaits(Trace* trace) {
    trace->Add("ran");
    co_return;
}

TEST_F(RoutineWaits, StartRunsTheBodyAtOnceUpToItsFirstWait) {
    RoutineHandle waiting = StartRoutine(*host, ResumeAfter(&trace, WaitForNextFrame()));
    EXPECT_EQ(trace.lines, std::vector<std::string>{"started 0"});
    EXPECT_TRUE(waiting.IsRunning());

    RoutineHandle done = StartRoutine(*host, NoWaits(&trace));
    EXPECT_TRUE(trace.Has("ran 0"));
    EXPECT_FALSE(done.IsRunning());
    // Only the waiting routine counts; the finished one has already left.
    EXPECT_EQ(Running(), 1);
}

struct PhaseCase {
    const char* name;
    // A factory rather than a routine, since the routine has to be made later, inside the frame
    // tick.
    std::function<Routine(Trace*)> routine;
    // Started from a frame tick of frame 1; the lines just before and after "resumed".
    const char* before;
    const char* resumed;
    const char* after;
};

TEST(RoutineWaitPhases, EachWaitResumesInItsPhaseOfTheFrame) {
    const PhaseCase cases[] = {
        {"next frame: after the frame ticks, before the tweens",
         [](Trace* t) { return ResumeAfter(t, WaitForNextFrame()); }, "frame 2", "resumed 2", "tweens 2"},
        {"physics tick: after the components' ticks, before the world steps",
         [](Trace* t) { return ResumeAfter(t, WaitForPhysicsTick()); }, "physics 2", "resumed 2", "world 2"},
        {"end of frame: after the late ticks of the same frame",
         [](Trace* t) { return ResumeAfter(t, WaitForEndOfFrame()); }, "late 1", "resumed 1", "eof 1"},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // Uses up frame 0, so the hook set below fires in frame 1.
        stage.RunFrames(1);
        // The captures are references to locals of this loop pass; the hook runs within the
        // RunFrames call below, while they still exist.
        stage.host->onFrameTick = [&](TraceHost& self) { StartRoutine(self, c.routine(&stage.trace)); };
        stage.RunFrames(3);
        const auto& lines = stage.trace.lines;
        const int at = stage.trace.IndexOf(c.resumed);
        // Index 0 is refused as well as -1, because the line before it is read next.
        ASSERT_GT(at, 0) << "not resumed in the expected frame";
        ASSERT_LT(at + 1, static_cast<int>(lines.size()));
        EXPECT_EQ(lines[at - 1], c.before);
        EXPECT_EQ(lines[at + 1], c.after);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.resumed)), 1);
    }
}

Routine PhysicsSteps(Trace* trace) {
    for (int step = 1; step <= 4; ++step) {
        trace->Add("step" + std::to_string(step));
        // No wait follows the fourth step, so three waits separate four steps.
        if (step < 4) co_await WaitForPhysicsTick();
    }
}

// Each physics wait lets exactly one world step pass, also when a frame runs several ticks.
TEST_F(RoutineWaits, PhysicsTickWaitsLetOneWorldStepPassEach) {
    StartRoutine(*host, PhysicsSteps(&trace));
    // A frame twice as long as the physics step holds two ticks.
    RunFrames(3, 2 * Step);
    std::vector<int> worldStepsBefore;
    int worldSteps = 0;
    for (const std::string& line : trace.lines) {
        if (line.rfind("world", 0) == 0) ++worldSteps;
        if (line.rfind("step", 0) == 0) worldStepsBefore.push_back(worldSteps);
    }
    // Step 1 runs at the start call, before any world step. Step 2 runs in the first tick but
    // ahead of its world step, so the count is still 0; steps 3 and 4 then see 1 and 2.
    EXPECT_EQ(worldStepsBefore, (std::vector<int>{0, 0, 1, 2}));
}

template <class Wait>
Routine StartsAnotherAfter(Trace* trace, TraceHost* host, Wait wait) {
    co_await wait;
    trace->Add("outer");
    // The new routine awaits the same kind of wait that is being served right now. Joining the
    // current pass would give "resumed 0" instead of "resumed 1".
    StartRoutine(*host, ResumeAfter(trace, wait));
}

// A routine started while the system resumes others waits for the next pass, not this one.
TEST(RoutinePasses, RoutineStartedDuringAPassWaitsForTheNextOne) {
    {
        SCOPED_TRACE("physics tick");
        Stage stage;
        StartRoutine(*stage.host, StartsAnotherAfter(&stage.trace, stage.host, WaitForPhysicsTick()));
        stage.RunFrames(3);
        EXPECT_EQ(stage.trace.Find("outer"), "outer 0");
        EXPECT_EQ(stage.trace.Find("resumed"), "resumed 1");
    }
    {
        SCOPED_TRACE("end of frame");
        Stage stage;
        StartRoutine(*stage.host, StartsAnotherAfter(&stage.trace, stage.host, WaitForEndOfFrame()));
        stage.RunFrames(3);
        EXPECT_EQ(stage.trace.Find("outer"), "outer 0");
        EXPECT_EQ(stage.trace.Find("resumed"), "resumed 1");
    }
}

struct SecondsCase {
    const char* name;
    bool realtime;
    float timeScale;
    // Half a second at 0.02 s a frame is 25 frames. At half speed a frame adds only 0.01 s of game
    // time, which makes 50; real time ignores the scale.
    int framesToResume;  // of 0.02 s real time; -1: never
};

TEST(RoutineSeconds, SecondsFollowGameOrRealTime) {
    const SecondsCase cases[] = {
        {"game time", false, 1.0f, 25},
        {"game time at half speed", false, 0.5f, 50},
        {"game time stopped", false, 0.0f, -1},
        {"real time while game time is stopped", true, 0.0f, 25},
        {"real time at double speed", true, 2.0f, 25},
    };
    for (const SecondsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.RunFrames(1);
        stage.GetScene().GetTime().SetTimeScale(c.timeScale);
        if (c.realtime) {
            StartRoutine(*stage.host, ResumeAfter(&stage.trace, WaitForSecondsRealtime(0.5f)));
        } else {
            StartRoutine(*stage.host, ResumeAfter(&stage.trace, WaitForSeconds(0.5f)));
        }
        int frames = 0;
        // The limit of 200 frames is 4 s of real time, far beyond the longest expected 50, so
        // reaching it counts as never.
        while (stage.trace.Find("resumed").empty() && frames < 200) {
            stage.RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(stage.trace.Find("resumed").empty() ? -1 : frames, c.framesToResume);
    }
}

struct Flag {
    bool set = false;
    int checks = 0;
};

class FlagWait final : public CustomWait {
public:
    explicit FlagWait(Flag* flag) : _flag(flag) {}
    // True means keep waiting, the opposite sense to WaitUntil. The method is const, so the count
    // is kept through the pointer.
    [[nodiscard]] bool KeepWaiting() const override {
        ++_flag->checks;
        return !_flag->set;
    }

private:
    Flag* _flag;
};

Routine UntilFlag(Trace* trace, Flag* flag) {
    // The comma operator counts the test first and then yields the flag as the result.
    co_await WaitUntil([flag] { return ++flag->checks, flag->set; });
    trace->Add("resumed");
}
Routine WhileNotFlag(Trace* trace, Flag* flag) {
    co_await WaitWhile([flag] { return ++flag->checks, !flag->set; });
    trace->Add("resumed");
}
Routine CustomFlag(Trace* trace, Flag* flag) {
    co_await FlagWait(flag);
    trace->Add("resumed");
}

struct ConditionCase {
    const char* name;
    Routine (*routine)(Trace*, Flag*);
};

constexpr ConditionCase ConditionCases[] = {
    {"wait until", UntilFlag},
    {"wait while", WhileNotFlag},
    {"custom wait", CustomFlag},
};

TEST(RoutineConditions, AreTestedOncePerFrameUntilTheyRelease) {
    for (const ConditionCase& c : ConditionCases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        Flag flag;
        StartRoutine(*stage.host, c.routine(&stage.trace, &flag));
        stage.RunFrames(3);
        EXPECT_TRUE(stage.trace.Find("resumed").empty());
        EXPECT_EQ(flag.checks, 1 + 3) << "tested when awaited, then once a frame";

        flag.set = true;
        stage.RunFrames(3);
        // Frames 0 to 2 have passed, so frame 3 holds the first test that sees the flag set.
        // Frames 4 and 5 must not add to the count.
        const int at = stage.trace.IndexOf("resumed 3");
        ASSERT_GT(at, 0);
        EXPECT_EQ(stage.trace.lines[at - 1], "frame 3") << "resumes in the frame routine phase";
        EXPECT_EQ(flag.checks, 1 + 4) << "no longer tested once released";
    }
}

TEST(RoutineConditions, OneThatAlreadyHoldsDoesNotSuspend) {
    for (const ConditionCase& c : ConditionCases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // The test made at the await already succeeds, so the routine finishes inside
        // StartRoutine.
        Flag flag{.set = true};
        RoutineHandle handle = StartRoutine(*stage.host, c.routine(&stage.trace, &flag));
        EXPECT_TRUE(stage.trace.Has("resumed 0"));
        EXPECT_FALSE(handle.IsRunning());
    }
}

Routine Inner(Trace* trace, bool wait) {
    trace->Add("inner start");
    if (wait) co_await WaitForNextFrame();
    trace->Add("inner end");
}

Routine Outer(Trace* trace, bool innerWaits) {
    trace->Add("outer start");
    co_await Inner(trace, innerWaits);
    trace->Add("outer resumed");
    co_await WaitForNextFrame();
    trace->Add("outer end");
}

TEST_F(RoutineWaits, OuterRoutineResumesAsSoonAsTheNestedOneEnds) {
    RoutineHandle handle = StartRoutine(*host, Outer(&trace, true));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"outer start 0", "inner start 0"}));
    RunFrames(1);  // frame 0: a wait set before a frame counts as set in it
    EXPECT_FALSE(trace.Has("inner end 0"));
    RunFrames(1);
    const int end = trace.IndexOf("inner end 1");
    ASSERT_GT(end, 0);
    // The lines are neighbours, so no other phase ran between the end of the nested routine and
    // the outer one going on.
    EXPECT_EQ(trace.lines[end + 1], "outer resumed 1");
    EXPECT_TRUE(handle.IsRunning());
    RunFrames(1);
    EXPECT_TRUE(trace.Has("outer end 2"));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineWaits, NestedRoutineWithoutWaitsRunsStraightThrough) {
    StartRoutine(*host, Outer(&trace, false));
    // The outer routine now stands at its own wait, so "outer end" is not in the list yet.
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"outer start 0", "inner start 0", "inner end 0", "outer resumed 0"}));
}

// The pattern of a helper routine that reads a flag, then waits a frame, and ends on the
// step after a frame at which it read the flag set.
Routine WaitForFlagSeen(const Flag* flag) {
    for (;;) {
        // Read before the wait and acted on after it: a flag set during the wait is seen in the
        // next round, so the helper ends a frame after that reading.
        const bool seen = flag->set;
        co_await WaitForNextFrame();
        if (seen) co_return;
    }
}

Routine AfterFlag(Trace* trace, const Flag* flag) {
    co_await WaitForFlagSeen(flag);
    trace->Add("done");
}

TEST_F(RoutineWaits, HelperRoutineThatWaitsFramesInsideAnother) {
    Flag flag;
    StartRoutine(*host, AfterFlag(&trace, &flag));
    RunFrames(3);
    flag.set = true;  // read at frame 3's step, so the helper ends at frame 4's
    RunFrames(3);
    EXPECT_EQ(trace.Find("done"), "done 4");
}

}  // namespace
}  // namespace Engine
