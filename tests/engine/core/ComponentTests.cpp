// Component lifecycle order, deferred destruction and Ref emptiness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestScene.h"

using Engine::Component;
using Engine::Ref;
using Engine::SceneObject;

namespace {

// Records every hook it receives, tagged with its name and the frame counter.
struct Journal {
    std::vector<std::string> entries;
    void Add(const std::string& who, const std::string& what) { entries.push_back(who + ":" + what); }
    // Gives the position of the first match, so an entry recorded over several frames is placed by
    // its earliest one; -1 when it is absent.
    [[nodiscard]] int IndexOf(const std::string& entry) const {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == entry) return static_cast<int>(i);
        }
        return -1;
    }
    [[nodiscard]] int Count(const std::string& entry) const {
        int count = 0;
        for (const auto& e : entries) count += e == entry ? 1 : 0;
        return count;
    }
};

class Probe : public Component {
public:
    // Not owned. While it is null, hooks run without leaving an entry.
    Journal* journal = nullptr;
    std::string label = "probe";
    int order = 0;
    // Reads a field instead of a constant, so one class can stand at different places in the
    // order.
    int ExecutionOrder() const override { return order; }

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnPhysicsTick() override { Note("physics"); }
    void OnFrameTick() override { Note("frame"); }
    void OnLateFrameTick() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    // Hooks that run inside AddComponent (outside a batch) come before the journal is set.
    void Note(const char* what) {
        if (journal) journal->Add(label, what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The fields are set after AddComponent returns. On an active object outside a batch, create
    // and enable have run by then and leave no entry; inside a batch, or on an inactive object,
    // they come later and are recorded.
    Probe& AddProbe(SceneObject& object, const std::string& label, int order = 0) {
        auto& probe = object.AddComponent<Probe>();
        probe.journal = &journal;
        probe.label = label;
        probe.order = order;
        return probe;
    }
    // Members are destroyed in reverse order of declaration, so this must stay above the scene.
    Journal journal;  // outlives the scene, whose teardown still reports
    TestSupport::TestScene test;
};

TEST_F(LifecycleTest, HooksRunInEngineOrder) {
    // Built in a batch so the fields are set before OnCreate.
    test.scene.Instantiate([&](Engine::Scene& scene, SceneObject* parent) -> SceneObject& {
        auto& object = scene.CreateObject("a", parent);
        AddProbe(object, "a");
        return object;
    });
    // Create and enable have both run by the time Instantiate returns; the first-frame hook waits
    // for a frame.
    ASSERT_EQ(journal.entries, (std::vector<std::string>{"a:create", "a:enable"}));

    // 1/60 s frames: the first frame has no physics tick yet (0.0167 < 0.02), the second has one.
    test.RunFrame();
    // Compares the whole list, so an unexpected physics entry in this frame would fail too.
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"a:create", "a:enable", "a:first", "a:frame", "a:late"}));
    // Two frames add up to 0.0333 s, which covers one 0.02 s step but not two.
    test.RunFrame();
    EXPECT_LT(journal.IndexOf("a:first"), journal.IndexOf("a:physics"));
    EXPECT_EQ(journal.entries.back(), "a:late");
    // The second frame ends with physics, frame, late, so physics is third from the end.
    EXPECT_EQ(journal.entries[journal.entries.size() - 3], "a:physics");
}

TEST_F(LifecycleTest, ExecutionOrderAppliesToCreationAndTicks) {
    test.scene.Instantiate([&](Engine::Scene& scene, SceneObject* parent) -> SceneObject& {
        auto& object = scene.CreateObject("o", parent);
        // Added in the reverse of the expected order, so running components simply as they were
        // added would fail the test.
        AddProbe(object, "late", 10);
        AddProbe(object, "early", -9000);
        return object;
    });
    EXPECT_LT(journal.IndexOf("early:create"), journal.IndexOf("late:create"));
    test.RunFrame();
    EXPECT_LT(journal.IndexOf("early:frame"), journal.IndexOf("late:frame"));
}

// Destroys a parent and its child and looks at both sides of the deferral: right after the request
// everything is alive but hidden from finds, and one frame later the refs are empty and the
// teardown entries are in the journal.
TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    auto& object = test.scene.CreateObject("doomed");
    auto& child = test.scene.CreateObject("child", &object);
    AddProbe(object, "parent");
    AddProbe(child, "child");
    test.RunFrame();

    Ref<SceneObject> objectRef(object);
    // Points at the component and not its object, to show that destroying the parent also empties
    // refs to components further down.
    Ref<Probe> childProbe(child.GetComponent<Probe>());
    test.scene.Destroy(object);
    EXPECT_TRUE(objectRef.IsValid()) << "still there until the end of the frame";
    EXPECT_TRUE(object.IsDestroyRequested());
    EXPECT_EQ(test.scene.FindObject("doomed"), nullptr) << "finds skip objects waiting for destruction";

    // Drops the entries of the earlier frame, so the counts and positions below belong to the
    // frame that destroys the objects.
    journal.entries.clear();
    test.RunFrame();
    EXPECT_FALSE(objectRef.IsValid());
    EXPECT_FALSE(childProbe.IsValid());
    EXPECT_EQ(childProbe.Get(), nullptr);
    // The frame still ticked them; then disable for all, destroy children first.
    EXPECT_EQ(journal.Count("parent:frame"), 1);
    // Together these comparisons fix the chain: the parent's last tick, then its disable; the
    // child's disable, then its destroy, then the parent's destroy.
    EXPECT_LT(journal.IndexOf("parent:late"), journal.IndexOf("parent:disable"));
    EXPECT_LT(journal.IndexOf("child:disable"), journal.IndexOf("child:destroy"));
    EXPECT_LT(journal.IndexOf("child:destroy"), journal.IndexOf("parent:destroy"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto& object = test.scene.CreateObject("later");
    Ref<SceneObject> ref(object);
    test.scene.Destroy(object, 0.5f);
    // 0.45 s is short of the 0.5 s delay; the further 0.1 s brings the total to 0.55 s, past it.
    test.RunSeconds(0.45f);
    EXPECT_TRUE(ref.IsValid());
    test.RunSeconds(0.1f);
    EXPECT_FALSE(ref.IsValid());
}

TEST_F(LifecycleTest, ActivationRunsCreateOnceAndEnableEachTime) {
    auto& object = test.scene.CreateObject("toggled");
    // Must come before AddProbe. On an active object create and enable would run at once, before
    // the journal is set, and would be missing from the list below.
    object.SetActive(false);
    AddProbe(object, "p");
    EXPECT_TRUE(journal.entries.empty()) << "inactive objects' components wait to be created";

    object.SetActive(true);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"p:create", "p:enable", "p:disable", "p:enable"}));

    test.RunFrame();
    // The object was enabled twice before this frame, yet the first-frame hook runs once.
    EXPECT_EQ(journal.Count("p:first"), 1);
}

