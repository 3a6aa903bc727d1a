// Serializable components in a scene: loading at creation, the held-back notifications, saving and
// flushing, and stored texts that do not read.
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/SerializationEventsCaller.h"
#include "framework/serialization/Serializer.h"
#include "framework/serialization/demo/DemoComponent.h"
#include "support/TestScene.h"

namespace {

using namespace OsprelGames::Serialization;
using OsprelGames::Serialization::Demo::DemoComponent;

// Moves the state of demo components between their fields and one stored text per key, in both
// directions. During creation the events caller on the same object has the component load its
// text, and load and save events are held back until the first frame; later loads and saves
// announce themselves immediately. Because loading is part of Instantiate, a test has to put its
// text into the prefs before it builds the scene. The first fixture works on a scene's own prefs,
// the second on a file that is closed and opened again to stand for a new run.
constexpr const char* DemoKey = "DemoState";
// The saved form of the values set by SetDemoValues, with the text field at its default. Change
// the two together. The names in front of each ! are looked up when loading, so they must match
// the component's letter for letter.
constexpr const char* DemoText =
    "_floatFiled!1.5000000;_intFiled!-3;_stringFiled!Default Value;"
    "_vectorsArrayFiled!(1.0000000, 2.0000000, 3.0000000)#(0.0000000, -0.5000000, 10.0000000);"
    "_colorsListFiled!RGBA(1.0000000, 0.0000000, 0.0000000, 1.0000000);";

// Leaves the text field alone, so that it is saved with its default.
void SetDemoValues(DemoComponent& demo) {
    demo.SetFloatFiled(1.5f);
    demo.SetIntFiled(-3);
    demo.SetVectorsArrayFiled({{1, 2, 3}, {0, -0.5f, 10}});
    demo.SetColorsListFiled({Engine::Color::Red()});
}

// Notes the serialization events of one component, with the frame they came in, and what the
// component's fields held when this probe's own first frame ran.
class EventProbe : public Engine::Component {
public:
    // Has to be set in the build callback, since OnCreate already goes through it.
    Engine::Ref<DemoComponent> target;
    std::vector<std::string> events;
    int intFiledAtFirstFrame = 0;

protected:
    void OnCreate() override {
        // Subscribed during creation and not in the first frame, because the held-back events
        // arrive in that frame.
        target->LoadEvent.Subscribe(*this, [this] { Note("load"); });
        target->SaveEvent.Subscribe(*this, [this] { Note("save"); });
    }
    // Shows whether the loaded values are already there for other components' first frames.
    void OnFirstFrame() override { intFiledAtFirstFrame = target->IntFiled(); }

private:
    // Gives entries such as "load@0", so one comparison checks the kind, the order and the frame
    // of the events.
    void Note(const char* what) { events.push_back(std::string(what) + "@" + std::to_string(FrameCount())); }
    int FrameCount() const { return GetScene().GetTime().FrameCount(); }
};

// Saves its target during creation, before any first frame.
class SaveOnCreate : public Engine::Component {
public:
    Engine::Ref<DemoComponent> target;

protected:
    // Writes to the store without flushing it, at a time when events are still held back.
    void OnCreate() override { target->Save(false); }
};

class SerializableComponentTest : public ::testing::Test {
protected:
    // Points into the fixture's scene, which lives until the test ends.
    struct Built {
        DemoComponent* demo = nullptr;
        EventProbe* probe = nullptr;
    };

