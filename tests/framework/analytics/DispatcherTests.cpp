// The dispatchers' listener lists and lifetimes, and the custom events of the generic dispatcher.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Memory.h"
#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/GenericAnalyticsDispatcher.h"
#include "framework/analytics/LevelAnalyticsDispatcher.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/UserAnalyticsDispatcher.h"
#include "framework/analytics/providers/UserDataProvider.h"
#include "support/TestScene.h"

namespace {

using namespace OsprelGames::Analytics;
using OsprelGames::LevelEventsSource;

// Notes "<probe> <event> <level>" for every call it gets.
class ProbeListener : public Engine::Component,
                      public ILevelAnalyticsListener,
                      public IGenericAnalyticsListener {
public:
    // Points at the fixture's list. Note() follows it without a check, so it must be set before
    // the first event arrives; AddProbe() does that right after adding the component.
    std::vector<std::string>* calls = nullptr;

    void OnLevelStart(int levelIndex, const AnalyticsEventData& data) override { Note(data, levelIndex); }
    void OnLevelFailed(int levelIndex, const AnalyticsEventData& data) override { Note(data, levelIndex); }
    void OnLevelComplete(int levelIndex, const AnalyticsEventData& data) override { Note(data, levelIndex); }
    // Custom events carry no level, so -1 stands in its place and shows which interface was
    // called.
    void OnCustomEvent(const AnalyticsEventData& data) override { Note(data, -1); }

private:
    // The object's name comes first, so one shared list shows both who was called and in what
    // order, for example "Child Level_Start 0".
    void Note(const AnalyticsEventData& data, int level) {
        calls->push_back(GetSceneObject().GetName() + " " + data.name + " " + std::to_string(level));
    }
};

// The log is declared before the scene, so it is already capturing when the scene is built and
// still capturing while the scene is torn down.
class DispatcherTest : public ::testing::Test {
protected:
    // All probes of a test write to the same list, which makes the order of calls across objects
    // comparable. The reference is returned so that a caller can still change the probe, for
    // example disable it.
    ProbeListener& AddProbe(Engine::SceneObject& object) {
        auto& probe = object.AddComponent<ProbeListener>();
        probe.calls = &calls;
        return probe;
    }
    // Makes the test's scene the active one for just as long as the callback runs; the scope ends
    // on return, so nothing raised later relies on it.
    void Raise(const std::function<void()>& raise) {
        Engine::ActiveSceneScope active(test.scene);
        raise();
    }

    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    std::vector<std::string> calls;
};

// Five probes are placed and two may be called. What decides is whether the object is active in
// its hierarchy when the dispatcher gathers its listeners, not whether the probe component is
// enabled or what happens to the object later.
TEST_F(DispatcherTest, OnlyListenersOnActiveObjectsAtCreationAreEverCalled) {
    Engine::SceneObject* inactive = nullptr;
    Engine::SceneObject* root = nullptr;
    LevelEventsSource* source = nullptr;
    // The dispatcher is added before any probe, yet the probes on "Analytics" and "Child" are
    // expected to be found. This holds only if gathering waits until the whole tree is built, so
    // the tree must be finished inside this callback.
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        root = &scene.CreateObject("Analytics", parent);
        source = &root->AddComponent<LevelEventsSource>();
        root->AddComponent<LevelAnalyticsDispatcher>();
        AddProbe(*root);
        auto& child = scene.CreateObject("Child", root);
        AddProbe(child).SetEnabled(false);  // switched off, but on an active object: gathered
        inactive = &scene.CreateObject("Inactive", root);
        AddProbe(*inactive);
        // This object is not switched off itself; it is inactive only through its parent, so its
        // probe checks that the parents' state counts too.
        AddProbe(scene.CreateObject("Grandchild", inactive));
        // Must happen inside the callback, before the listeners are gathered; later it would no
        // longer keep these two probes out.
        inactive->SetActive(false);
        return *root;
    });
    test.RunFrame();
    // Added and activated after the dispatcher gathered its listeners.
    AddProbe(test.scene.CreateObject("Late", root));
    inactive->SetActive(true);
    // Another frame passes before anything is raised, so a dispatcher that gathered its listeners
    // again each frame would be caught by the extra calls.
    test.RunFrame();

    Raise([&] { source->LevelStartEvent.Raise(0); });
    Raise([&] { source->LevelCompletedEvent.Raise(0); });
    // The comparison is exact in order and spelling: for each event the parent's probe comes
    // before the child's, and the start goes out to both before the completion does.
    EXPECT_EQ(calls, (std::vector<std::string>{"Analytics Level_Start 0", "Child Level_Start 0",
                                               "Analytics Level_Compete 0", "Child Level_Compete 0"}));
    // No helper on its object: reported once, and the events still go out.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "_commonAnalyticsParamHelper"), 1);
}