TEST_F(LifecycleTest, ParentDeactivationReachesDescendants) {
    auto& parent = test.scene.CreateObject("parent");
    auto& child = test.scene.CreateObject("child", &parent);
    auto& probe = AddProbe(child, "c");
    test.RunFrame();

    // Switches off only the parent. The child keeps its own flag, so it is inactive through the
    // hierarchy alone and comes back with the parent, without a call on the child.
    parent.SetActive(false);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    journal.entries.clear();
    test.RunFrame();
    EXPECT_EQ(journal.Count("c:frame"), 0);

    parent.SetActive(true);
    test.RunFrame();
    EXPECT_EQ(journal.Count("c:frame"), 1);
}

TEST_F(LifecycleTest, DisabledComponentSkipsTicksButKeepsItsFirstFrameForLater) {
    auto& object = test.scene.CreateObject("o");
    auto& probe = AddProbe(object, "p");
    // Disabled before any frame has run, so the first-frame hook is still owed. It is not used up
    // by the three skipped frames and runs together with the first tick after enabling.
    probe.SetEnabled(false);
    test.RunFrames(3);
    EXPECT_EQ(journal.Count("p:first"), 0);
    EXPECT_EQ(journal.Count("p:frame"), 0);
    probe.SetEnabled(true);
    test.RunFrame();
    EXPECT_EQ(journal.Count("p:first"), 1);
    EXPECT_EQ(journal.Count("p:frame"), 1);
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsNextFrame) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        bool spawned = false;
        void OnFrameTick() override {
            // Without the flag each frame would add another probe and the counts of 1 below would
            // not hold.
            if (spawned) return;
            spawned = true;
            // Adds to the object whose components are being ticked at this moment, which is the
            // case under test.
            auto& probe = GetSceneObject().AddComponent<Probe>();
            probe.journal = journal;
            probe.label = "late";
        }
    };
    auto& object = test.scene.CreateObject("o");
    auto& spawner = object.AddComponent<Spawner>();
    spawner.journal = &journal;
    // The probe is added in the middle of this frame and must stay silent for the rest of it. The
    // next frame gives it its first-frame hook and then its tick.
    test.RunFrame();
    EXPECT_EQ(journal.Count("late:frame"), 0);
    EXPECT_EQ(journal.Count("late:late"), 0) << "no late tick before its first frame";
    test.RunFrame();
    EXPECT_EQ(journal.Count("late:first"), 1);
    EXPECT_EQ(journal.Count("late:frame"), 1);
}

TEST_F(LifecycleTest, LoadContentKeepsPersistentRoots) {
    auto& kept = test.scene.CreateObject("kept");
    test.scene.CreateObject("dropped");
    // Has to be marked before LoadContent, which decides which roots survive. The object made in
    // the callback belongs to the new content and stays.
    test.scene.DontDestroyOnLoad(kept);
    Ref<SceneObject> keptRef(kept);
    test.scene.LoadContent([](Engine::Scene& scene) { scene.CreateObject("fresh"); });
    test.RunFrame();
    EXPECT_TRUE(keptRef.IsValid());
    EXPECT_EQ(test.scene.FindObject("dropped"), nullptr);
    EXPECT_NE(test.scene.FindObject("fresh"), nullptr);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveComponents) {
    struct Listener : Component {
        // The hooks use this without a null check, so it must be set before a notification is
        // sent.
        std::vector<std::string>* log = nullptr;
        void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
        void OnApplicationFocus(bool focused) override { log->push_back(focused ? "focus" : "blur"); }
        void OnApplicationQuit() override { log->push_back("quit"); }
    };
    // Two lists, so a call that wrongly reaches the hidden listener shows up by itself.
    std::vector<std::string> log, inactiveLog;
    auto& active = test.scene.CreateObject("active").AddComponent<Listener>();
    active.log = &log;
    auto& hidden = test.scene.CreateObject("hidden");
    hidden.AddComponent<Listener>().log = &inactiveLog;
    // Deactivated after its component was added, so the listener exists and is skipped only
    // because its object is inactive.
    hidden.SetActive(false);

    test.scene.NotifyApplicationPause(true);
    test.scene.NotifyApplicationFocus(false);
    test.scene.NotifyApplicationQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "blur", "quit"}));
    EXPECT_TRUE(inactiveLog.empty());
}

}  // namespace