    // One object with the events caller and a demo, and a probe on a second object, in one batch. The
    // probe subscribes during creation, after the caller has loaded: the held-back event still reaches it.
    Built Build(const SerializationSettings& settings, bool saveOnCreate = false) {
        Built built;
        test.scene.Instantiate(
            [&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                auto& root = scene.CreateObject("Root", parent);
                auto& probeObject = scene.CreateObject("Probe", &root);
                auto& demoObject = scene.CreateObject("Demo", &root);
                demoObject.AddComponent<SerializationEventsCaller>();
                built.demo = &demoObject.AddComponent<DemoComponent>();
                // Set before the callback returns, because the load during creation needs the key.
                built.demo->SetSerializationSettings(settings);
                built.probe = &probeObject.AddComponent<EventProbe>();
                built.probe->target = *built.demo;
                // Adds a component whose creation saves the demo, for the test of the order
                // between the held-back load and save events.
                if (saveOnCreate)
                    scene.CreateObject("Saver", &root).AddComponent<SaveOnCreate>().target = *built.demo;
                return root;
            });
        return built;
    }
    Engine::PrefsStore& Prefs() { return test.scene.GetPrefs(); }

    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
};

TEST_F(SerializableComponentTest, StoredStateIsLoadedAtCreationAndAnnouncedOnceInTheFirstFrame) {
    // Must come before Build, which already loads.
    Prefs().SetString(DemoKey, DemoText);
    const Built built = Build({DemoKey});

    EXPECT_TRUE(built.demo->IsLoaded());
    EXPECT_EQ(built.demo->IntFiled(), -3);
    EXPECT_EQ(built.demo->VectorsArrayFiled(), (std::vector<glm::vec3>{{1, 2, 3}, {0, -0.5f, 10}}));
    // The values are in place when Instantiate returns, but no event has been raised yet.
    EXPECT_TRUE(built.probe->events.empty());

    // Three frames instead of one, to show that the held-back event is not repeated.
    test.RunFrames(3);
    EXPECT_EQ(built.probe->events, (std::vector<std::string>{"load@0"}));
    EXPECT_EQ(built.probe->intFiledAtFirstFrame, -3);

    EXPECT_TRUE(built.demo->Load());
    // Three frames have run, so the count is 3. This load is announced inside the Load call
    // itself, without waiting for another frame.
    EXPECT_EQ(built.probe->events, (std::vector<std::string>{"load@0", "load@3"}));
}

TEST_F(SerializableComponentTest, SaveDuringCreationIsAnnouncedAfterTheLoad) {
    const Built built = Build({DemoKey}, true);
    EXPECT_TRUE(built.demo->IsSaved());
    EXPECT_TRUE(built.probe->events.empty());

    test.RunFrame();
    // Both were held back to frame 0 and come out with the load first.
    EXPECT_EQ(built.probe->events, (std::vector<std::string>{"load@0", "save@0"}));
    built.demo->Save(false);
    // Once the first frame is over, a save is announced within the call.
    EXPECT_EQ(built.probe->events.back(), "save@1");
}

TEST_F(SerializableComponentTest, FirstRunKeepsDefaultsAndStillCountsAsLoaded) {
    const Built built = Build({DemoKey});
    // No stored text is not a failure: the component counts as loaded, keeps its defaults and
    // announces the load.
    EXPECT_TRUE(built.demo->IsLoaded());
    EXPECT_EQ(built.demo->StringFiled(), "Default Value");
    EXPECT_TRUE(built.demo->VectorsArrayFiled().empty());
    test.RunFrame();
    EXPECT_EQ(built.probe->events, (std::vector<std::string>{"load@0"}));
    // Loading does not write the defaults back, so the key appears only with the first save.
    EXPECT_FALSE(Prefs().HasKey(DemoKey));
}

TEST_F(SerializableComponentTest, WithoutLoadOnAwakeNothingLoadsUntilAsked) {
    Prefs().SetString(DemoKey, DemoText);
    // The second setting turns off loading at creation.
    const Built built = Build({DemoKey, false});
    test.RunFrame();
    EXPECT_FALSE(built.demo->IsLoaded());
    EXPECT_EQ(built.demo->IntFiled(), 0);
    EXPECT_TRUE(built.probe->events.empty());

    built.demo->LoadDemo();
    EXPECT_EQ(built.demo->IntFiled(), -3);
    // Raised in frame 1 by the explicit load, with no earlier event from the creation or the first
    // frame.
    EXPECT_EQ(built.probe->events, (std::vector<std::string>{"load@1"}));
}

TEST_F(SerializableComponentTest, SavesTheDemoTextAndOnlyItsMarkedFields) {
    const Built built = Build({DemoKey});
    SetDemoValues(*built.demo);
    // Belongs to no saved entry, so the comparison with DemoText fails if it ever gets into the
    // text.
    built.demo->SetNotSerializableField("changed");
    built.demo->SaveDemo();
    EXPECT_EQ(Prefs().GetString(DemoKey), DemoText);

    // The marker table names exactly the saved fields, in the stored order.
    std::vector<std::string> marked;
    // Goes through the tuple of markers in its declared order and collects their names.
    std::apply([&](const auto&... field) { (marked.emplace_back(field.name), ...); },
               DemoComponent::PrefsValues());
    std::vector<std::string> saved;
    for (const auto& [name, value] : built.demo->GetSerializableStates()) saved.emplace_back(name);
    // Compares names and order together: a field that is saved but not marked, marked but not
    // saved, or listed elsewhere fails here.
    EXPECT_EQ(marked, saved);
}

TEST_F(SerializableComponentTest, UnknownNamesAreIgnoredAndAbsentOnesKeepTheirField) {
    // Four things in one text: a known name, an unknown one, an empty entry between two
    // semicolons, which is skipped, and a name with an empty value.
    Prefs().SetString(DemoKey, "_intFiled!5;_unknown!x;;_stringFiled!;");
    const Built built = Build({DemoKey});
    EXPECT_TRUE(built.demo->IsLoaded());
    EXPECT_EQ(built.demo->IntFiled(), 5);
    // An empty value is still a value and replaces the default text, while the absent float keeps
    // its field as it was.
    EXPECT_EQ(built.demo->StringFiled(), "");
    EXPECT_EQ(built.demo->FloatFiled(), 0.0f);
}

TEST_F(SerializableComponentTest, MalformedStoredTextChangesNothingAndIsLoggedWithItsKey) {
    // An entry without !, a name given twice, and a value containing a semicolon, whose rest "y"
    // becomes an entry without !.
    const char* texts[] = {
        "_intFiled!5;garbage;",
        "_intFiled!5;_intFiled!6;",
        "_intFiled!5;_stringFiled!x;y;",
    };
    for (const char* text : texts) {
        // A new scene for each text, so that nothing loaded or stored for one reaches the next.
        TestSupport::TestScene scene;
        scene.scene.GetPrefs().SetString(DemoKey, text);
        scene.scene.GetPrefs().SetString("Other", "kept");
        log.sink.Clear();
        DemoComponent* demo = nullptr;
        EventProbe* probe = nullptr;
        scene.scene.Instantiate([&](Engine::Scene& s, Engine::SceneObject* parent) -> Engine::SceneObject& {
            auto& object = s.CreateObject("Demo", parent);
            object.AddComponent<SerializationEventsCaller>();
            demo = &object.AddComponent<DemoComponent>();
            demo->SetSerializationSettings({DemoKey});
            probe = &object.AddComponent<EventProbe>();
            probe->target = *demo;
            return object;
        });
        scene.RunFrame();
        EXPECT_FALSE(demo->IsLoaded()) << text;
        // The 5 comes first and is well formed, yet it is not applied: the whole text has to split
        // correctly before the first field is set.
        EXPECT_EQ(demo->IntFiled(), 0) << text;
        EXPECT_TRUE(probe->events.empty()) << text;
        EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "'DemoState'"), 1) << text;
        // The unreadable text stays in the store as it was, and so does the other key.
        EXPECT_EQ(scene.scene.GetPrefs().GetString(DemoKey), text);
        EXPECT_EQ(scene.scene.GetPrefs().GetString("Other"), "kept");
    }
}

