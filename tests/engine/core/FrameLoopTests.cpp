// The frame order fixed in docs/architecture.md, the clock and the input latch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestScene.h"

namespace {

using Phases = std::vector<std::string>;

// Writes its hooks into a list shared with the systems below, so one comparison covers the order
// of both. The hooks use the pointer unchecked: set it before the first frame runs.
struct PhaseProbe : Engine::Component {
    Phases* phases = nullptr;
    void OnFirstFrame() override { phases->push_back("first"); }
    void OnPhysicsTick() override { phases->push_back("physics-components"); }
    void OnFrameTick() override {
        // The tick reads the pointer itself, so the entry proves that input fed before the frame
        // was latched before components tick.
        phases->push_back(GetScene().GetInput().GetPointerDown() ? "frame(down)" : "frame");
    }
    void OnLateFrameTick() override { phases->push_back("late"); }
    void OnDestroy() override { phases->push_back("destroy"); }
};

// Stands for tweens, routines and the physics world in the orders they really use.
struct PhaseSystem : Engine::SceneSystem {
    using SceneSystem::SceneSystem;
    // Null until the test sets it, and used unchecked, so it must be set right after GetSystem and
    // before a frame runs.
    Phases* phases = nullptr;
    std::string name;
    void PhysicsTick() override { phases->push_back("physics-" + name); }
    void FrameUpdate() override { phases->push_back("frame-" + name); }
    void Render() override { phases->push_back("render-" + name); }
    void EndOfFrame() override { phases->push_back("end-" + name); }
};
template <int Physics, int Frame>
struct OrderedSystem : PhaseSystem {
    using PhaseSystem::PhaseSystem;
    int PhysicsOrder() const override { return Physics; }
    int FrameOrder() const override { return Frame; }
};
using TweenLike = OrderedSystem<Engine::SystemOrder::PhysicsTweens, Engine::SystemOrder::FrameTweens>;
using RoutineLike = OrderedSystem<Engine::SystemOrder::PhysicsRoutines, Engine::SystemOrder::FrameRoutines>;

TEST(FrameLoopTest, OneFrameRunsThePhasesInOrder) {
    Phases phases;
    TestSupport::TestScene test;
    // Registered in the opposite order of their physics order, to show the order decides.
    auto& routines = test.scene.GetSystem<RoutineLike>();
    // Filled in after GetSystem has returned the system.
    routines.phases = &phases;
    routines.name = "routines";
    auto& tweens = test.scene.GetSystem<TweenLike>();
    tweens.phases = &phases;
    tweens.name = "tweens";

    auto& object = test.scene.CreateObject("probe");
    object.AddComponent<PhaseProbe>().phases = &phases;
    // Requested before the frame starts, yet the probe goes through every phase and its destroy
    // entry comes last, after the systems' end of frame.
    test.scene.Destroy(object);
    test.scene.GetInput().FeedPress({10, 10});
    test.loop.RunFrame(0.02f);  // exactly one physics tick

    // Tweens come before routines in physics and after them in the frame update. Render and end of
    // frame follow the same order as the frame update.
    EXPECT_EQ(phases, (Phases{"first", "physics-components", "physics-tweens", "physics-routines",
                              "frame(down)", "frame-routines", "frame-tweens", "late", "render-routines",
                              "render-tweens", "end-routines", "end-tweens", "destroy"}));
    EXPECT_EQ(test.scene.GetTime().FrameCount(), 1);
}

TEST(FrameLoopTest, APhaseObserverSeesEachPhaseAroundItsWork) {
    // Marks a phase's begin with "<" and its end with ">" in the same list the probe and the
    // system write to, so work done outside its phase would land outside the pair.
    struct Recorder : Engine::FramePhaseObserver {
        Phases* phases = nullptr;
        void PhaseBegin(Engine::FramePhase phase) override {
            phases->push_back("<" + std::string(Engine::FramePhaseName(phase)));
        }
        void PhaseEnd(Engine::FramePhase phase) override {
            phases->push_back(">" + std::string(Engine::FramePhaseName(phase)));
        }
    };
    Phases phases;
    Recorder recorder;
    recorder.phases = &phases;
    TestSupport::TestScene test;
    auto& tweens = test.scene.GetSystem<TweenLike>();
    tweens.phases = &phases;
    tweens.name = "tweens";
    auto& object = test.scene.CreateObject("probe");
    object.AddComponent<PhaseProbe>().phases = &phases;
    // Puts the destroy entry into this frame, which shows that destruction belongs to the End
    // phase. It also leaves only the system to report in later frames.
    test.scene.Destroy(object);
    test.loop.SetPhaseObserver(&recorder);
    test.loop.RunFrame(0.02f);

    EXPECT_EQ(phases, (Phases{"<StartComponents",
                              "first",
                              ">StartComponents",
                              "<Physics",
                              "physics-components",
                              "physics-tweens",
                              ">Physics",
                              "<Input",
                              ">Input",
                              "<FrameTick",
                              "frame",
                              ">FrameTick",
                              "<FrameSystems",
                              "frame-tweens",
                              ">FrameSystems",
                              "<LateFrameTick",
                              "late",
                              ">LateFrameTick",
                              "<Render",
                              "render-tweens",
                              ">Render",
                              "<End",
                              "end-tweens",
                              "destroy",
                              ">End"}));

    // A frame without physics ticks still reports the phase; without an observer nothing is told.
    phases.clear();
    // The first frame's 0.02 s was spent on its tick, so only 0.001 s is waiting, too little for
    // another.
    test.loop.RunFrame(0.001f);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "<Physics"), 1);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "physics-tweens"), 0);
    test.loop.SetPhaseObserver(nullptr);
    phases.clear();
    test.loop.RunFrame(0.02f);
    // 0.001 s left over plus 0.02 s gives one physics tick. The probe is gone, so only the
    // system's entries remain.
    EXPECT_EQ(phases, (Phases{"physics-tweens", "frame-tweens", "render-tweens", "end-tweens"}));
}