// Destroys only the two dispatcher components. The event sources and the probe stay alive, so the
// events are really raised and a subscription left behind would lead into a destroyed object.
TEST_F(DispatcherTest, ADestroyedDispatcherIsNeverCalled) {
    LevelAnalyticsDispatcher* dispatcher = nullptr;
    LevelEventsSource* source = nullptr;
    UserDataProvider* user = nullptr;
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& root = scene.CreateObject("Analytics", parent);
        source = &root.AddComponent<LevelEventsSource>();
        dispatcher = &root.AddComponent<LevelAnalyticsDispatcher>();
        user = &scene.CreateObject("User", &root).AddComponent<UserDataProvider>();
        root.AddComponent<UserAnalyticsDispatcher>();
        AddProbe(root);
        return root;
    });
    test.RunFrame();
    test.scene.Destroy(*dispatcher);
    test.scene.Destroy(*test.scene.FindObjectOfType<UserAnalyticsDispatcher>());
    // The events are raised a full frame after the destruction, so the test says nothing about
    // events raised within the same frame.
    test.RunFrame();
    Raise([&] {
        source->LevelStartEvent.Raise(1);
        user->UserDataIntUpdatedEvent.Raise("CurrentLevel", 2);
    });
    EXPECT_TRUE(calls.empty());
    // An empty call list alone would also fit a dispatcher that is still subscribed but has no
    // listeners. The count shows that the subscription itself was ended.
    EXPECT_EQ(source->LevelStartEvent.SubscriberCount(), 0);
}

// The custom event functions are static and take no dispatcher, so the one that registered first
// has to be the one they reach. Both objects carry a probe, which makes a call through the wrong
// dispatcher visible in the list.
TEST_F(DispatcherTest, ASecondGenericDispatcherRemovesItselfAndCustomEventsReachTheFirst) {
    // Without a dispatcher the custom events do nothing.
    Raise([] { GenericAnalyticsDispatcher::CustomEvent("Nobody"); });

    // The two objects are siblings, so neither dispatcher has the other's probe below it. Only the
    // first is returned, although both belong to the scene.
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& first = scene.CreateObject("First", parent);
        first.AddComponent<UserDataProvider>();
        first.AddComponent<CommonAnalyticsParamHelper>();
        first.AddComponent<GenericAnalyticsDispatcher>();
        AddProbe(first);
        auto& second = scene.CreateObject("Second", parent);
        second.AddComponent<CommonAnalyticsParamHelper>();
        second.AddComponent<GenericAnalyticsDispatcher>();
        AddProbe(second);
        return first;
    });
    test.RunFrame();
    EXPECT_EQ(test.scene.FindObjectsOfType<GenericAnalyticsDispatcher>().size(), 1u);
    // The second object keeps its probe. That probe's absence from the calls below therefore means
    // it was not called, not that it was gone.
    ASSERT_NE(test.scene.FindObject("Second"), nullptr) << "only the component goes";

    // The test keeps its own handle to the record, so it can look afterwards at what was added to
    // it.
    auto record = std::make_shared<AnalyticsParameters>();
    record->SetString("Where", "Shop");
    Raise([&] {
        GenericAnalyticsDispatcher::CustomEvent("Plain");
        // Unlike the plain call above, this one adds the common parameters, and it does so in the
        // record passed in, not in a copy.
        GenericAnalyticsDispatcher::CustomEventWithDefaultParams("WithCohort", record);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"First Plain -1", "First WithCohort -1"}));
    // The caller's own record gained "Cohort".
    std::vector<std::string> ints;
    record->IterateOverInts(
        [&](const std::string& key, int value) { ints.push_back(key + "=" + std::to_string(value)); });
    // The whole list is compared, so "Cohort" must be the only integer added; the text set by the
    // caller is checked separately below.
    EXPECT_EQ(ints, (std::vector<std::string>{"Cohort=0"}));
    EXPECT_EQ(record->GetString("Where"), "Shop");
}

}  // namespace

