// The serialization center (load or save everything, one copy across scene loads) and WaitForLoading.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/routine/RoutineSystem.h"
#include "framework/serialization/SerializationCenter.h"
#include "framework/serialization/SerializationEventsCaller.h"
#include "framework/serialization/WaitForLoading.h"
#include "framework/serialization/demo/DemoComponent.h"
#include "support/TestScene.h"

namespace {

using namespace OsprelGames::Serialization;
using OsprelGames::Serialization::Demo::DemoComponent;

// Owns the routines of a test.
class RoutineOwner : public Engine::Component {};

// The list is taken by value because a coroutine copies its parameters into its own frame, while
// the callers pass a temporary that is gone before the routine resumes. The two pointers must stay
// valid until the wait ends.
Engine::Routine WaitThenMark(std::vector<ISerializableComponent*> components, int* releasedAtFrame,
                             Engine::Scene* scene) {
    // If constructing the wait throws, the routine ends here and the marker keeps its starting -1,
    // which the tests read as "not released".
    co_await WaitForLoading(components);
    *releasedAtFrame = scene->GetTime().FrameCount();
}

class SerializationCenterTest : public ::testing::Test {
protected:
    // A center and two demos on their own keys, one of them on an inactive object; nothing loads on
    // creation.
    void SetUp() override {
        // No frame runs during setup, so a test starts at frame 0, before the center has had its
        // first frame.
        test.scene.Instantiate(
            [&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                auto& root = scene.CreateObject("Root", parent);
                center = &scene.CreateObject("Center", &root).AddComponent<SerializationCenter>();
                auto& first = scene.CreateObject("First", &root);
                first.AddComponent<SerializationEventsCaller>();
                demoA = &first.AddComponent<DemoComponent>();
                // The key "A" is the prefs entry the tests read and write for this component;
                // demoB uses "B", so the two texts stay apart.
                demoA->SetSerializationSettings({"A", false});
                auto& second = scene.CreateObject("Second", &root);
                second.AddComponent<SerializationEventsCaller>();
                demoB = &second.AddComponent<DemoComponent>();
                demoB->SetSerializationSettings({"B", false});
                // Switched off only after its components are added and set up, so demoB is a fully
                // configured component on an inactive object.
                second.SetActive(false);
                owner = &scene.CreateObject("Owner", &root).AddComponent<RoutineOwner>();
                return root;
            });
        // The frame number goes into the recorded text, so one comparison checks the order of the
        // events as well as when they came.
        center->LoadAllEvent.Subscribe([this] { events.push_back("loadAll@" + Frame()); });
        center->SaveAllEvent.Subscribe([this] { events.push_back("saveAll@" + Frame()); });
    }
    std::string Frame() { return std::to_string(test.scene.GetTime().FrameCount()); }
    Engine::PrefsStore& Prefs() { return test.scene.GetPrefs(); }

