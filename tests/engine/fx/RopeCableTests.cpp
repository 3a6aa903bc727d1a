// The verlet rope cable on a real scene: its length bound, settling under gravity, the end
// (a transform or a point), the reset of its points and the enable switch.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/fx/RopeCable.h"
#include "support/TestScene.h"

namespace {

using Engine::RopeCable;

// Simulates a hanging cable as a chain of points and checks its shape after a number of frames.
// The fixture puts the cable on one object and ties its far end to another. Tests then move or
// destroy that end, replace it with a fixed point or change settings, run the scene and read the
// points back. The first point stays on the start and the last on the end, while those between
// move under gravity and the length limit.
constexpr float Length = 3;
// Ten segments need eleven points, and a 3 m cable gives each segment 0.3 m.
constexpr int Segments = 10;

// A 3 m cable hanging between two points 2 m apart at the same height.
class RopeCableTest : public ::testing::Test {
protected:
    RopeCableTest() {
        start.GetTransform().SetPosition({0, 5, 0});
        end.GetTransform().SetPosition({2, 5, 0});
        rope.SetCableLength(Length);
        rope.SetSegmentCount(Segments);
        rope.SetIterations(30);
        rope.SetEnd(&end.GetTransform());
    }
    // Largest distance any point moved over one more frame.
    float Motion() {
        // Copied before the frame, which moves the points. Calling this therefore advances the
        // simulation by one frame as well as measuring it.
        const std::vector<glm::vec3> before(rope.GetPoints().begin(), rope.GetPoints().end());
        test.RunFrame();
        float most = 0;
        for (int i = 0; i <= Segments; ++i)
            most = std::max(most, glm::distance(before[i], rope.GetPoints()[i]));
        return most;
    }