namespace {

// Keeps every record it gets, as a listener that sends them later would.
class KeepingListener : public Engine::Component, public ILevelAnalyticsListener {
public:
    // Copies the pointer, not the contents. If the dispatcher filled the same record again, the
    // change would show in the entries kept earlier.
    void OnLevelStart(int, const AnalyticsEventData& data) override { kept.push_back(data.parameters); }
    void OnLevelFailed(int, const AnalyticsEventData& data) override { kept.push_back(data.parameters); }
    void OnLevelComplete(int, const AnalyticsEventData& data) override { kept.push_back(data.parameters); }

    std::vector<std::shared_ptr<AnalyticsParameters>> kept;
};

// Adds fresh and reused blocks, since an allocation served from a reused block would otherwise go
// unnoticed. Only the difference between two readings matters.
long long BlocksTaken() {
    const Engine::Memory::Stats stats = Engine::Memory::GetStats();
    return stats.heapBlocks + stats.reusedBlocks;
}

// Events come all race long: one whose record nobody kept fills that record again rather than
// taking memory, and a record a listener kept is never written over.
TEST(DispatcherRecordTest, ARecordNobodyKeptIsFilledAgainAndAKeptOneStaysAsSent) {
    // Each pass builds its own scene and log, so records made in the first pass cannot be reused
    // in the second.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "a listener keeps the records" : "no listener keeps them");
        TestSupport::CapturedLog log;
        TestSupport::TestScene test;
        LevelEventsSource* source = nullptr;
        KeepingListener* keeping = nullptr;
        test.scene.Instantiate(
            [&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                auto& root = scene.CreateObject("Analytics", parent);
                source = &root.AddComponent<LevelEventsSource>();
                root.AddComponent<CommonAnalyticsParamHelper>();
                root.AddComponent<LevelAnalyticsDispatcher>();
                // Stays null in the pass without a listener; that pass leaves the loop body before
                // the pointer is used.
                if (keep) keeping = &root.AddComponent<KeepingListener>();
                return root;
            });
        test.RunFrame();
        Engine::ActiveSceneScope active(test.scene);
        // The first start and the first completion may build their records. They must be raised
        // before the count is read, or their blocks would be charged to the second pair.
        source->LevelStartEvent.Raise(0);
        source->LevelCompletedEvent.Raise(0);
        const long long taken = BlocksTaken();
        source->LevelStartEvent.Raise(1);
        source->LevelCompletedEvent.Raise(1);
        if (!keep) {
            EXPECT_EQ(BlocksTaken(), taken) << "the second start and completion built their records anew";
            // Checked only without a keeper: with one, new records are needed and its own list
            // grows as well.
            continue;
        }
        std::vector<int> levels;
        for (const auto& record : keeping->kept)
            levels.push_back(record->GetInt(AnalyticsEventParamKeys::CurrentLevelKey));
        // The records hold the level index plus one, so indices 0 and 1 read as 1 and 2. Had the
        // kept records been filled again, the first two entries would read 2 as well.
        EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2}));
    }
}

}  // namespace
