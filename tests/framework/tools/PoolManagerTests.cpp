// Object pools: free and busy copies, the limited pool's recycling and its equality test, freeing from
// a child poolable, deleting pools, the fixed log texts, and the example pair in a running scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "framework/tools/pooling/IPoolable.h"
#include "framework/tools/pooling/PoolManager.h"
#include "framework/tools/pooling/PoolObject.h"
#include "framework/tools/pooling/Pools.h"
#include "framework/tools/pooling/example/ExamplePool.h"
#include "support/TestScene.h"

using Engine::LogLevel;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Template;
using OsprelGames::Pooling::IPoolable;
using OsprelGames::Pooling::Pool;
using OsprelGames::Pooling::PoolingObject;
using OsprelGames::Pooling::PoolManager;
using OsprelGames::Pooling::PoolObject;

namespace {

// Notes "spawn <object>" and "release <object>" in the journal it is given.
class JournalPoolable : public Engine::Component, public IPoolable {
public:
    // May stay null, in which case nothing is noted; the stray poolable of the misuse tests relies
    // on that.
    std::vector<std::string>* journal = nullptr;
    void OnSpawnFromPool() override { Note("spawn"); }
    void OnReleaseToPool() override { Note("release"); }

private:
    // The name is read when the call comes, so entries carry the numbered name given by the pool,
    // such as "spawn Item0", and not the one used while building.
    void Note(const char* what) {
        if (journal) journal->push_back(std::string(what) + " " + GetPoolableObject().GetName());
    }
};

// A poolable on a child object, to free the copy from below.
class ChildPoolable : public Engine::Component, public IPoolable {};

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        Engine::ConstructionScope batch(test.scene);
        // Assigned in the body, after the member's null default has been applied. The component
        // lives in the scene, so the pointer is valid as long as the fixture's scene is.
        manager = &test.scene.CreateObject("Pools").AddComponent<PoolManager>();
    }

    // "Item": a PoolObject and a journal poolable on the top object, a ChildPoolable on "Child".
    Template Item() {
        // The pool calls this builder for each copy it makes. It captures the fixture, so the
        // template must not be used after the test ends. The name "built" does not last: copies
        // are named after the template plus a number.
        return Template("Item", [this](Scene& scene, SceneObject* parent) -> SceneObject& {
            SceneObject& root = scene.CreateObject("built", parent);
            root.AddComponent<PoolObject>();
            root.AddComponent<JournalPoolable>().journal = &journal;
            // A second poolable one level down, so that tests can check that a copy finds the
            // poolables of its children and can be freed through one of them.
            scene.CreateObject("Child", &root).AddComponent<ChildPoolable>();
            return root;
        });
    }
    // Only for pools that exist, as the result is a reference; to check that a pool is absent, use
    // FindPool or PoolExists.
    [[nodiscard]] const Pool& PoolNamed(const std::string& name) const {
        const Pool* pool = manager->FindPool(name);
        EXPECT_NE(pool, nullptr) << name;
        return *pool;
    }
    // The busy copies' names, oldest first.
    [[nodiscard]] std::vector<std::string> BusyNames(const std::string& name) const {
        // The order matters to the callers: a limited pool takes its next instance from the front
        // of this list, and a handed out copy joins at the back.
        std::vector<std::string> names;
        for (const auto& instance : PoolNamed(name).busyInstances)
            names.push_back(instance->GetSceneObject().GetName());
        return names;
    }

    // The order of these members counts. They are destroyed from last to first, so the scene goes
    // before the journal its poolables point to, and the log capture lasts until the scene is
    // gone.
    TestSupport::CapturedLog log;
    std::vector<std::string> journal;
    TestSupport::TestScene test;
    PoolManager* manager = nullptr;
};