    TestSupport::TestScene test;
    Engine::SceneObject& start = test.scene.CreateObject("Hand");
    Engine::SceneObject& end = test.scene.CreateObject("Kunai");
    // Declared after the scene and both objects, as it is added to the start; the constructor body
    // then finds all of them ready.
    RopeCable& rope = start.AddComponent<RopeCable>();
};

TEST_F(RopeCableTest, HangsWithinItsLengthAndSettlesUnderGravity) {
    test.RunSeconds(6);
    const auto points = rope.GetPoints();
    ASSERT_EQ(points.size(), static_cast<std::size_t>(Segments + 1));
    EXPECT_EQ(points.front(), glm::vec3(0, 5, 0));
    EXPECT_EQ(points.back(), glm::vec3(2, 5, 0));
    // Only the upper bound is checked, with 2% allowed for stretch: 0.306 m a segment and 3.06 m
    // in all.
    for (int i = 0; i < Segments; ++i)
        EXPECT_LE(glm::distance(points[i], points[i + 1]), Length / Segments * 1.02f);
    EXPECT_LE(rope.GetCurrentLength(), Length * 1.02f);

    EXPECT_LT(Motion(), 1e-3f);
    // It sags symmetrically, lowest in the middle, by about the 1.005 m of a 3 m catenary over 2 m.
    const glm::vec3 middle = points[Segments / 2];
    EXPECT_NEAR(middle.x, 1, 0.05f);
    EXPECT_NEAR(middle.y, 5 - 1.005f, 0.05f);
    for (const glm::vec3& point : points) EXPECT_GE(point.y, middle.y - 1e-4f);
}

TEST_F(RopeCableTest, PullsTautAlongTheLineWhenTheEndIsBeyondItsLength) {
    // The end is 10 m away from a 3 m cable, so the length cannot be kept. The test asks only for
    // a straight line, with a looser tolerance in y for the pull of gravity.
    end.GetTransform().SetPosition({0, 5, 10});
    test.RunSeconds(1);
    const auto points = rope.GetPoints();
    for (int i = 0; i <= Segments; ++i) {
        EXPECT_NEAR(points[i].x, 0, 0.05f);
        EXPECT_NEAR(points[i].y, 5, 0.1f);
        if (i > 0) {
            // Strictly rising z rules out points that bunch up or fold back on the line.
            EXPECT_GT(points[i].z, points[i - 1].z);
        }
    }
}

TEST_F(RopeCableTest, EndFollowsItsTransformAndStaysPutOnceItIsGone) {
    test.RunFrames(10);
    end.GetTransform().SetPosition({1, 3, 4});
    test.RunFrame();
    EXPECT_EQ(rope.GetPoints().back(), glm::vec3(1, 3, 4));

    // With its transform gone, the cable has to hold the last position it read.
    test.scene.Destroy(end);
    test.RunFrames(10);
    EXPECT_EQ(rope.GetPoints().back(), glm::vec3(1, 3, 4));
    EXPECT_EQ(rope.GetEndPoint(), glm::vec3(1, 3, 4));

    rope.SetEndPoint({0, 0, 7});
    test.RunFrame();
    EXPECT_EQ(rope.GetPoints().back(), glm::vec3(0, 0, 7));
}

TEST_F(RopeCableTest, ResetCollapsesThePointsOntoTheStartWithoutMomentum) {
    test.RunFrames(20);  // mid-swing: the points are moving
    // Makes sure there is momentum for the reset to remove; on a cable at rest the test would
    // prove nothing.
    ASSERT_GT(Motion(), 1e-3f);

    rope.ResetPoints();
    for (const glm::vec3& point : rope.GetPoints()) EXPECT_EQ(point, glm::vec3(0, 5, 0));
    // Without gravity and with the end on the start, nothing is left to pull on the points. Verlet
    // integration takes velocity from the difference between current and previous positions, so a
    // reset that left the previous ones alone would show up as movement here.
    rope.SetGravity({0, 0, 0});
    rope.SetEndPoint({0, 5, 0});
    test.RunFrames(5);
    for (const glm::vec3& point : rope.GetPoints()) EXPECT_EQ(point, glm::vec3(0, 5, 0));
}

TEST_F(RopeCableTest, SwitchingOffHidesTheLineAndFreezesTheCable) {
    test.RunFrames(5);
    rope.SetCableEnabled(false);
    EXPECT_FALSE(rope.IsLineVisible());
    EXPECT_FALSE(rope.IsEnabled());
    const std::vector<glm::vec3> frozen(rope.GetPoints().begin(), rope.GetPoints().end());
    // Moved while the cable is off: the points must ignore it now and catch up in the first frame
    // after switching on.
    end.GetTransform().SetPosition({0, 0, 9});
    test.RunFrames(5);
    EXPECT_TRUE(std::equal(frozen.begin(), frozen.end(), rope.GetPoints().begin()));

    rope.SetCableEnabled(true);
    EXPECT_TRUE(rope.IsLineVisible());
    EXPECT_TRUE(rope.IsEnabled());
    test.RunFrame();
    EXPECT_EQ(rope.GetPoints().back(), glm::vec3(0, 0, 9));
}

TEST_F(RopeCableTest, SettingsRejectImpossibleValues) {
    rope.SetCableLength(-2);
    EXPECT_EQ(rope.GetCableLength(), 0);
    rope.SetSegmentCount(0);
    EXPECT_EQ(rope.GetSegmentCount(), 1);
    EXPECT_EQ(rope.GetPoints().size(), 2u);
    rope.SetIterations(0);
    EXPECT_EQ(rope.GetIterations(), 1);
    // A cable of zero length with a single segment still has its ends pinned 2 m apart. The exact
    // comparisons would also fail if a division by zero had put NaN into the points.
    test.RunFrame();
    EXPECT_EQ(rope.GetPoints().front(), glm::vec3(0, 5, 0));
    EXPECT_EQ(rope.GetPoints().back(), glm::vec3(2, 5, 0));
}

}  // namespace
