// Component lookups by type: classes, their bases and interfaces (mix-ins laid out before or after
// the Component part), answered the same on the first lookup and on the cached ones.
#include <gtest/gtest.h>

#include <vector>

#include "support/TestScene.h"

using Engine::Component;
using Engine::ComponentCast;
using Engine::SceneObject;

namespace {

struct Shout {
    virtual ~Shout() = default;
    [[nodiscard]] virtual int Loudness() const = 0;
    int padding[3] = {};  // so the mix-in moves the Component part away from the object's start
};
struct Count {
    virtual ~Count() = default;
    int counted = 7;
};

class Plain : public Component {};
class Base : public Component {
public:
    int baseValue = 11;
};
class Derived : public Base {};
// The interface comes first, so the Component part does not start the object.
class LoudFirst : public Shout, public Component {
public:
    [[nodiscard]] int Loudness() const override { return 3; }
};
// The interfaces come after the Component part.
class LoudLast : public Component, public Count, public Shout {
public:
    [[nodiscard]] int Loudness() const override { return 5; }
};

class ComponentTypeTest : public ::testing::Test {
protected:
    TestSupport::TestScene test;
    SceneObject& object = test.scene.CreateObject("object");
};

TEST_F(ComponentTypeTest, CastsAgreeWithDynamicCastOnFirstAndCachedLookups) {
    std::vector<Component*> components{&object.GetTransform(), &object.AddComponent<Plain>(),
                                       &object.AddComponent<Derived>(), &object.AddComponent<LoudFirst>(),
                                       &object.AddComponent<LoudLast>()};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first lookups" : "cached lookups");
        for (Component* component : components) {
            EXPECT_EQ(ComponentCast<Plain>(component), dynamic_cast<Plain*>(component));
            EXPECT_EQ(ComponentCast<Base>(component), dynamic_cast<Base*>(component));
            EXPECT_EQ(ComponentCast<Derived>(component), dynamic_cast<Derived*>(component));
            EXPECT_EQ(ComponentCast<Shout>(component), dynamic_cast<Shout*>(component));
            EXPECT_EQ(ComponentCast<Count>(component), dynamic_cast<Count*>(component));
            EXPECT_EQ(ComponentCast<Engine::Transform>(component),
                      dynamic_cast<Engine::Transform*>(component));
            EXPECT_EQ(ComponentCast<Component>(component), component);
        }
    }
    // The pointers found are usable as what they were asked for.
    EXPECT_EQ(object.GetComponent<Shout>()->Loudness(), 3);
    EXPECT_EQ(object.GetComponent<Count>()->counted, 7);
    EXPECT_EQ(object.GetComponent<Base>()->baseValue, 11);
}

TEST_F(ComponentTypeTest, LookupsByInterfaceFindEveryImplementationInOrder) {
    object.AddComponent<LoudLast>();
    object.AddComponent<Plain>();
    object.AddComponent<LoudFirst>();
    SceneObject& other = test.scene.CreateObject("other");
    other.AddComponent<LoudFirst>();  // a second object of the same types reuses the cache

    std::vector<int> loudness;
    for (const Shout* shout : object.GetComponents<Shout>()) loudness.push_back(shout->Loudness());
    EXPECT_EQ(loudness, (std::vector<int>{5, 3}));
    EXPECT_EQ(other.GetComponent<Shout>()->Loudness(), 3);
    EXPECT_EQ(test.scene.FindObjectsOfType<Shout>().size(), 3u);
    EXPECT_EQ(other.GetComponent<Count>(), nullptr);
}

TEST_F(ComponentTypeTest, ConstAndNullComponentsCast) {
    const Component* added = &object.AddComponent<LoudFirst>();
    const Shout* shout = ComponentCast<Shout>(added);
    ASSERT_NE(shout, nullptr);
    EXPECT_EQ(shout->Loudness(), 3);
    EXPECT_EQ(ComponentCast<Shout>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