TEST_F(PoolManagerTest, CreatePoolMakesInactiveNumberedCopiesUnderThePoolsObject) {
    manager->CreatePool("Crates", Item(), 3);

    ASSERT_TRUE(manager->PoolExists("Crates"));
    const Pool& pool = PoolNamed("Crates");
    SceneObject* parentPool = pool.parentPool.Get();
    ASSERT_NE(parentPool, nullptr);
    EXPECT_EQ(parentPool->GetName(), "Crates");
    EXPECT_EQ(parentPool->GetParent(), &manager->GetSceneObject());
    ASSERT_EQ(parentPool->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SceneObject& copy = parentPool->GetChild(i);
        EXPECT_EQ(copy.GetName(), "Item" + std::to_string(i));
        EXPECT_FALSE(copy.IsActiveSelf());
        // The free list has the same order as the children, which puts the copy made last at the
        // back, where the next request takes it.
        EXPECT_EQ(pool.freeInstances[static_cast<size_t>(i)].Get(), copy.GetComponent<PoolObject>());
    }
    EXPECT_TRUE(pool.busyInstances.empty());
    // Both poolables of a copy were found when it was made.
    EXPECT_EQ(pool.freeInstances[0]->PoolableScripts().size(), 2u);
    // Filling a pool is not a release, so making the copies must not call the poolables.
    EXPECT_TRUE(journal.empty());
}

TEST_F(PoolManagerTest, OnCreationTheManagerMakesItsEditorPoolsNamedAfterTheirTemplates) {
    PoolManager* second = nullptr;
    // The pool list is filled in after the component is added, and the manager still has to see
    // it. That works because the builder finishes before the new object's creation step runs.
    test.scene.Instantiate([&](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& object = scene.CreateObject("Second", parent);
        second = &object.AddComponent<PoolManager>();
        // The first text is only a label: the pool is found under the template's name, "Item". The
        // entry gives no limit, so the defaults of no limiting and a count of 1 are checked below.
        second->_poolingObjects = {PoolingObject{"crates for the editor", 2, Item()}};
        return object;
    });

    ASSERT_NE(second->FindPool("Item"), nullptr);
    EXPECT_EQ(second->FindPool("Item")->freeInstances.size(), 2u);
    EXPECT_FALSE(second->FindPool("Item")->isLimited);
    EXPECT_EQ(second->FindPool("Item")->limitCount, 1);
}

// The free list works as a stack. From Item0, Item1, Item2 the requests take Item2, Item1 and
// Item0; freeing Item1 and then Item2 puts Item2 on top, so it leaves first.
TEST_F(PoolManagerTest, TheLastInstanceFreedIsTheFirstHandedOutAgain) {
    manager->CreatePool("Crates", Item(), 3);
    PoolObject* a = manager->GetInstance("Crates");
    PoolObject* b = manager->GetInstance("Crates");
    PoolObject* c = manager->GetInstance("Crates");
    ASSERT_TRUE(a && b && c);
    // The stack's top is the copy made last.
    EXPECT_EQ(a->GetSceneObject().GetName(), "Item2");
    EXPECT_TRUE(a->GetSceneObject().IsActiveSelf());

    manager->FreeInstance("Crates", *b);
    manager->FreeInstance("Crates", *a);
    EXPECT_EQ(manager->GetInstance("Crates"), a);
    EXPECT_EQ(manager->GetInstance("Crates"), b);
    // Item0 was not freed and is therefore the oldest; the other two joined again behind it in the
    // order they were taken.
    EXPECT_EQ(BusyNames("Crates"), (std::vector<std::string>{"Item0", "Item2", "Item1"}));
}

TEST_F(PoolManagerTest, AnUnlimitedPoolWithoutFreeCopiesMakesANewOneAtTheSceneRootEachTime) {
    manager->CreatePool("Crates", Item(), 0);
    // Counted after the pool is made, so that the pool's own object cannot affect the difference.
    const int rootsBefore = test.scene.GetRootCount();
    PoolObject* first = manager->GetInstance("Crates");
    PoolObject* second = manager->GetInstance("Crates");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Numbered by the count in use when made.
    EXPECT_EQ(first->GetSceneObject().GetName(), "Item0");
    EXPECT_EQ(second->GetSceneObject().GetName(), "Item1");
    EXPECT_EQ(first->GetSceneObject().GetParent(), nullptr);
    EXPECT_EQ(test.scene.GetRootCount(), rootsBefore + 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"spawn Item0", "spawn Item1"}));

    // Freed, it waits under the pool's object; taken again, it stays there.
    manager->FreeInstance("Crates", *first);
    EXPECT_EQ(first->GetSceneObject().GetParent(), PoolNamed("Crates").parentPool.Get());
    // Reuse comes before copying: with one free copy back in the pool, the request must not make a
    // third.
    EXPECT_EQ(manager->GetInstance("Crates"), first);
    EXPECT_EQ(first->GetSceneObject().GetParent(), PoolNamed("Crates").parentPool.Get());
}

