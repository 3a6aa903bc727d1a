// The transform constraint on a real scene: following a source with offsets, on and off, the
// parts of the pose it binds, and its place in the frame (after frame ticks, before the cable).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/fx/RopeCable.h"
#include "engine/fx/TransformConstraint.h"
#include "support/TestScene.h"

namespace {

using Engine::TransformConstraint;

// Places one object relative to another through a constraint and checks the pose after scene
// frames. The fixture gives a hand a turned pose and a kunai a constraint that follows it with a
// position and a rotation offset. Tests then move, switch off or destroy parts of that pair and
// compare world poses within a small tolerance. The last test adds a moving source and a cable, to
// check the order of the stages within one frame.
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
    // lets through about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1, 1e-5f);
}

// Moves its object forward in every frame tick.
class Walker : public Engine::Component {
protected:
    // The step is along the world's z axis, not the object's own forward: the hand faces +x, yet
    // goes from (1, 2, 3) to (1, 2, 4).
    void OnFrameTick() override { GetTransform().Translate({0, 0, 1}); }
};

class ConstraintTest : public ::testing::Test {
protected:
    // A yaw of 90 degrees turns the offset (0, 0, 1) into (1, 0, 0), so the kunai belongs at (2,
    // 2, 3) with a yaw of 90 + 10 = 100 degrees.
    ConstraintTest() {
        hand.GetTransform().SetPositionAndRotation({1, 2, 3}, Yaw(90));
        constraint.SetSource(&hand.GetTransform());
        constraint.SetPositionOffset({0, 0, 1});
        constraint.SetRotationOffset(Yaw(10));
    }

    TestSupport::TestScene test;
    Engine::SceneObject& hand = test.scene.CreateObject("Hand");
    Engine::SceneObject& kunai = test.scene.CreateObject("Kunai");
    TransformConstraint& constraint = kunai.AddComponent<TransformConstraint>();
};

TEST_F(ConstraintTest, FollowsTheSourceWithOffsetsInItsSpace) {
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {2, 2, 3});  // 1 m along the hand's forward (+x)
    ExpectSameRotation(kunai.GetTransform().GetRotation(), Yaw(100));

    // With the hand's turn removed, the same offset points along +z, which shows that it turns
    // with the source and is not fixed in the world.
    hand.GetTransform().SetPositionAndRotation({0, 0, 10}, Yaw(0));
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {0, 0, 11});
    ExpectSameRotation(kunai.GetTransform().GetRotation(), Yaw(10));
}

TEST_F(ConstraintTest, StopsFollowingWhenOffAndSnapsBackWhenOn) {
    test.RunFrame();
    constraint.SetEnabled(false);
    hand.GetTransform().SetPosition({-5, 0, 0});
    kunai.GetTransform().SetPosition({7, 7, 7});
    test.RunFrames(3);
    ExpectNear(kunai.GetTransform().GetPosition(), {7, 7, 7});

    constraint.SetEnabled(true);
    // One frame is enough, with no gradual return: the hand still has its yaw of 90 degrees, so
    // the kunai lands 1 m along +x from (-5, 0, 0).
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {-4, 0, 0});
}

TEST_F(ConstraintTest, CapturedOffsetsKeepThePoseEvenUnderAParent) {
    Engine::SceneObject& holder = test.scene.CreateObject("Holder");
    holder.GetTransform().SetPositionAndRotation({0, 1, 0}, Yaw(-45));
    kunai.SetParent(&holder);
    kunai.GetTransform().SetPositionAndRotation({4, 4, 4}, Yaw(30));
    // Replaces the fixture's offsets with those that match the current poses. The difference (3,
    // 2, 1) becomes (-1, 2, 3) in the hand's space, and the rotation offset 30 - 90 = -60 degrees.
    // The turned and raised holder must not shift the result, since the poses compared are world
    // poses.
    constraint.CaptureOffsets();
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {4, 4, 4});
    ExpectSameRotation(kunai.GetTransform().GetRotation(), Yaw(30));

    hand.GetTransform().Translate({0, 2, 0});
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {4, 6, 4});
}

TEST_F(ConstraintTest, BindsOnlyThePartsAskedFor) {
    kunai.GetTransform().SetRotation(Yaw(-20));
    constraint.SetConstrainRotation(false);
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {2, 2, 3});
    ExpectSameRotation(kunai.GetTransform().GetRotation(), Yaw(-20));

    constraint.SetConstrainRotation(true);
    constraint.SetConstrainPosition(false);
    // Put away from the constrained place, so that a position still being bound would show as a
    // jump back to (2, 2, 3).
    kunai.GetTransform().SetPosition({0, 0, 0});
    test.RunFrame();
    ExpectNear(kunai.GetTransform().GetPosition(), {0, 0, 0});
    ExpectSameRotation(kunai.GetTransform().GetRotation(), Yaw(100));
}

TEST_F(ConstraintTest, LeavesTheTransformWhereItIsOnceTheSourceIsGone) {
    // Needed to bring the kunai to the constrained pose before the source goes.
    test.RunFrame();
    test.scene.Destroy(hand);
    test.RunFrames(3);
    ExpectNear(kunai.GetTransform().GetPosition(), {2, 2, 3});
}

TEST_F(ConstraintTest, AppliesAfterTheFrameTicksAndBeforeTheCableReadsItsEnd) {
    // The walker is added after the constraint, so running components in the order they were added
    // would place the kunai before the hand moves.
    hand.AddComponent<Walker>();
    Engine::SceneObject& shoulder = test.scene.CreateObject("Shoulder");
    Engine::RopeCable& rope = shoulder.AddComponent<Engine::RopeCable>();
    rope.SetEnd(&kunai.GetTransform());
    // A single frame, so a stage out of order cannot catch up: a constraint applied before the
    // walk would leave the kunai at (2, 2, 3), and a cable read before the constraint would miss
    // the new pose.
    test.RunFrame();
    // The hand walked 1 m this frame; the kunai and the cable's end are already there.
    ExpectNear(kunai.GetTransform().GetPosition(), {2, 2, 4});
    ExpectNear(rope.GetPoints().back(), {2, 2, 4});
}

}  // namespace
