// LookAtCameraFollower: the goal from the follow flags, relative angles and target heading; the
// damped glide; following switched off; the look.
#include <gtest/gtest.h>

#include <functional>

#include "engine/math/Rotation.h"
#include "kit/camera/LookAtCameraFollower.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::SameRotation;
using Engine::Testing::VecNear;

// A camera at the origin and a target at (4, 1, 20). With the default offset of (0, 11, -10) the
// goal is (4, 12, 10), the figure most tests below start from.
struct FollowerRig {
    explicit FollowerRig(const std::function<void(LookAtCameraFollower&)>& configure) {
        Engine::ConstructionScope batch(test.scene);
        target = &test.scene.CreateObject("Target").GetTransform();
        target->SetPosition({4, 1, 20});
        follower = &test.scene.CreateObject("Camera").AddComponent<LookAtCameraFollower>();
        follower->_target = *target;
        // Runs after the target is assigned and before the scope ends, so a test can change
        // fields, or turn the target, in time for the goal computed on creation.
        configure(*follower);
    }
    [[nodiscard]] Engine::Transform& Camera() const { return follower->GetTransform(); }
    TestSupport::TestScene test;
    Engine::Transform* target = nullptr;
    LookAtCameraFollower* follower = nullptr;
};

TEST(LookAtCameraFollowerTest, TheGoalFollowsTheFlagsAndAngles) {
    struct Case {
        const char* name;
        std::function<void(LookAtCameraFollower&)> configure;
        glm::vec3 goal;
    };
    // An axis that is not followed takes its value from the offset alone: with x off, the goal's x
    // is 0 instead of the target's 4.
    const Case cases[] = {
        {"the offset from the target", [](LookAtCameraFollower&) {}, {4, 12, 10}},
        {"x not followed", [](LookAtCameraFollower& f) { f._followX = false; }, {0, 12, 10}},
        {"all follow flags off: the offset alone",
         [](LookAtCameraFollower& f) { f._followX = f._followY = f._followZ = false; },
         {0, 11, -10}},
        // 90 degrees about up turns the offset's -z (behind) into -x.
        {"all off, turned by the relative angles",
         [](LookAtCameraFollower& f) {
             f._followX = f._followY = f._followZ = false;
             f._hasRelativeRotation = true;
             f._relativeAngles = {0, 90};
         },
         {-10, 11, 0}},
        {"the target's heading counts only while looking at it",
         [](LookAtCameraFollower& f) {
             f._followRotationY = true;
             f._target->SetRotation(Engine::Euler(0, 90, 0));
         },
         {4, 12, 10}},
        {"looking at it, the offset turns with its heading",
         [](LookAtCameraFollower& f) {
             // A heading of 90 degrees turns the offset (0, 11, -10) into (-10, 11, 0). Added to
             // the target at (4, 1, 20), that gives (-6, 12, 20).
             f._followRotationY = true;
             f._shouldLookAt = true;
             f._target->SetRotation(Engine::Euler(0, 90, 0));
         },
         {-6, 12, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowerRig rig(c.configure);
        // MoveToPosition reports the goal and moves nothing. It is read before any frame has run,
        // so the goal must already exist on creation.
        EXPECT_TRUE(VecNear(rig.follower->MoveToPosition(), c.goal, 1e-3f));
        EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {0, 0, 0})) << "not moved on creation";
        // Long enough for the damped glide to settle; the looser tolerance afterwards allows for
        // what little distance may remain.
        rig.test.RunSeconds(5);
        EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), c.goal, 1e-2f));
    }
}

TEST(LookAtCameraFollowerTest, WithFollowingOffItKeepsGlidingToTheLastGoal) {
    FollowerRig rig([](LookAtCameraFollower& f) { f._shouldFollow = false; });
    EXPECT_FALSE(rig.follower->ShouldFollow());
    // A short run first, so that the target moves away while the camera is still on its way.
    rig.test.RunSeconds(0.1f);
    rig.target->SetPosition({-30, 0, 0});
    rig.test.RunSeconds(5);
    EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {4, 12, 10}, 1e-2f)) << "the goal computed on creation";
    // Computes the goal afresh, even with following off, and jumps there without a frame: (-30, 0,
    // 0) plus the offset is (-30, 11, -10).
    rig.follower->UpdatePositionImmediately();
    EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {-30, 11, -10}));
    // Moving the target once more shows that the jump replaced the stored goal as well as the
    // position. Otherwise the camera would now glide back towards (4, 12, 10).
    rig.target->SetPosition({50, 0, 0});
    rig.test.RunSeconds(2);
    EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {-30, 11, -10}, 1e-3f));
}

// The camera starts at the origin, so the length of its position is the distance it has covered.
TEST(LookAtCameraFollowerTest, TheGlideIsDampedAndSpeedLimited) {
    FollowerRig rig([](LookAtCameraFollower& f) { f._maxSpeed = 6; });
    rig.test.RunSeconds(1);
    // 12.6 m away: at most 6 m in the first second.
    EXPECT_LE(glm::length(rig.Camera().GetPosition()), 6.0f + 1e-3f);
    // The speed limit alone would also pass for a camera that hardly moves, so this asks for real
    // progress.
    EXPECT_GT(glm::length(rig.Camera().GetPosition()), 3.0f);
}

// Three rigs cover the three cases: looking at the target, taking fixed angles, and neither.
TEST(LookAtCameraFollowerTest, RotationLooksAtTheTargetOrTakesTheRelativeAngles) {
    FollowerRig looking([](LookAtCameraFollower& f) {
        f._shouldLookAt = true;
        // The look point is the target plus this offset, (4, 3, 20). Seen from the origin that is
        // the direction itself; from the goal at (4, 12, 10) it becomes (0, -9, 10).
        f._lookAtOffset = {0, 2, 0};
    });
    // Rotated on creation already, from where the camera stands.
    EXPECT_TRUE(VecNear(looking.Camera().Forward(), Engine::Normalized(glm::vec3(4, 3, 20))));
    looking.test.RunSeconds(5);
    EXPECT_TRUE(VecNear(looking.Camera().Forward(), Engine::Normalized(glm::vec3(0, -9, 10)), 1e-3f));

    FollowerRig angled([](LookAtCameraFollower& f) {
        f._hasRelativeRotation = true;
        // The first angle is the pitch and the second the yaw. No frame is run before the check,
        // so the rotation has to be applied on creation.
        f._relativeAngles = {30, 0};
    });
    EXPECT_TRUE(SameRotation(angled.Camera().GetRotation(), Engine::Euler(30, 0, 0)));

    // With neither flag set, only the position is driven, so a rotation given before creation has
    // to survive a second of gliding.
    FollowerRig neither(
        [](LookAtCameraFollower& f) { f.GetTransform().SetRotation(Engine::Euler(0, 45, 0)); });
    neither.test.RunSeconds(1);
    EXPECT_TRUE(SameRotation(neither.Camera().GetRotation(), Engine::Euler(0, 45, 0))) << "left alone";
}

}  // namespace
