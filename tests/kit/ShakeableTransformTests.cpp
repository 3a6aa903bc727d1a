// ShakeableTransform: trauma stays in 0..1, recovers at its speed, and shakes within its maxima with
// the power of the trauma; a calm transform stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/motion/ShakeableTransform.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

// Drives a shaking transform through its trauma value and checks how far it moves. The first test
// sets and adds trauma without running a frame, so nothing recovers in between. The second runs
// frames and compares each offset and angle with a limit that shrinks with the square of the
// trauma, until the transform is at rest again.
struct ShakeFixture {
    ShakeFixture() : shake(test.scene.CreateObject("Camera shake").AddComponent<ShakeableTransform>()) {}
    // Must stay declared before shake: members are built in this order, and shake refers to a
    // component created in this scene.
    TestSupport::TestScene test;
    ShakeableTransform& shake;
};

TEST(ShakeableTransformTest, TraumaIsAddedAndStaysWithinZeroToOne) {
    struct Case {
        const char* name;
        float before;
        void (*add)(ShakeableTransform&);
        float after;
    };
    // A middle trauma on a small one makes 0.3 + 0.6 = 0.9; the first, fourth and last rows run
    // into the limits at 1 and 0.
    const std::vector<Case> cases = {
        {"InduceStress(2) on a calm transform", 0, [](ShakeableTransform& s) { s.InduceStress(2); }, 1},
        {"a small trauma", 0, [](ShakeableTransform& s) { s.AddSmallTrauma(); }, 0.3f},
        {"a middle trauma on a small one", 0.3f, [](ShakeableTransform& s) { s.AddMiddleTrauma(); }, 0.9f},
        {"a big trauma on top", 0.5f, [](ShakeableTransform& s) { s.AddBigTrauma(); }, 1},
        {"negative stress calms, never below 0", 0.2f, [](ShakeableTransform& s) { s.InduceStress(-1); }, 0},
    };
    ShakeFixture fixture;
    for (const Case& c : cases) {
        fixture.shake.trauma = c.before;
        c.add(fixture.shake);
        EXPECT_FLOAT_EQ(fixture.shake.trauma, c.after) << c.name;
    }
}

TEST(ShakeableTransformTest, ABigTraumaDiesOutInTwoThirdsOfASecondWithinTheMaxima) {
    ShakeFixture fixture;
    fixture.test.RunFrame();  // created, seed drawn
    EXPECT_GE(fixture.shake.seed, 0.0f);
    EXPECT_LE(fixture.shake.seed, 1.0f);
    fixture.shake.AddBigTrauma();
    const Engine::Transform& transform = fixture.shake.GetTransform();
    float largest = 0;
    for (int frame = 0; frame < 40; ++frame) {  // 2/3 s at 60 frames per second
        // Taken before the frame. Trauma only falls from here on, so this is the highest value the
        // frame can use. At trauma 0.5 the square is 0.25, which allows 0.125 per axis.
        const float shake = fixture.shake.trauma * fixture.shake.trauma;
        fixture.test.RunFrame();
        const glm::vec3 offset = transform.GetLocalPosition();
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), 0.5f * shake + 1e-6f);
        // Each axis may turn by up to 2 degrees; all three together come to about 2 * sqrt(3) =
        // 3.5 degrees.
        EXPECT_LE(Engine::Angle(transform.GetLocalRotation(), Engine::Identity()),
                  2 * std::sqrt(3.0f) * shake + 1e-3f);
        largest = std::max(largest, glm::length(offset));
    }
    // Without this, a transform that never moved would pass every limit above.
    EXPECT_GT(largest, 0.05f);  // it did shake
    EXPECT_NEAR(fixture.shake.trauma, 0.0f, 1e-5f);
    // Trauma may still be a hair above zero after the loop, so one more frame runs before the rest
    // pose is checked.
    fixture.test.RunFrame();
    EXPECT_TRUE(Engine::Testing::VecNear(transform.GetLocalPosition(), {0, 0, 0}, 1e-6f));
    EXPECT_TRUE(Engine::Testing::SameRotation(transform.GetLocalRotation(), Engine::Identity()));
}

}  // namespace
