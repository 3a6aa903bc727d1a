/*
 * Checks how a routine's life ends: through its owner, its handle, itself, the scene's teardown or
 * an exception. The routines hold a Guard that counts its destruction and write a trace line after
 * their wait, so a test can tell "locals freed" from "code ran on". Trace lines end with the frame
 * counter: a routine started before the first frame waits through frame 0 and resumes in frame 1,
 * which is why the expected lines end in 1. Tests that loop over cases build a new Stage for each,
 * so no routine or trace line carries over.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routine/RoutineSystem.h"
#include "tests/engine/routine/RoutineTestUtil.h"

namespace Engine {
namespace {

using namespace RoutineTesting;

// Holds a guard and a heap block across its wait: a leak shows under the address sanitizer.
Routine GuardedWait(Trace* trace, int* destroyed, std::string label) {
    // Declared before the payload and so destroyed after it: once the count rises, the heap block
    // has been freed too.
    Guard guard(destroyed);
    auto payload = std::make_unique<std::vector<int>>(256, 7);
    co_await WaitForNextFrame();
    trace->Add(label);
}

class RoutineLifetime : public RoutineFixture {
protected:
    // The scene belongs to the Stage base, which is built before this member, so it can be used in
    // the initializer.
    Worker& worker = GetScene().CreateObject("Worker").AddComponent<Worker>();
    int destroyed = 0;
};

struct StopCase {
    const char* name;
    std::function<void(Scene&, Worker&)> stop;
    // Deactivating or stopping frees the routine inside the call, while Destroy leaves it in place
    // until the next frame has run.
    bool immediate;  // false: at the end of the frame
};

TEST_F(RoutineLifetime, EndingTheOwnerFreesTheRoutineWithoutRunningOn) {
    const StopCase cases[] = {
        {"object deactivated", [](Scene&, Worker& w) { w.GetSceneObject().SetActive(false); }, true},
        {"parent deactivated", [](Scene&, Worker& w) { w.GetSceneObject().GetParent()->SetActive(false); },
         true},
        {"routines stopped", [](Scene&, Worker& w) { StopAllRoutines(w); }, true},
        {"object destroyed", [](Scene& s, Worker& w) { s.Destroy(w.GetSceneObject()); }, false},
        {"component destroyed", [](Scene& s, Worker& w) { s.Destroy(w); }, false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // The worker gets a parent so that one case can deactivate it from above.
        Worker& owner = stage.GetScene()
                            .CreateObject("Worker", &stage.GetScene().CreateObject("Parent"))
                            .AddComponent<Worker>();
        // Two cases destroy the worker, after which the plain reference dangles. The Ref tests
        // false then and guards the reactivation below.
        Ref<Worker> ownerRef(owner);
        int gone = 0, otherGone = 0;
        RoutineHandle handle = StartRoutine(owner, GuardedWait(&stage.trace, &gone, "after wait"));
        // The control routine belongs to the host, which none of the cases touch.
        StartRoutine(*stage.host, GuardedWait(&stage.trace, &otherGone, "other"));
        stage.RunFrames(1);

        c.stop(stage.GetScene(), owner);
        EXPECT_EQ(gone, c.immediate ? 1 : 0);
        stage.RunFrames(1);  // the wait is over in this frame: it must not resume
        EXPECT_EQ(gone, 1) << "the stopped routine's locals are destroyed";
        EXPECT_FALSE(handle.IsRunning());
        // Switching the owner back on must not revive a routine that was stopped while it was off.
        if (ownerRef) {
            ownerRef->GetSceneObject().SetActive(true);
            ownerRef->GetSceneObject().GetParent()->SetActive(true);
        }
        stage.RunFrames(2);
        EXPECT_FALSE(stage.trace.Has("after wait 1")) << "code after the wait ran";
        EXPECT_TRUE(stage.trace.Has("other 1")) << "another owner's routine goes on";
        EXPECT_EQ(gone, 1);
        EXPECT_EQ(otherGone, 1);
        EXPECT_EQ(stage.Running(), 0);
    }
}

TEST_F(RoutineLifetime, StopByHandleEndsThatRoutineOnly) {
    RoutineHandle first = StartRoutine(worker, GuardedWait(&trace, &destroyed, "first"));
    RoutineHandle second = StartRoutine(worker, GuardedWait(&trace, &destroyed, "second"));
    StopRoutine(first);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    StopRoutine(first);  // again, harmless
    StopRoutine(RoutineHandle{});

    RunFrames(2);
    EXPECT_FALSE(trace.Has("first 1"));
    EXPECT_TRUE(trace.Has("second 1"));
    EXPECT_FALSE(second.IsRunning());
    StopRoutine(second);  // after it ended
    // One from the stop and one from the second routine's normal end; the repeated stops added
    // nothing.
    EXPECT_EQ(destroyed, 2);
}

// A handle whose slot has been reused by a newer routine must not reach that one.
TEST_F(RoutineLifetime, StaleHandleDoesNotStopANewerRoutine) {
    RoutineHandle old = StartRoutine(worker, GuardedWait(&trace, &destroyed, "old"));
    RunFrames(3);
    ASSERT_FALSE(old.IsRunning());
    RoutineHandle fresh = StartRoutine(worker, GuardedWait(&trace, &destroyed, "fresh"));
    StopRoutine(old);
    EXPECT_TRUE(fresh.IsRunning());
    EXPECT_FALSE(old.IsRunning());
}

// The handle comes by pointer because it does not exist until StartRoutine returns. The body reads
// it only after the first wait, when the caller has assigned it.
Routine StopsItself(Trace* trace, int* destroyed, const RoutineHandle* self, bool byDeactivating) {
    Guard guard(destroyed);
    co_await WaitForNextFrame();
    if (byDeactivating) {
        trace->scene->FindObject("Worker")->SetActive(false);
    } else {
        StopRoutine(*self);
    }
    trace->Add("until the next wait");
    // A condition that already holds normally does not suspend, so a stop noticed only on resuming
    // would let the last line run.
    co_await WaitUntil([] { return true; });  // a stopped routine ends even at a wait that holds
    trace->Add("never");
}

TEST_F(RoutineLifetime, RoutineThatStopsItselfEndsAtItsNextWait) {
    for (bool byDeactivating : {false, true}) {
        SCOPED_TRACE(byDeactivating ? "deactivates its own object" : "stops its own handle");
        Stage stage;
        Worker& owner = stage.GetScene().CreateObject("Worker").AddComponent<Worker>();
        int gone = 0;
        RoutineHandle self;
        self = StartRoutine(owner, StopsItself(&stage.trace, &gone, &self, byDeactivating));
        stage.RunFrames(2);
        EXPECT_TRUE(stage.trace.Has("until the next wait 1"));
        EXPECT_FALSE(stage.trace.Has("never 1"));
        EXPECT_EQ(gone, 1);
        EXPECT_FALSE(self.IsRunning());
        EXPECT_EQ(stage.Running(), 0);
    }
}

TEST_F(RoutineLifetime, SceneTeardownFreesWaitingRoutines) {
    // Declared outside the block because the guards write to it while the Stage is being
    // destroyed.
    int gone = 0;
    {
        Stage stage;
        StartRoutine(*stage.host, GuardedWait(&stage.trace, &gone, "a"));
        // The pointer is passed as a parameter, which the coroutine frame copies. A capture would
        // live in the temporary lambda, which is gone by the time the routine resumes or is freed.
        StartRoutine(*stage.host, [](int* d) -> Routine {
            Guard guard(d);
            co_await WaitForSeconds(100);
        }(&gone));
        stage.RunFrames(1);
    }
    EXPECT_EQ(gone, 2);
}

TEST_F(RoutineLifetime, RoutineOnAnInactiveObjectDoesNotStart) {
    TestSupport::CapturedLog log;
    worker.GetSceneObject().SetActive(false);
    RoutineHandle handle = StartRoutine(worker, GuardedWait(&trace, &destroyed, "ran"));
    EXPECT_FALSE(handle.IsRunning());
    // The guard is a local of the body, so zero also shows that calling GuardedWait does not run
    // the body by itself; StartRoutine does.
    EXPECT_EQ(destroyed, 0) << "the body never ran";
    EXPECT_EQ(log.sink.Count(LogLevel::Error, "'Worker' is inactive"), 1);
}

Routine ThrowsAfterWait(Trace* trace, int* destroyed) {
    Guard guard(destroyed);
    co_await WaitForNextFrame();
    throw std::runtime_error("boom");
}
Routine ThrowsAtOnce(Trace* trace, int* destroyed) {
    Guard guard(destroyed);
    throw std::runtime_error("boom");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the plain call in the test before StartRoutine had a routine to run.
    co_return;
}
Routine ConditionThrows(Trace* trace, int* destroyed) {
    Guard guard(destroyed);
    int checks = 0;
    co_await WaitUntil([&checks]() -> bool {
        // The first check happens at the await and returns false, so the routine suspends. The
        // throw then comes from the check in a later frame, outside the routine's own body.
        if (++checks > 1) throw std::runtime_error("boom");
        return false;
    });
    trace->Add("never");
}
// It has no guard of its own: the nested routine holds the one, so every case still counts one
// destruction for the thrower.
Routine InnerThrows(Trace* trace, int* destroyed) {
    co_await ThrowsAfterWait(trace, destroyed);
    trace->Add("never");
}

struct ThrowCase {
    const char* name;
    Routine (*routine)(Trace*, int*);
};

TEST_F(RoutineLifetime, ExceptionIsLoggedAndEndsThatRoutineOnly) {
    const ThrowCase cases[] = {
        {"after a wait", ThrowsAfterWait},
        {"before its first wait", ThrowsAtOnce},
        {"in a wait's condition", ConditionThrows},
        {"in a nested routine", InnerThrows},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::CapturedLog log;
        Stage stage;
        Worker& owner = stage.GetScene().CreateObject("Thrower").AddComponent<Worker>();
        int gone = 0;
        RoutineHandle handle = StartRoutine(owner, c.routine(&stage.trace, &gone));
        StartRoutine(owner, GuardedWait(&stage.trace, &gone, "sibling"));
        stage.RunFrames(3);
        // With one exception record in total, the two counts below show that this same record
        // carries both the object's name and the message.
        EXPECT_EQ(log.sink.Count(LogLevel::Exception), 1);
        EXPECT_EQ(log.sink.Count(LogLevel::Exception, "'Thrower'"), 1);
        EXPECT_EQ(log.sink.Count(LogLevel::Exception, "boom"), 1);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_FALSE(stage.trace.Has("never 1"));
        EXPECT_TRUE(stage.trace.Has("sibling 1")) << "the owner's other routine goes on";
        // One guard from the throwing routine and one from the sibling.
        EXPECT_EQ(gone, 2);
    }
}

Routine CatchesInner(Trace* trace, int* destroyed) {
    try {
        co_await ThrowsAfterWait(trace, destroyed);
    } catch (const std::runtime_error& error) {
        trace->Add(std::string("caught ") + error.what());
    }
    co_await WaitForNextFrame();
    trace->Add("went on");
}

TEST_F(RoutineLifetime, ExceptionOfANestedRoutineCanBeCaughtByTheOuterOne) {
    TestSupport::CapturedLog log;
    StartRoutine(worker, CatchesInner(&trace, &destroyed));
    RunFrames(3);
    // The nested routine throws in frame 1 and the outer one catches it in that frame. Its own
    // wait, set there, ends in frame 2.
    EXPECT_TRUE(trace.Has("caught boom 1"));
    EXPECT_TRUE(trace.Has("went on 2"));
    EXPECT_EQ(log.sink.Count(LogLevel::Exception), 0);
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace Engine
