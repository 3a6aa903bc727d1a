// Singleton<T> registration and search, and CoroutineProvider's persistence.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "framework/tools/CoroutineProvider.h"
#include "framework/tools/Singleton.h"
#include "support/TestScene.h"

namespace {

// The text ends with the type's name, so renaming the class below means changing this string as
// well.
constexpr const char* DuplicateWarning =
    "There is more than one manager of this type in this scene : Manager";

class Manager : public Singleton<Manager> {
public:
    int createCalls = 0;
    int* destroyedSpecific = nullptr;

protected:
    void OnCreate() override {
        // The override replaces the base step, so it has to call it; the tests that expect a copy
        // to be registered at creation depend on that.
        Singleton::OnCreate();
        ++createCalls;
    }
    void OnDestroySpecific() override {
        // The counter belongs to the test, because it is read after the component is gone. Tests
        // that don't count destruction leave the pointer null.
        if (destroyedSpecific) ++*destroyedSpecific;
    }
};

Manager& AddManager(Engine::Scene& scene, const char* name) {
    return scene.CreateObject(name).AddComponent<Manager>();
}

class SingletonTest : public ::testing::Test {
protected:
    // Declared before the scene, so it is built first and destroyed last, and captures what the
    // scene logs from its construction to its teardown.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
};

TEST_F(SingletonTest, SearchWithTwoUnregisteredCopiesWarnsWithTheTypeName) {
    Manager* first = nullptr;
    Manager* read = nullptr;
    {
        // Inside a construction batch neither copy has run its creation step yet.
        Engine::ConstructionScope batch(test.scene);
        first = &AddManager(test.scene, "first");
        AddManager(test.scene, "second");
        // Nothing is registered yet, so this read has to search the scene. It finds two copies,
        // warns and settles on the first.
        read = Manager::Instance();
        // Checked while the batch is still open, which shows that the warning comes from the read
        // and not from a creation step.
        EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, DuplicateWarning), 1);
    }
    EXPECT_EQ(read, first);
    // The read registered the first copy; its creation step leaves that alone and later reads are quiet.
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning), 1);
    ASSERT_EQ(log.sink.Lines().size(), 1u);
    EXPECT_EQ(log.sink.Lines()[0].message, DuplicateWarning);
}

TEST_F(SingletonTest, CopyRegisteredAtCreationIsReturnedWithoutAWarning) {
    Manager& first = AddManager(test.scene, "first");
    Manager& second = AddManager(test.scene, "second");
    EXPECT_EQ(first.createCalls, 1);
    EXPECT_EQ(second.createCalls, 1);  // stays alive, unregistered
    // The second copy ran its creation step too, but the registration stays with whichever copy
    // came first.
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(Manager::Instance(test.scene), &first);
    EXPECT_TRUE(log.sink.Lines().empty());
}

TEST_F(SingletonTest, NoCopyReadsAsNoneAndCreatesNothing) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(test.scene.GetRootCount(), 0);
    // An inactive copy is not found either.
    Engine::SceneObject& object = test.scene.CreateObject("inactive");
    // Switched off before the component is added. In the other order the copy would join an active
    // object, which is the case the other tests expect to be found.
    object.SetActive(false);
    object.AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyedCopyReadsAsNoneAndTheNextContentsCopyIsFound) {
    int destroyedSpecific = 0;
    Manager& first = AddManager(test.scene, "first");
    first.destroyedSpecific = &destroyedSpecific;
    test.scene.Destroy(first.GetSceneObject());
    // The destruction is carried out by the end of this frame, so first must not be used after it.
    test.RunFrame();
    EXPECT_EQ(destroyedSpecific, 1);
    EXPECT_EQ(Manager::Instance(), nullptr);

    Manager* loaded = nullptr;
    // The callback has run by the end of the next frame, which is why loaded is checked only after
    // RunFrame().
    test.scene.LoadContent([&](Engine::Scene& scene) { loaded = &AddManager(scene, "loaded"); });
    test.RunFrame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Manager::Instance(), loaded);
    EXPECT_TRUE(log.sink.Lines().empty());
}

TEST_F(SingletonTest, EachSceneHasItsOwnCopy) {
    Manager& inFirst = AddManager(test.scene, "first scene's");
    {
        TestSupport::TestScene other;  // a new scene is the active one while it lives
        EXPECT_EQ(Manager::Instance(), nullptr);
        Manager& inOther = AddManager(other.scene, "second scene's");
        EXPECT_EQ(Manager::Instance(), &inOther);
        // Naming the scene reaches its copy even while another scene is the active one.
        EXPECT_EQ(Manager::Instance(test.scene), &inFirst);
    }
    // The other scene ended with the block, so the plain read goes back to this scene's copy.
    EXPECT_EQ(Manager::Instance(), &inFirst);
}

TEST_F(SingletonTest, SetActiveSwitchesTheInstancesObject) {
    Manager& manager = AddManager(test.scene, "manager");
    Manager::SetActive(false);
    EXPECT_FALSE(manager.GetSceneObject().IsActiveSelf());
    // The instance must still be reachable while its object is inactive. A registered copy is,
    // unlike the inactive one in the test above that no read could find.
    Manager::SetActive(true);
    EXPECT_TRUE(manager.GetSceneObject().IsActiveSelf());
}

using OsprelGames::Tools::CoroutineProvider;

TEST_F(SingletonTest, CoroutineProviderBecomesARootThatOutlivesContentLoads) {
    Engine::SceneObject& holder = test.scene.CreateObject("holder");
    // Starts as a child so that the move to the root is visible; left under the holder, it would
    // go with the old content.
    Engine::SceneObject& object = test.scene.CreateObject("provider", &holder);
    CoroutineProvider& provider = object.AddComponent<CoroutineProvider>();
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(CoroutineProvider::Instance(), &provider);

    Engine::SceneObject* secondObject = nullptr;
    test.scene.LoadContent([&](Engine::Scene& scene) {
        secondObject = &scene.CreateObject("second provider");
        secondObject->AddComponent<CoroutineProvider>();
    });
    test.RunFrame();
    ASSERT_NE(secondObject, nullptr);
    // After one frame the newcomer is only marked for destruction and can still be read. The
    // second frame removes it, so the pointer is not used again.
    EXPECT_TRUE(secondObject->IsDestroyRequested());
    test.RunFrame();
    EXPECT_EQ(CoroutineProvider::Instance(), &provider);
    EXPECT_EQ(test.scene.FindObjectsOfType<CoroutineProvider>().size(), 1u);
    EXPECT_EQ(test.scene.FindObject("holder"), nullptr);  // the old content went
}

}  // namespace
