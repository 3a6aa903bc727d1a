// Reflection helpers: the generic-interface test over the constructed forms of a template, and turning
// an array of components into a list of one element type.
#include <gtest/gtest.h>

#include <vector>

#include "kit/extensions/ReflectionUtils.h"
#include "support/TestScene.h"

using OsprelGames::Tools::Extensions::ReflectionUtils;

namespace {

// Covers two helpers, one at compile time and one at run time. The static_asserts ask whether a
// type derives from some form of a template, whatever its arguments, and a wrong answer stops the
// build. The test then filters a mixed component array by type and checks both the list and the
// error logged for the entry left out.
template <class T>
struct IObserver {
    virtual ~IObserver() = default;
};
template <class K, class V>
struct IStore {
    virtual ~IStore() = default;
};
struct Wallet : IObserver<int> {};
// Vault gets IObserver<int> only through Wallet but IStore directly, so it serves both the
// inherited and the two-argument check.
struct Vault : Wallet, IStore<int, float> {};
struct Loose {};

static_assert(ReflectionUtils::ImplementsGenericInterface<Wallet, IObserver>());
static_assert(ReflectionUtils::ImplementsGenericInterface<Vault, IObserver>(), "through a base class");
static_assert(ReflectionUtils::ImplementsGenericInterface<Vault, IStore>(), "two template arguments");
static_assert(ReflectionUtils::ImplementsGenericInterface<IObserver<char>, IObserver>(), "the form itself");
static_assert(!ReflectionUtils::ImplementsGenericInterface<Wallet, IStore>());
static_assert(!ReflectionUtils::ImplementsGenericInterface<Loose, IObserver>());
// A type that is no class must give false, not a compile error.
static_assert(!ReflectionUtils::ImplementsGenericInterface<int, IObserver>());

class Speaker : public Engine::Component {};
class Light : public Engine::Component {};

TEST(ReflectionUtilsTest, ComponentToListKeepsOrderAndEmptyEntriesAndLeavesOutOtherTypes) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    Engine::SceneObject& object = test.scene.CreateObject("Stage");
    Speaker& left = object.AddComponent<Speaker>();
    Light& lamp = object.AddComponent<Light>();
    Speaker& right = object.AddComponent<Speaker>();
    // Covers a match, an empty entry, a wrong type and a second match after it.
    const std::vector<Engine::Component*> components = {&left, nullptr, &lamp, &right};

    const std::vector<Speaker*> speakers = ReflectionUtils::ComponentToList<Speaker>(components);
    // The null keeps its place, while the lamp leaves no gap: right moves from index 3 to 2.
    EXPECT_EQ(speakers, (std::vector<Speaker*>{&left, nullptr, &right}));
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error,
                             "ReflectionUtils.ComponentToList: a component on \"Stage\" is not a Speaker"),
              1);
    // A base type takes them all.
    EXPECT_EQ(ReflectionUtils::ComponentToList<Engine::Component>(components).size(), 4u);
}

}  // namespace
