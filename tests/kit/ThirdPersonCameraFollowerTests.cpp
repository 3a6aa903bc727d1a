// ThirdPersonCameraFollower: where it settles behind a turned target, the height range, the look,
// Reset and UpdateTarget.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "kit/camera/ThirdPersonCameraFollower.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::SameRotation;
using Engine::Testing::VecNear;

// Checks where the follower brings its camera when its target is turned, height-limited, reset or
// replaced. The rig places a target facing +x and a camera away from its goal, then sets the
// follower's fields before the first frame runs. The tests run some seconds of frames so that the
// eased motion settles, and compare the camera's pose with one worked out by hand.
struct ChaseRig {
    ChaseRig() {
        Engine::ConstructionScope batch(test.scene);
        target = &test.scene.CreateObject("Target").GetTransform();
        target->SetPositionAndRotation({5, 1, 5}, Engine::Euler(0, 90, 0));
        Engine::Transform& camera = test.scene.CreateObject("Camera").GetTransform();
        camera.SetPositionAndRotation({0, 3, -4}, Engine::Euler(10, 0, 0));
        follower = &camera.GetSceneObject().AddComponent<ThirdPersonCameraFollower>();
        follower->_target = *target;
        follower->_offset = {0, 2, -6};
        follower->_shift = {0, 1, 0};
        follower->_minMaxY = FloatRange(-5, 5);
        follower->_lookAtOffset = 0.5f;
    }
    [[nodiscard]] Engine::Transform& Camera() const { return follower->GetTransform(); }
    // Owns the objects that the two pointers below refer to, so they must not be used after the
    // rig is gone.
    TestSupport::TestScene test;
    Engine::Transform* target = nullptr;
    ThirdPersonCameraFollower* follower = nullptr;
};

TEST(ThirdPersonCameraFollowerTest, SettlesBehindTheTargetsHeadingLookingAboveIt) {
    ChaseRig rig;
    rig.test.RunSeconds(5);
    // The target faces +x: "behind" is -x. Followed point (5, 2, 5); offset turned: (-6, 2, 0).
    EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {-1, 4, 5}, 1e-2f));
    // The point looked at is the followed point raised by _lookAtOffset: 2 + 0.5 = 2.5.
    const glm::vec3 look = Engine::Normalized(glm::vec3(5, 2.5f, 5) - glm::vec3(-1, 4, 5));
    EXPECT_TRUE(VecNear(rig.Camera().Forward(), look, 1e-2f));
    // Without roll, the up vector's y equals the horizontal length of the unit forward vector,
    // here 6 / 6.18, about 0.97.
    EXPECT_NEAR(rig.Camera().Up().y, glm::length(glm::vec2(look.x, look.z)), 1e-2f) << "no roll";
}

TEST(ThirdPersonCameraFollowerTest, HeightStaysWithinItsRangeAboutTheTarget) {
    struct Case {
        const char* name;
        FloatRange range;
        float height;  // expected camera y; the target stands at y 1 and the goal is y 4
    };
    // The range counts from the target's y of 1: (0, 1.5) caps the goal of 4 at 2.5, (4, 6) lifts
    // it to 5, and (-5, 5) allows -4 to 6.
    const Case cases[] = {
        {"goal within range", FloatRange(-5, 5), 4},
        {"capped above", FloatRange(0, 1.5f), 2.5f},
        {"raised from below", FloatRange(4, 6), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChaseRig rig;
        rig.follower->_minMaxY = c.range;
        rig.test.RunSeconds(5);
        EXPECT_NEAR(rig.Camera().GetPosition().y, c.height, 1e-2f);
    }
}

TEST(ThirdPersonCameraFollowerTest, ResetReturnsToTheStartAndUpdateTargetSwitches) {
    ChaseRig rig;
    rig.test.RunSeconds(2);
    // The pose is compared before another frame runs, because the target is still set and would
    // draw the camera away again.
    rig.follower->Reset();
    EXPECT_EQ(rig.Camera().GetPosition(), glm::vec3(0, 3, -4));
    EXPECT_TRUE(SameRotation(rig.Camera().GetRotation(), Engine::Euler(10, 0, 0)));

    Engine::Transform& other = rig.test.scene.CreateObject("Other").GetTransform();
    other.SetPosition({-20, 0, 0});  // facing +z: the camera ends up behind it along -z
    rig.follower->UpdateTarget(other);
    rig.test.RunSeconds(5);
    // The shift and the offset still apply, unturned: y is 0 + 1 + 2 = 3 and z is -6.
    EXPECT_TRUE(VecNear(rig.Camera().GetPosition(), {-20, 3, -6}, 1e-2f));
}

}  // namespace
