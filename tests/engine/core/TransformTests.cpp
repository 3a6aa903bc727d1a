// Transform hierarchy: world/local conversion and re-parenting with and without keeping the pose.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/math/Rotation.h"
#include "support/TestScene.h"

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    // Both objects start as roots, so the positions set here are world and local at once.
    TransformTest()
        : parent(test.scene.CreateObject("parent").GetTransform()),
          child(test.scene.CreateObject("child").GetTransform()) {
        parent.SetPosition({10, 0, 0});
        parent.SetRotation(Engine::Euler(0, 90, 0));  // local +z faces world +x
        parent.SetLocalScale({2, 2, 2});
        child.SetPosition({0, 1, 5});
    }
    // Has to stay declared before the two references: members are initialised in this order, and
    // both references are taken from its scene.
    TestSupport::TestScene test;
    Engine::Transform& parent;
    Engine::Transform& child;
};

TEST_F(TransformTest, ReparentKeepingTheWorldPose) {
    // Worked through: (0,1,5) less (10,0,0) is (-10,1,5); turned back by 90 degrees it is
    // (-5,1,-10), and halved for the scale it is (-2.5,0.5,-5). The child's own scale has to
    // become 0.5 for the world scale to stay 1.
    child.SetParent(&parent, true);
    ExpectNear(child.GetPosition(), {0, 1, 5});
    // Local: undo the parent's offset, turn and scale.
    ExpectNear(child.GetLocalPosition(), {-2.5f, 0.5f, -5.0f});
    ExpectNear(child.GetLossyScale(), {1, 1, 1});
    ExpectNear(child.Forward(), {0, 0, 1});
}

TEST_F(TransformTest, ReparentKeepingTheLocalPose) {
    // The local pose now counts from the parent: (0,1,5) doubled is (0,2,10), turned is (10,2,0),
    // and moved by (10,0,0) is (20,2,0).
    child.SetParent(&parent, false);
    ExpectNear(child.GetLocalPosition(), {0, 1, 5});
    ExpectNear(child.GetPosition(), {20, 2, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
}

TEST_F(TransformTest, PointsAndDirectionsRoundTrip) {
    const glm::vec3 world{3, -4, 7};
    ExpectNear(parent.TransformPoint(parent.InverseTransformPoint(world)), world);
    // Directions take only the turn: the parent's scale of 2 must leave the length at 1.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // The w of 1 brings in the offset; both ways (1,2,3) should give (16,4,-2).
    const glm::vec4 viaMatrix = parent.LocalToWorldMatrix() * glm::vec4(1, 2, 3, 1);
    ExpectNear(glm::vec3(viaMatrix), parent.TransformPoint({1, 2, 3}));
}

TEST_F(TransformTest, LookAtTurnsForwardTowardsTheTarget) {
    // Both targets share the child's height of 1, so the look stays level: from (0,1,5) the first
    // lies along +z, the second along -x.
    child.LookAt({0, 1, 15});
    ExpectNear(child.Forward(), {0, 0, 1});
    child.LookAt({-10, 1, 5});
    ExpectNear(child.Forward(), {-1, 0, 0});
}

TEST_F(TransformTest, DeactivatingAParentReachesAReparentedChild) {
    child.SetParent(&parent);
    // The child is inactive only through its ancestor, so it is active again once it leaves. The
    // inactive parent still counts as a root, which gives 2.
    parent.GetSceneObject().SetActive(false);
    EXPECT_FALSE(child.GetSceneObject().IsActiveInHierarchy());
    child.SetParent(nullptr);
    EXPECT_TRUE(child.GetSceneObject().IsActiveInHierarchy());
    EXPECT_EQ(test.scene.GetRootCount(), 2);
}

}  // namespace

// What a cache keyed on the change clock relies on: every kind of pose change of a transform or
// of an ancestor moves its chain past the clock, and a write of the same pose does not. A change
// below a transform (or of it) lifts its subtree stamp past the last observation, however many
// changes came before it.
TEST_F(TransformTest, ChangesOfTheChainPassTheClockAndSameWritesDoNot) {
    child.SetParent(&parent, true);
    Engine::Transform& grandchild = test.scene.CreateObject("grandchild").GetTransform();
    grandchild.SetParent(&child, false);
    Engine::Transform& other = test.scene.CreateObject("other").GetTransform();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool childChanged;
        bool grandchildChanged;
        bool belowParent;  // parent's subtree stamp passes the observation
    };
    // The cases run in this order on the same objects, so each starts from the pose the last one
    // left. The return to the old parent needs the new parent case before it, and the unrelated
    // object is unrelated only after that return. A new case that expects a change must set a pose
    // unlike the current one.
    const std::vector<Case> cases{
        {"local position",
         [&] {
             child.SetLocalPosition({1, 2, 3});
         },
         true, true, true},
        {"local rotation", [&] { child.SetLocalRotation(Engine::Euler(0, 30, 0)); }, true, true, true},
        {"local scale",
         [&] {
             child.SetLocalScale({1, 3, 1});
         },
         true, true, true},
        {"local Euler angles",
         [&] {
             child.SetLocalEulerAngles({10, 0, 0});
         },
         true, true, true},
        {"world position",
         [&] {
             child.SetPosition({4, 4, 4});
         },
         true, true, true},
        {"world rotation", [&] { child.SetRotation(Engine::Euler(0, 0, 45)); }, true, true, true},
        {"parent moved",
         [&] {
             parent.Translate({1, 0, 0});
         },
         true, true, true},
        {"parent scaled",
         [&] {
             parent.SetLocalScale({5, 5, 5});
         },
         true, true, true},
        {"new parent", [&] { child.SetParent(&other, false); }, true, true, false},
        {"old parent again, same local pose", [&] { child.SetParent(&parent, false); }, true, true, true},
        {"same local position", [&] { child.SetLocalPosition(child.GetLocalPosition()); }, false, false,
         false},
        {"same local rotation", [&] { child.SetLocalRotation(child.GetLocalRotation()); }, false, false,
         false},
        {"same scale", [&] { child.SetLocalScale(child.GetLocalScale()); }, false, false, false},
        {"unrelated object moved",
         [&] {
             other.SetPosition({9, 9, 9});
         },
         false, false, false},
        {"its child moved",
         [&] {
             // A child's move leaves its parent's own pose alone, so child reads unchanged, while
             // the subtree stamp carries the news up to parent.
             grandchild.SetLocalPosition({0, 2, 0});
         },
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken afresh before each change, so that changes made by earlier cases do not count as
        // new ones here.
        const std::uint64_t before = Engine::Transform::ObserveClock();
        c.change();
        EXPECT_EQ(child.ChangedSince(before), c.childChanged);
        EXPECT_EQ(grandchild.ChangedSince(before), c.grandchildChanged);
        EXPECT_EQ(parent.GetStamps().subtree > before, c.belowParent);
    }
}