    // Declared before the scene, so it is constructed first and destroyed last and can still
    // capture what the scene logs while it is torn down.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    SerializationCenter* center = nullptr;
    DemoComponent* demoA = nullptr;
    DemoComponent* demoB = nullptr;
    RoutineOwner* owner = nullptr;
    std::vector<std::string> events;
};

TEST_F(SerializationCenterTest, SaveAllSavesInactiveComponentsAndFlushesAtTheEnd) {
    // The comparison covers order too: demoA comes before demoB, and the inactive demoB must be in
    // the list.
    EXPECT_EQ(center->GetAllSerializableComponents(), (std::vector<ISerializableComponent*>{demoA, demoB}));
    demoA->SetIntFiled(1);
    demoB->SetIntFiled(2);
    // With false the values reach the store but are not flushed, so the store stays dirty. The
    // plain SaveAll further down flushes and clears that state.
    center->SaveAll(false);
    EXPECT_TRUE(Prefs().IsDirty());
    // A field is stored as name, "!", value, ";". The test searches for this piece instead of
    // comparing the whole text, so other fields may stand beside it.
    EXPECT_NE(Prefs().GetString("A").find("_intFiled!1;"), std::string::npos);
    EXPECT_NE(Prefs().GetString("B").find("_intFiled!2;"), std::string::npos);
    EXPECT_TRUE(demoB->IsSaved());

    center->SaveAll();
    EXPECT_FALSE(Prefs().IsDirty());
    EXPECT_TRUE(center->IsSavedAll());
}

TEST_F(SerializationCenterTest, AllEventsAreHeldUntilTheCentersFirstFrame) {
    center->SaveAll();
    EXPECT_TRUE(center->LoadAll());
    EXPECT_TRUE(center->IsLoadedAll());
    EXPECT_TRUE(demoB->IsLoaded());
    // Both calls have already done their work by now; only the events wait for the first frame.
    EXPECT_TRUE(events.empty());

    test.RunFrame();
    // The held events do not follow the call order: the save was called first, yet the load event
    // comes first. Both carry frame 0, the center's first frame.
    EXPECT_EQ(events, (std::vector<std::string>{"loadAll@0", "saveAll@0"}));
    // After the first frame nothing is held back: the event is there as soon as LoadAll returns,
    // with the frame count now at 1.
    center->LoadAll();
    EXPECT_EQ(events.back(), "loadAll@1");
}

TEST_F(SerializationCenterTest, LoadAllStopsAtAStoredTextThatDoesNotRead) {
    Prefs().SetString("A", "broken");
    // This text is valid, so demoB can stay unloaded only because the load stopped at "A" before
    // reaching it.
    Prefs().SetString("B", "_intFiled!2;");
    test.RunFrame();
    EXPECT_FALSE(center->LoadAll());
    EXPECT_FALSE(center->IsLoadedAll());
    EXPECT_FALSE(demoB->IsLoaded());
    // A frame has already run, so an event would no longer be held. The empty list therefore shows
    // that a failed load raises none.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "'A'"), 1);
}

TEST_F(SerializationCenterTest, OneCenterSurvivesContentLoadsAndLaterCopiesRemoveThemselves) {
    test.scene.LoadContent([](Engine::Scene& scene) {
        scene.Instantiate([](Engine::Scene& s, Engine::SceneObject* parent) -> Engine::SceneObject& {
            auto& level = s.CreateObject("Level", parent);
            s.CreateObject("LaterCenter", &level).AddComponent<SerializationCenter>();
            return level;
        });
    });
    test.RunFrames(2);
    EXPECT_EQ(test.scene.FindObjectsOfType<SerializationCenter>(true),
              (std::vector<SerializationCenter*>{center}));
    EXPECT_EQ(SerializationCenter::Instance(test.scene), center);
    // The later copy takes away its own object, not the parent it was placed under, so the rest of
    // the level stays.
    EXPECT_NE(test.scene.FindObject("Level"), nullptr);
    EXPECT_EQ(test.scene.FindObject("LaterCenter"), nullptr);
}

TEST(SerializationCenterPair, TwoCentersPlacedTogetherKeepOne) {
    TestSupport::TestScene test;
    test.scene.Instantiate([](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& root = scene.CreateObject("Root", parent);
        scene.CreateObject("Center1", &root).AddComponent<SerializationCenter>();
        scene.CreateObject("Center2", &root).AddComponent<SerializationCenter>();
        return root;
    });
    test.RunFrame();
    ASSERT_EQ(test.scene.FindObjectsOfType<SerializationCenter>(true).size(), 1u);
    // Of two centers that arrive together, the one created first is kept.
    EXPECT_NE(test.scene.FindObject("Center1"), nullptr);
}

TEST_F(SerializationCenterTest, WaitForLoadingHoldsUntilEveryListedComponentIsLoaded) {
    int released = -1;
    Engine::StartRoutine(*owner, WaitThenMark({demoA, demoB}, &released, &test.scene));
    // The first two frames, 0 and 1, pass with neither component loaded. Frames 2 and 3 then pass
    // with only demoA loaded, which must not release the wait.
    test.RunFrames(2);
    demoA->Load();
    test.RunFrames(2);
    EXPECT_EQ(released, -1);
    demoB->Load();
    test.RunFrame();
    // Four frames have run when demoB loads, so the next one is frame 4 and the routine goes on
    // there.
    EXPECT_EQ(released, 4);
}

TEST_F(SerializationCenterTest, WaitForLoadingWithoutComponentsWaitsForTheCenter) {
    int released = -1;
    Engine::StartRoutine(*owner, WaitThenMark({}, &released, &test.scene));
    // Loading both components one by one does not count as the center's load. With an empty list
    // the wait watches the center, so it holds until LoadAll is called.
    demoA->Load();
    demoB->Load();
    test.RunFrames(2);
    EXPECT_EQ(released, -1);
    center->LoadAll();
    test.RunFrame();
    EXPECT_EQ(released, 2);
}

TEST(WaitForLoadingWithoutCenter, FailsAtConstructionWhenNothingIsListed) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    RoutineOwner* owner = nullptr;
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& object = scene.CreateObject("Owner", parent);
        owner = &object.AddComponent<RoutineOwner>();
        return object;
    });
    try {
        WaitForLoading wait;
        // Reached only if the constructor did not throw, which turns a missing exception into a
        // test failure.
        ADD_FAILURE() << "no exception";
    } catch (const MissingComponentException& error) {
        EXPECT_STREQ(error.what(), "Serialization Center Was Not Found");
    }

    int released = -1;
    // The same exception thrown inside a routine does not come out of RunFrames. It is logged once
    // as an exception and the routine ends without setting the marker.
    Engine::StartRoutine(*owner, WaitThenMark({}, &released, &test.scene));
    test.RunFrames(2);
    EXPECT_EQ(released, -1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Exception, "Serialization Center Was Not Found"), 1);
}

}  // namespace
