/*
 * Checks planes, axis-aligned boxes and 2D rectangles against values worked out by hand, in tables
 * where one shape meets many rays, points or boxes. The edges decide much of it: a box includes
 * its whole surface, while a rectangle owns its minimum edges but not its maximum ones. Shapes are
 * built in more than one way, such as centre and size or minimum and maximum, and the results have
 * to agree. The tests share no state and can run in any order.
 */
#include "engine/math/Geometry.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/MathTestUtil.h"

namespace Engine {
namespace {

using Testing::VecNear;

// The distance is written on a miss too: -5 when the plane lies behind the ray, 0 when the ray is
// parallel, has no direction or starts on the plane. A start on the plane counts as a miss.
TEST(Geometry, PlaneRaycastHitsOnlyAhead) {
    // The plane is y = 2. Distances are in world units whatever the direction's length: from y = 7
    // the direction (0, -3, 0) still gives 5, and the slanted ray drops 5 while moving 5 sideways,
    // so it travels 5 * sqrt(2).
    const Plane ground(Up(), glm::vec3(0, 2, 0));
    const struct {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {"straight down", Ray({1, 7, 1}, Down()), true, 5},
        {"slanted", Ray({0, 7, 0}, {0, -1, 1}), true, 5 * std::sqrt(2.0f)},
        {"long direction", Ray({0, 7, 0}, {0, -3, 0}), true, 5},
        {"from below", Ray({0, -1, 0}, Up()), true, 3},
        {"pointing away", Ray({0, 7, 0}, Up()), false, -5},
        {"parallel", Ray({0, 7, 0}, Forward()), false, 0},
        {"zero direction", Ray({0, 7, 0}, glm::vec3(0)), false, 0},
        {"starting on it", Ray({3, 2, 3}, Down()), false, 0},
    };
    for (const auto& c : cases) {
        // No row expects 123, so a Raycast that left the distance untouched would fail.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.name;
        EXPECT_NEAR(enter, c.enter, 1e-4f) << c.name;
        // On a miss the distance does not lead to a point on the plane in general, so only hits
        // are followed back to y = 2.
        if (c.hit) {
            EXPECT_NEAR(c.ray.GetPoint(enter).y, 2.0f, 1e-4f) << c.name;
        }
    }
}

TEST(Geometry, PlaneMeasuresFromEitherSide) {
    // A wall facing +z at z = 10, given with a normal that is not unit length.
    const Plane wall({0, 0, 2}, glm::vec3(4, 4, 10));
    // The normal (0, 0, 2) has to be brought to unit length first; used as given, the distance
    // would come out as 6 instead of 3. The sign tells the side: positive where the normal points.
    EXPECT_NEAR(wall.GetDistanceToPoint({1, 1, 13}), 3.0f, 1e-5f);
    EXPECT_NEAR(wall.GetDistanceToPoint({1, 1, 8}), -2.0f, 1e-5f);
    EXPECT_TRUE(wall.GetSide({0, 0, 11}));
    EXPECT_FALSE(wall.GetSide({0, 0, 9}));
    EXPECT_TRUE(VecNear(wall.ClosestPointOnPlane({1, -1, 13}), {1, -1, 10}));
    EXPECT_TRUE(VecNear(wall.ClosestPointOnPlane({1, -1, 7}), {1, -1, 10}));

    // The second constructor takes the distance term of dot(normal, p) + distance = 0, so a wall
    // at z = 10 facing +z has -10, not 10.
    const Plane same(Forward(), -10.0f);
    EXPECT_TRUE(VecNear(same.normal, wall.normal));
    EXPECT_NEAR(same.distance, wall.distance, 1e-5f);
}

TEST(Geometry, BoundsContainsAndIntersectsIncludeTheSurface) {
    const Bounds box({0, 1, 0}, {2, 2, 4});  // x -1..1, y 0..2, z -2..2
    EXPECT_TRUE(VecNear(box.Min(), {-1, 0, -2}));
    EXPECT_TRUE(VecNear(box.Max(), {1, 2, 2}));

    const struct {
        glm::vec3 point;
        bool inside;
    } points[] = {{{0, 1, 0}, true},      {{1, 2, 2}, true},       {{-1, 0, -2}, true},
                  {{1.01f, 1, 0}, false}, {{0, -0.01f, 0}, false}, {{0, 1, 2.01f}, false}};
    for (const auto& p : points) EXPECT_EQ(box.Contains(p.point), p.inside) << Testing::Format(p.point);

    const struct {
        Bounds other;
        bool intersects;
    } others[] = {
        {Bounds::FromMinMax({0.5f, 0.5f, 0.5f}, {3, 3, 3}), true},              // overlapping corner
        {Bounds::FromMinMax({1, 0, 0}, {2, 1, 1}), true},                       // touching face
        {Bounds::FromMinMax({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}), true},  // inside
        {Bounds::FromMinMax({1.1f, 0, 0}, {2, 1, 1}), false},                   // apart in x only
        {Bounds::FromMinMax({0, 0, 2.5f}, {1, 1, 3}), false},                   // apart in z only
    };
    for (const auto& o : others) {
        // Asked both ways round, because the answer may not depend on which box is the caller.
        EXPECT_EQ(box.Intersects(o.other), o.intersects) << Testing::Format(o.other.Min());
        EXPECT_EQ(o.other.Intersects(box), o.intersects) << Testing::Format(o.other.Min());
    }
}

TEST(Geometry, BoundsEncapsulateGrowsJustEnough) {
    Bounds box = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
    // A point already inside must leave the box bit for bit as it was, hence the exact comparison.
    box.Encapsulate(glm::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(box, Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}));
    box.Encapsulate(glm::vec3(3, -1, 0.5f));
    EXPECT_TRUE(VecNear(box.Min(), {0, -1, 0}));
    EXPECT_TRUE(VecNear(box.Max(), {3, 1, 1}));
    // This box spans -1..1 in x and y and 4..6 in z. Joined with the current 0..3, -1..1 and 0..1
    // it gives -1..3, -1..1 and 0..6; the gap in z between 1 and 4 is swallowed.
    box.Encapsulate(Bounds({0, 0, 5}, {2, 2, 2}));
    EXPECT_TRUE(VecNear(box.Min(), {-1, -1, 0}));
    EXPECT_TRUE(VecNear(box.Max(), {3, 1, 6}));
    EXPECT_TRUE(VecNear(box.Size(), {4, 2, 6}));
}

TEST(Geometry, RectContainsOwnsMinEdgesOnly) {
    // The arguments are x, y, width and height, while MinMaxRect takes the far corner: 10 + 100 =
    // 110 and 20 + 50 = 70.
    const Rect rect(10, 20, 100, 50);
    EXPECT_EQ(rect, Rect::MinMaxRect(10, 20, 110, 70));
    EXPECT_EQ(rect.XMax(), 110.0f);
    EXPECT_EQ(rect.YMax(), 70.0f);
    EXPECT_EQ(rect.Center(), glm::vec2(60, 45));

    const struct {
        glm::vec2 point;
        bool inside;
    } points[] = {{{60, 45}, true},  {{10, 20}, true},    {{109.9f, 69.9f}, true}, {{110, 45}, false},
                  {{60, 70}, false}, {{9.9f, 45}, false}, {{60, 19.9f}, false}};
    for (const auto& p : points)
        EXPECT_EQ(rect.Contains(p.point), p.inside) << p.point.x << ", " << p.point.y;

    // Two halves of the screen never both claim the seam.
    const Rect left(0, 0, 50, 100), right(50, 0, 50, 100);
    EXPECT_FALSE(left.Contains({50, 10}));
    EXPECT_TRUE(right.Contains({50, 10}));
    // A negative width is not turned round: x = 8 lies between 5 and 10, yet the rectangle does
    // not contain it.
    EXPECT_FALSE(Rect(10, 10, -5, 5).Contains({8, 12}));
}

}  // namespace
}  // namespace Engine
