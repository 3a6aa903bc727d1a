// Transform extensions: children by tag (the transform itself included, inactive ones on request),
// direct children, distances, and the position helpers that change only the given components.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtx/io.hpp>

#include "kit/extensions/TransformExtension.h"
#include "kit/extensions/TransformPositionExtension.h"
#include "support/TestScene.h"

using Engine::SceneObject;
using Engine::Transform;
using namespace OsprelGames::Tools::Extensions;

namespace {

// Checks the transform helpers that search a hierarchy, measure distances and change single
// position components. Make builds tagged objects in a fresh scene for each test, and Names
// reduces a search result to object names so that both its content and its order can be compared.
// The position tests put the child under a moved parent, so that a helper mixing up local and
// world space gives a wrong number.
class TransformExtensionTest : public ::testing::Test {
protected:
    SceneObject& Make(const std::string& name, SceneObject* parent, const char* tag = "Untagged") {
        SceneObject& object = test.scene.CreateObject(name, parent);
        object.SetTag(tag);
        return object;
    }
    template <class T>
    static std::vector<std::string> Names(const std::vector<T*>& found) {
        std::vector<std::string> names;
        for (T* item : found) {
            // The branch is chosen at compile time because the two result types reach the name
            // differently; a plain if would need both calls to compile for both types.
            if constexpr (std::is_same_v<T, Transform>) {
                names.push_back(item->GetSceneObject().GetName());
            } else {
                names.push_back(item->GetName());
            }
        }
        return names;
    }
    TestSupport::TestScene test;
};

TEST_F(TransformExtensionTest, ChildrenByTagIncludeTheTransformItselfAndSkipInactiveOnesUnlessAsked) {
    // root(Enemy)
    //   a(Enemy)
    //     a1(Enemy)
    //   b           inactive
    //     b1(Enemy)
    //   c(Enemy)    inactive
    SceneObject& root = Make("root", nullptr, "Enemy");
    SceneObject& a = Make("a", &root, "Enemy");
    Make("a1", &a, "Enemy");
    SceneObject& b = Make("b", &root);
    Make("b1", &b, "Enemy");
    Make("c", &root, "Enemy").SetActive(false);
    // b1 stays active itself, so leaving it out of the default search shows that an inactive
    // parent hides what lies below it.
    b.SetActive(false);

    const Transform& top = root.GetTransform();
    EXPECT_EQ(Names(GetChildrenByTag(top, "Enemy")), (std::vector<std::string>{"root", "a", "a1"}));
    // The order is depth first, a parent before its children. b has no matching tag, yet b1 is
    // found, so the search goes on below objects that do not match.
    EXPECT_EQ(Names(GetChildrenByTag<SceneObject>(top, "Enemy", true)),
              (std::vector<std::string>{"root", "a", "a1", "b1", "c"}));
    EXPECT_EQ(Names(GetChildrenByTag(a.GetTransform(), "Enemy")), (std::vector<std::string>{"a", "a1"}));
    EXPECT_TRUE(GetChildrenByTag(top, "Player", true).empty());
    // Direct children come back whether active or not, without the grandchildren a1 and b1.
    EXPECT_EQ(Names(GetChildren(top)), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TransformExtensionTest, DistancesUseWorldPositions) {
    SceneObject& parent = Make("parent", nullptr);
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& child = Make("child", &parent);
    child.GetTransform().SetLocalPosition({0, 3, 4});
    SceneObject& other = Make("other", nullptr);
    other.GetTransform().SetPosition({10, 0, 0});

    // The child stands at world (10, 3, 4), so the distance to (10, 0, 0) is the 5 of a 3-4-5
    // triangle; its local position would give about 11.2.
    EXPECT_FLOAT_EQ(Distance(child, other), 5);
    EXPECT_FLOAT_EQ(Distance(child.GetTransform(), other.GetTransform()), 5);
    EXPECT_FLOAT_EQ(Distance(child.GetTransform(), glm::vec3(10, 3, 0)), 4);

    SetActive(child.GetTransform(), false);
    EXPECT_FALSE(child.IsActiveSelf());
}

TEST_F(TransformExtensionTest, PositionHelpersChangeOnlyTheGivenComponentsOfLocalOrWorldPosition) {
    SceneObject& parent = Make("parent", nullptr);
    parent.GetTransform().SetPosition({100, 0, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2));
    SceneObject& child = Make("child", &parent);
    Transform& t = child.GetTransform();
    t.SetLocalPosition({1, 2, 3});

    // std::nullopt leaves z at 3, and y is outside what this helper touches.
    SetLocalXZ(t, 5, std::nullopt);
    EXPECT_EQ(t.GetLocalPosition(), glm::vec3(5, 2, 3));
    AddLocalPosition(t, std::nullopt, 1, 1);
    EXPECT_EQ(t.GetLocalPosition(), glm::vec3(5, 3, 4));
    AddLocalY(t, -3);
    EXPECT_EQ(t.GetLocalPosition(), glm::vec3(5, 0, 4));

    // World helpers go through the parent's pose: world x 110 is local 5 under a parent at 100 scaled 2.
    SetX(t, 120);
    // (120 - 100) / 2 = 10 in the parent's space.
    EXPECT_NEAR(t.GetLocalPosition().x, 10, 1e-4f);
    AddZ(t, 2);
    // Local z 4 is world 8 under the doubled scale, and adding 2 in world space makes 10, not the
    // 12 that adding 2 to the local value would give.
    EXPECT_NEAR(t.GetPosition().z, 10, 1e-4f);
    SetPosition(t, std::nullopt, 7);
    // x was passed as std::nullopt, so it keeps the 120 set above.
    EXPECT_NEAR(t.GetPosition().x, 120, 1e-4f);
    EXPECT_NEAR(t.GetPosition().y, 7, 1e-4f);
    AddXY(t, 1, 1);
    EXPECT_NEAR(t.GetPosition().x, 121, 1e-4f);
    EXPECT_NEAR(t.GetPosition().y, 8, 1e-4f);
}

}  // namespace