TEST_F(SerializableComponentTest, FailedLoadEndsTheCreationWalkOfItsObject) {
    Prefs().SetString("Broken", "no separator");
    Prefs().SetString(DemoKey, DemoText);
    DemoComponent* broken = nullptr;
    DemoComponent* after = nullptr;
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& object = scene.CreateObject("Demo", parent);
        object.AddComponent<SerializationEventsCaller>();
        // Must be added before the second demo component, as the test is about what a failure does
        // to the ones that follow it.
        broken = &object.AddComponent<DemoComponent>();
        broken->SetSerializationSettings({"Broken"});
        after = &object.AddComponent<DemoComponent>();
        after->SetSerializationSettings({DemoKey});
        return object;
    });
    EXPECT_FALSE(broken->IsLoaded());
    // Its own text is good, but the failed load ahead of it ended the walk, so it was never asked
    // to load.
    EXPECT_FALSE(after->IsLoaded());
    EXPECT_EQ(after->IntFiled(), 0);
}

TEST_F(SerializableComponentTest, ValueThatDoesNotParseEndsTheLoadAfterTheFieldsBeforeIt) {
    Prefs().SetString(DemoKey, "_floatFiled!2.5;_intFiled!abc;_stringFiled!x;");
    const Built built = Build({DemoKey});
    EXPECT_FALSE(built.demo->IsLoaded());
    // Unlike text that does not split, a bad value is noticed while the fields are being set. The
    // float before it is already changed, the text after it is not reached, and the component is
    // left half loaded.
    EXPECT_EQ(built.demo->FloatFiled(), 2.5f);
    EXPECT_EQ(built.demo->StringFiled(), "Default Value");
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "'DemoState'"), 1);

    // A float that does not parse is 0 with its own error, and the load goes on.
    Prefs().SetString(DemoKey, "_floatFiled!abc;_intFiled!7;");
    EXPECT_TRUE(built.demo->Load());
    // The 2.5 from the earlier attempt is overwritten by 0, not kept.
    EXPECT_EQ(built.demo->FloatFiled(), 0.0f);
    EXPECT_EQ(built.demo->IntFiled(), 7);
    EXPECT_TRUE(log.sink.Contains("Can't parse float from value: 'abc'"));
}