// Counts physics ticks against frames of a different length, then with the clock stopped, then
// after a stall. The counter is never reset, so each limit builds on the 50 ticks of the first
// part.
TEST(FrameLoopTest, PhysicsTicksFollowScaledTime) {
    struct TickCounter : Engine::Component {
        int ticks = 0;
        float stepSeen = 0;
        void OnPhysicsTick() override {
            ++ticks;
            // Inside a physics tick the delta time is the fixed step of 0.02 s, not the 1/60 s of
            // the frame around it.
            stepSeen = GetScene().GetTime().DeltaTime();
        }
    };
    TestSupport::TestScene test;
    auto& counter = test.scene.CreateObject("c").AddComponent<TickCounter>();
    test.RunFrames(60);  // one second at 60 fps
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50.
    EXPECT_EQ(counter.ticks, 50);
    EXPECT_FLOAT_EQ(counter.stepSeen, 0.02f);
    EXPECT_NEAR(test.scene.GetTime().TimeSinceStart(), 1.0, 1e-4);

    test.scene.GetTime().SetTimeScale(0);
    test.RunFrames(60);
    EXPECT_EQ(counter.ticks, 50) << "a stopped clock runs no physics";
    // Unscaled time keeps running through the stopped second and reaches 2 s, while scaled time
    // stays at 1 s.
    EXPECT_NEAR(test.scene.GetTime().UnscaledTime(), 2.0, 1e-4);
    EXPECT_NEAR(test.scene.GetTime().TimeSinceStart(), 1.0, 1e-4);

    // A long stall is clipped instead of replayed.
    test.scene.GetTime().SetTimeScale(1);
    test.loop.RunFrame(5.0f);
    // Replaying 5 s in full would take 250 ticks; at most 17, or 0.34 s of physics, are accepted.
    EXPECT_LE(counter.ticks, 50 + 17);
}

TEST(FrameLoopTest, SmoothedFrameTimeFollowsTheScaledFrameTime) {
    TestSupport::TestScene test;
    const Engine::Time& time = test.scene.GetTime();
    test.loop.RunFrame(0.05f);
    EXPECT_FLOAT_EQ(time.SmoothDeltaTime(), 0.05f) << "the first frame starts the average";
    // Each frame closes a fifth of the gap, leaving 0.8 of it, so after 200 frames nothing
    // measurable is left of the 0.05 start.
    test.RunFrames(200);  // at 1/60 s
    EXPECT_NEAR(time.SmoothDeltaTime(), 1.0f / 60, 1e-6f);
    // One uneven frame moves it by a fifth of the difference, and it settles back.
    test.loop.RunFrame(0.1f);
    // With numbers: 0.01667 + (0.1 - 0.01667) * 0.2 = 0.03333.
    EXPECT_NEAR(time.SmoothDeltaTime(), 1.0f / 60 + (0.1f - 1.0f / 60) * 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    test.RunFrames(60);
    EXPECT_NEAR(time.SmoothDeltaTime(), 1.0f / 60, 1e-5f);
    // It is scaled time: a stopped clock brings it down to zero.
    test.scene.GetTime().SetTimeScale(0);
    test.RunFrames(100);
    EXPECT_NEAR(time.SmoothDeltaTime(), 0.0f, 1e-6f);
}

TEST(FrameLoopTest, InputIsLatchedOncePerFrame) {
    TestSupport::TestScene test;
    Engine::Input& input = test.scene.GetInput();
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing and get the input as
        // their argument.
        void (*feed)(Engine::Input&);
        bool down, held, up;
    };
    const Case cases[] = {
        {"press",
         [](Engine::Input& i) {
             i.FeedPress({1, 2});
         },
         true, true, false},
        {"still held", [](Engine::Input&) {}, false, true, false},
        {"release",
         [](Engine::Input& i) {
             i.FeedRelease({1, 2});
         },
         false, false, true},
        {"idle", [](Engine::Input&) {}, false, false, false},
        {"tap between frames",
         [](Engine::Input& i) {
             i.FeedPress({5, 5});
             i.FeedRelease({5, 5});
         },
         true, true, true},
        {"after the tap", [](Engine::Input&) {}, false, false, false},
    };
    // All rows feed the same input, so each one starts from the state the row before left behind;
    // they can't be reordered.
    for (const Case& c : cases) {
        c.feed(input);
        test.RunFrame();
        EXPECT_EQ(input.GetPointerDown(), c.down) << c.what;
        EXPECT_EQ(input.GetPointer(), c.held) << c.what;
        EXPECT_EQ(input.GetPointerUp(), c.up) << c.what;
    }
    // The position stays where the pointer was last seen, even after the release.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(5, 5));
}

TEST(FrameLoopTest, SameSeedSameDraws) {
    // a and b share a seed and must agree on each draw; c has another seed and must differ at
    // least once.
    Engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 10);
        EXPECT_EQ(x, b.Range(0, 10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
        // |= does not short-circuit, so c draws on every pass, even after a difference was found.
        differs |= x != c.Range(0, 10);
        const float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        // The float range may return its maximum, while the whole-number range above stops short
        // of it.
        EXPECT_LE(f, 1.0f);
        // The result is unused; the draw keeps c in step with a and b, so each comparison is
        // between draws of the same position.
        c.Range(-1.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range yields its minimum";
}

}  // namespace