// A limited pool hands out its oldest instance again only when exactly its limit is in use.
struct LimitCase {
    // Also used as the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    int initialCount;
    int limitCount;
    // When false, limitCount has no effect, and a request that finds no free copy makes a new one.
    bool isLimited;
    bool recyclesOnNextRequest;
    // GoogleTest finds this function by argument lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }
};

class PoolLimitTest : public PoolManagerTest, public ::testing::WithParamInterface<LimitCase> {};

// Brings the pool to the point where no copy is free and then asks once more. Free copies take
// precedence over the limit: with 8 copies and a limit of 6, the seventh request still gets a free
// one. By the time the free list is empty 8 are in use, which is not equal to 6, so the ninth
// request makes Item8.
TEST_P(PoolLimitTest, TheRequestAfterTheFreeCopiesAreOut) {
    const LimitCase& c = GetParam();
    manager->CreatePool("Crates", Item(), c.initialCount, c.limitCount, c.isLimited);
    // The larger of the two numbers: with 2 copies and a limit of 6, two requests use up the free
    // copies and four more make new ones, which brings the pool exactly to its limit.
    const int inUse = std::max(c.initialCount, c.limitCount);
    std::vector<PoolObject*> handedOut;
    for (int i = 0; i < inUse; ++i) handedOut.push_back(manager->GetInstance("Crates"));
    const std::string oldest = handedOut.front()->GetSceneObject().GetName();
    // Drops the spawns of the setup, so the journal holds only what the next request causes.
    journal.clear();

    PoolObject* next = manager->GetInstance("Crates");
    ASSERT_NE(next, nullptr);
    const std::vector<std::string> busy = BusyNames("Crates");
    if (c.recyclesOnNextRequest) {
        EXPECT_EQ(next, handedOut.front());
        // A recycled copy gets the full cycle, release first and then spawn, so a poolable can
        // clean up before it is set up again.
        EXPECT_EQ(journal, (std::vector<std::string>{"release " + oldest, "spawn " + oldest}));
        ASSERT_EQ(busy.size(), static_cast<size_t>(inUse));
        // Recycling moves the copy from the front of the busy list to the back; left in front, it
        // would be taken again by the following request while older ones stay out.
        EXPECT_EQ(busy.back(), oldest);
        EXPECT_TRUE(next->GetSceneObject().IsActiveSelf());
    } else {
        EXPECT_EQ(std::count(handedOut.begin(), handedOut.end(), next), 0);
        // New copies are numbered by the count in use. With a limit of 6 that is switched off, six
        // are out and the seventh is Item6.
        EXPECT_EQ(next->GetSceneObject().GetName(), "Item" + std::to_string(inUse));
        EXPECT_EQ(journal, (std::vector<std::string>{"spawn Item" + std::to_string(inUse)}));
        EXPECT_EQ(busy.size(), static_cast<size_t>(inUse + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PoolLimitTest,
                         ::testing::Values(LimitCase{"NoInitialCopies", 0, 6, true, true},
                                           LimitCase{"AsManyCopiesAsTheLimit", 6, 6, true, true},
                                           LimitCase{"FewerCopiesThanTheLimit", 2, 6, true, true},
                                           // Eight in use never equals six: the pool goes on copying.
                                           LimitCase{"MoreCopiesThanTheLimit", 8, 6, true, false},
                                           LimitCase{"LimitSwitchOff", 0, 6, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolManagerTest, FreeingAFreeInstanceAgainOnlyMovesItBack) {
    manager->CreatePool("Crates", Item(), 2);
    PoolObject* instance = manager->GetInstance("Crates");
    manager->FreeInstance("Crates", *instance);
    SceneObject& object = instance->GetSceneObject();
    // Pulls the free copy out of its pool's object and switches it on, so that the effect of the
    // second call can be seen.
    object.SetParent(nullptr);
    object.SetActive(true);

    manager->FreeInstance("Crates", *instance);
    EXPECT_FALSE(object.IsActiveSelf());
    EXPECT_EQ(object.GetParent(), PoolNamed("Crates").parentPool.Get());
    // Of two copies the last made, Item1, was handed out. Its release is reported once, for the
    // first call only.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "release Item1"), 1);
    // Two and not three: a second entry for the same copy would later hand it to two callers at
    // once.
    EXPECT_EQ(PoolNamed("Crates").freeInstances.size(), 2u);
}

// Given a poolable instead of a PoolObject, the manager searches upwards from it for the copy it
// belongs to. The whole copy is freed, so the journal poolable on the top object hears of the
// release although the call came from the child.
TEST_F(PoolManagerTest, FreeingFromAPoolableOnAChildFreesItsCopy) {
    manager->CreatePool("Crates", Item(), 1);
    PoolObject* instance = manager->GetInstance("Crates");
    auto* child = instance->GetSceneObject().FindChild("Child")->GetComponent<ChildPoolable>();
    ASSERT_NE(child, nullptr);

    manager->FreeInstance("Crates", *child);
    EXPECT_FALSE(instance->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(PoolNamed("Crates").busyInstances.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"spawn Item0", "release Item0"}));
}

TEST_F(PoolManagerTest, FreeBusyInstancesReleasesTheOldestFirst) {
    manager->CreatePool("Crates", Item(), 3);
    manager->CreatePool("Barrels", Item(), 1);
    for (int i = 0; i < 3; ++i) (void)manager->GetInstance("Crates");
    (void)manager->GetInstance("Barrels");
    // From here on the journal shows only the order of release.
    journal.clear();

    manager->FreeAllPoolsBusyInstances();
    // Copies were taken from the top of the stack, so Item2 is the oldest in Crates. The final
    // Item0 belongs to Barrels, which was created second and is emptied second.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"release Item2", "release Item1", "release Item0", "release Item0"}));
    EXPECT_TRUE(PoolNamed("Crates").busyInstances.empty());
    EXPECT_EQ(PoolNamed("Crates").freeInstances.size(), 3u);
    // An unknown name must simply return; the test passes if nothing is thrown.
    manager->FreeBusyInstancesInPool("Nothing here");
}

TEST_F(PoolManagerTest, DeleteAllPoolsRemovesEveryPoolAndItsObjects) {
    const std::vector<std::string> names = {"Crates", "Barrels", "Boxes"};
    for (const std::string& name : names) manager->CreatePool(name, Item(), 2);
    // Taken from the copies made in advance, so it stays under its pool's object while in use.
    PoolObject* reused = manager->GetInstance("Crates");
    manager->CreatePool("Empty", Item(), 0);
    // The pool holds no copies, so this one is made on request and sits at the scene root, outside
    // the pool's object.
    PoolObject* atRoot = manager->GetInstance("Empty");
    std::vector<Engine::Ref<SceneObject>> parents;
    for (const std::string& name : names) parents.emplace_back(PoolNamed(name).parentPool);
    // Held as Ref and not as plain pointers, because a Ref can be asked after the deletion whether
    // its target still exists.
    Engine::Ref<PoolObject> reusedRef(reused), atRootRef(atRoot);

    manager->DeleteAllPools();
    for (const std::string& name : names) EXPECT_FALSE(manager->PoolExists(name)) << name;
    EXPECT_FALSE(manager->PoolExists("Empty"));
    // The pools' names are gone at once, but the objects are checked only after a frame has run.
    test.RunFrame();
    for (const auto& parent : parents) EXPECT_FALSE(parent);
    // A copy in use under its pool's object goes with it; one at the scene root stays.
    EXPECT_FALSE(reusedRef);
    EXPECT_TRUE(atRootRef);
    manager->DeletePool("Crates");
}

TEST_F(PoolManagerTest, ACopyDestroyedElsewhereIsNeverHandedOut) {
    manager->CreatePool("Crates", Item(), 2);
    const Pool& pool = PoolNamed("Crates");
    // The back of the free list is Item1, the copy due to be handed out next. No frame runs before
    // the request, so the pool has to skip it as soon as Destroy has been called, and Item0 comes
    // out.
    test.scene.Destroy(pool.freeInstances.back()->GetSceneObject());
    PoolObject* instance = manager->GetInstance("Crates");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSceneObject().GetName(), "Item0");
}

// Misuse: each logs its fixed text at its level and changes nothing.
struct MisuseCase {
    const char* name;
    // Receives the manager, a copy in use from "Crates" and a poolable with no PoolObject above
    // it; a case uses just what it needs.
    std::function<void(PoolManager&, PoolObject& instance, IPoolable& stray)> act;
    LogLevel level;
    std::string text;
    friend void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }
};

class PoolMisuseTest : public PoolManagerTest, public ::testing::WithParamInterface<MisuseCase> {};

// One busy copy is set up first, so that an unwanted release, deactivation or change of the busy
// list would show up after the call.
TEST_P(PoolMisuseTest, LogsItsTextAndChangesNothing) {
    const MisuseCase& c = GetParam();
    manager->CreatePool("Crates", Item(), 1);
    PoolObject& instance = *manager->GetInstance("Crates");
    SceneObject& loose = test.scene.CreateObject("Loose");
    IPoolable& stray = loose.AddComponent<JournalPoolable>();
    // Both records are cleared last, so the single log line and the empty journal checked below
    // can only concern the misuse itself.
    journal.clear();
    log.sink.Clear();

    c.act(*manager, instance, stray);
    // Exactly one line: a second message would fail the test even if the expected one came first.
    ASSERT_EQ(log.sink.Lines().size(), 1u);
    EXPECT_EQ(log.sink.Lines()[0].level, c.level);
    EXPECT_EQ(log.sink.Lines()[0].message, c.text);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(instance.GetSceneObject().IsActiveSelf());
    EXPECT_EQ(PoolNamed("Crates").busyInstances.size(), 1u);
}

// The case with the taken name also passes an empty template. Since one line is allowed, the name
// has to be checked before the template, or the warning about a missing prefab would be logged as
// well.
INSTANTIATE_TEST_SUITE_P(
    Texts, PoolMisuseTest,
    ::testing::Values(
        MisuseCase{"GetFromAMissingPool",
                   [](PoolManager& m, PoolObject&, IPoolable&) { EXPECT_EQ(m.GetInstance("Nope"), nullptr); },
                   LogLevel::Error, "There is no pool with name:  Nope ! can't return any object"},
        MisuseCase{"FreeToAMissingPool",
                   [](PoolManager& m, PoolObject& i, IPoolable&) { m.FreeInstance("Nope", i); },
                   LogLevel::Error,
                   "There is no pool defined with name: Nope ! can't free this object: Item0"},
        MisuseCase{"FreeAPoolableOutsideAnyCopy",
                   [](PoolManager& m, PoolObject&, IPoolable& stray) { m.FreeInstance("Crates", stray); },
                   LogLevel::Error, "There is no PoolObject component in parent hierarchy of Loose!"},
        MisuseCase{
            "CreateATakenName",
            [](PoolManager& m, PoolObject&, IPoolable&) { m.CreatePool("Crates", Template(), 5, 9, true); },
            LogLevel::Error, "A pool already exists with name: Crates"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing template is a warning and not a refusal: the name is taken, but none of the three
// copies asked for are made. A later request finds nothing to copy, logs an error and returns
// null.
TEST_F(PoolManagerTest, APoolWithoutATemplateIsRegisteredEmptyAndHandsOutNothing) {
    manager->CreatePool("Ghosts", Template(), 3);
    EXPECT_EQ(log.sink.Count(LogLevel::Warning, "There is no prefab for the pool: Ghosts"), 1);
    ASSERT_TRUE(manager->PoolExists("Ghosts"));
    EXPECT_TRUE(PoolNamed("Ghosts").freeInstances.empty());
    EXPECT_EQ(manager->GetInstance("Ghosts"), nullptr);
    EXPECT_EQ(log.sink.Count(LogLevel::Error, "Ghosts"), 1);
}

// ---- The example pair ----

std::vector<std::string> PoolLines(const Engine::CaptureLogSink& sink) {
    std::vector<std::string> lines;
    for (const auto& line : sink.Lines()) {
        // rfind with position 0 matches only at the start of the text, so this keeps the lines of
        // the spawn and release callbacks and drops other messages.
        if (line.message.rfind("On", 0) == 0) lines.push_back(line.message);
    }
    return lines;
}

// Copies leave at about 0.2, 0.4, 0.6 and 0.8 s, which empties the pool of four. At 1 s nothing is
// free, so a fifth is made; the first returns at about 1.2 s and can go out again. The times are
// approximate because the generator works in frames, so the test checks order and bounds.
TEST(ExamplePoolTest, TheGeneratorHandsOutARisingCopyEveryFifthOfASecondThatReturnsASecondLater) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    auto& generator = OsprelGames::Pooling::BuildPoolExample(test.scene);
    // Moved before the first frame, because copies start at the generator's position; its x and z
    // are what the first copy must still show later.
    generator.GetTransform().SetPosition({2, 1, 3});
    auto* manager = PoolManager::Instance(test.scene);
    ASSERT_NE(manager, nullptr);
    const Pool* pool = manager->FindPool(OsprelGames::Pooling::Pools::ExamplePoolName);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->freeInstances.size(), 4u);
    // Limiting is off, so the limit count of 6 is stored but has no effect, and the pool may grow
    // when it runs empty.
    EXPECT_FALSE(pool->isLimited);
    EXPECT_EQ(pool->limitCount, 6);

    test.RunSeconds(0.5f);
    // Two out so far, the last copy made first.
    EXPECT_EQ(PoolLines(log.sink), (std::vector<std::string>{"OnSpawnFromPool: ExamplePoolable3",
                                                             "OnSpawnFromPool: ExamplePoolable2"}));
    // The front of the busy list is the oldest, here ExamplePoolable3, out since about 0.2 s.
    PoolObject* first = pool->busyInstances.front().Get();
    ASSERT_NE(first, nullptr);
    const glm::vec3 at = first->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(at.x, 2);
    EXPECT_FLOAT_EQ(at.z, 3);
    // Placed at the generator about 0.3 s ago, rising at 5 per second.
    EXPECT_NEAR(at.y, 1 + 5 * 0.3f, 0.15f);

    test.RunSeconds(1.5f);
    const std::vector<std::string> lines = PoolLines(log.sink);
    const std::vector<std::string> opening = {
        "OnSpawnFromPool: ExamplePoolable3", "OnSpawnFromPool: ExamplePoolable2",
        "OnSpawnFromPool: ExamplePoolable1", "OnSpawnFromPool: ExamplePoolable0",
        // No copy is free at 1 s: a new one, numbered by the four in use.
        "OnSpawnFromPool: ExamplePoolable4"};
    // Five opening spawns, one release and one repeated spawn make seven lines at the least. The
    // check also guards the access to the first five that follows.
    ASSERT_GE(lines.size(), opening.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), opening);
    // The first copy comes back a second after it left and is the next one out.
    const auto released = std::find(lines.begin(), lines.end(), "OnReleaseToPool: ExamplePoolable3");
    ASSERT_NE(released, lines.end());
    // The search begins at the release, so the spawn of the same copy at the very start cannot
    // satisfy it.
    EXPECT_EQ(std::find(released, lines.end(), "OnSpawnFromPool: ExamplePoolable3") != lines.end(), true);
    EXPECT_EQ(log.sink.Count(LogLevel::Error), 0);
    // Five or six out at a time: never more than the copies made.
    EXPECT_LE(pool->busyInstances.size() + pool->freeInstances.size(), 7u);
}

}  // namespace