TEST_F(SerializableComponentTest, ComponentsOnTheDefaultKeyOverwriteEachOther) {
    // With empty settings both components use the same default key, "Undefined".
    const Built first = Build({});
    const Built second = Build({});
    first.demo->SetIntFiled(1);
    first.demo->Save(false);
    second.demo->SetIntFiled(2);
    second.demo->Save(false);
    EXPECT_TRUE(first.demo->Load());
    // The second save replaced the first one's text, so the first component reads back the other's
    // value.
    EXPECT_EQ(first.demo->IntFiled(), 2);
    EXPECT_EQ(Prefs().Keys(), (std::vector<std::string>{"Undefined"}));
}

// A store in a file, reopened as a fresh run of the game would.
class SerializableComponentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so the two tests of this fixture do not share a
        // store.
        _dir = std::filesystem::temp_directory_path() /
               ("kunai-serial-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left, which would otherwise be loaded as
        // saved state.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Opens the same file anew on each call. Another open store's unflushed writes do not show up
    // in it.
    [[nodiscard]] std::unique_ptr<Engine::PrefsStore> Open() const {
        return Engine::PrefsStore::OpenFile((_dir / "prefs.sqlite3").string());
    }
    // A new scene over `prefs` with one demo component.
    static DemoComponent& BuildIn(TestSupport::TestScene& test, Engine::PrefsStore& prefs) {
        // The scene is given only a pointer, so the store must outlive it. The tests declare the
        // store before the scene, which destroys them in the right order.
        test.scene.SetPrefs(&prefs);
        DemoComponent* demo = nullptr;
        test.scene.Instantiate(
            [&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
                auto& object = scene.CreateObject("Demo", parent);
                object.AddComponent<SerializationEventsCaller>();
                demo = &object.AddComponent<DemoComponent>();
                demo->SetSerializationSettings({DemoKey});
                return object;
            });
        return *demo;
    }

    TestSupport::CapturedLog _log;
    std::filesystem::path _dir;
};

TEST_F(SerializableComponentFileTest, SavedStateReadsBackInAFreshRun) {
    {
        // The block ends the first run: its scene and then its store are gone before the file is
        // opened again.
        auto prefs = Open();
        TestSupport::TestScene run;
        DemoComponent& demo = BuildIn(run, *prefs);
        SetDemoValues(demo);
        // Stored as "_stringFiled!x!y;", which reads back as "x", because the value is cut at its
        // own !.
        demo.SetStringFiled("x!y");
        // This call has to flush. Ending the run does not do it, as the next test shows.
        demo.SaveDemo();
    }
    auto prefs = Open();
    TestSupport::TestScene run;
    DemoComponent& demo = BuildIn(run, *prefs);
    EXPECT_TRUE(demo.IsLoaded());
    EXPECT_EQ(demo.FloatFiled(), 1.5f);
    EXPECT_EQ(demo.IntFiled(), -3);
    EXPECT_EQ(demo.StringFiled(), "x");
    EXPECT_EQ(demo.VectorsArrayFiled(), (std::vector<glm::vec3>{{1, 2, 3}, {0, -0.5f, 10}}));
    EXPECT_EQ(demo.ColorsListFiled(), (std::vector<Engine::Color>{Engine::Color::Red()}));
}

TEST_F(SerializableComponentFileTest, SaveWithoutUpdateStorageDoesNotFlush) {
    {
        auto prefs = Open();
        TestSupport::TestScene run;
        DemoComponent& demo = BuildIn(run, *prefs);
        demo.SetIntFiled(4);
        demo.Save(false);
        EXPECT_TRUE(prefs->IsDirty());
        // A second store opened on the file while the first is still in use sees only what was
        // flushed, which is nothing so far.
        EXPECT_FALSE(Open()->HasKey(DemoKey));

        // Flushes the 4, the value the next run must find.
        demo.Save(true);
        EXPECT_FALSE(prefs->IsDirty());
        demo.SetIntFiled(5);
        // The 5 gets only as far as this run's store and is never flushed.
        demo.Save(false);
    }
    // What was only written, not flushed, is gone with the run.
    auto prefs = Open();
    TestSupport::TestScene run;
    EXPECT_EQ(BuildIn(run, *prefs).IntFiled(), 4);
}

}  // namespace
