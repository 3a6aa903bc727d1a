// Oriented boxes: Contains and ClosestPoint on a turned box, and the behaviour that takes the box
// from its object or from its fields.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/extensions/OrientedBoundingBoxExtension.h"
#include "kit/physics/OrientedBoundingBoxBehavior.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::VecNear;
using OsprelGames::Tools::Extensions::ClosestPoint;
using OsprelGames::Tools::Extensions::Contains;

// 4 wide, 2 tall, 6 deep, turned 30 degrees about up, centred at (1, 2, 3).
OrientedBoundingBox TurnedBox() {
    // The values are the orientation, the centre and the full size. The faces therefore lie 2, 1
    // and 3 from the centre along the box's own axes, and the cases below are built on those half
    // sizes.
    return {Engine::AngleAxis(30, Engine::Up()), {1, 2, 3}, {4, 2, 6}};
}

// A point `along` its own axes from the centre of the box.
glm::vec3 Local(const OrientedBoundingBox& obb, const glm::vec3& along) {
    // Only the offset is rotated, and the centre is added afterwards. An offset of (2, 1, 3)
    // therefore lands on a corner whatever the orientation.
    return obb.center + obb.orientation * along;
}

TEST(OrientedBoundingBoxExtensionTest, ContainsPointsWithinHalfTheSizeAlongEachOwnAxis) {
    const OrientedBoundingBox obb = TurnedBox();
    // The margin is small against the box but well above float rounding at these coordinates, so
    // the cases beside a face do not depend on rounding. The corner case has no margin: a point on
    // the surface counts as inside.
    const float out = 1e-3f;
    struct Case {
        const char* name;
        glm::vec3 along;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"the centre", {0, 0, 0}, true},
        {"a corner", {2, 1, 3}, true},
        {"just outside the right face", {2 + out, 0, 0}, false},
        {"just outside the left face", {-2 - out, 0, 0}, false},
        {"just outside the top", {0, 1 + out, 0}, false},
        {"just outside the bottom", {0, -1 - out, 0}, false},
        {"just outside the front", {0, 0, 3 + out}, false},
        {"just outside the back", {0, 0, -3 - out}, false},
        {"just inside the front", {0, 0, 3 - out}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Contains(obb, Local(obb, c.along)), c.inside) << c.name;
    // Along the world axes it would be the wrong box: (1 + 2.9, 2, 3) is outside once turned.
    EXPECT_FALSE(Contains(obb, {3.9f, 2, 3}));
}

// In the box's own axes the expected point is each coordinate clamped to the half size: (5, 0.5,
// 1) becomes (2, 0.5, 1), and (9, -7, -8) becomes (2, -1, -3). Coordinates already within range
// are kept.
TEST(OrientedBoundingBoxExtensionTest, ClosestPointIsThePointInsideAndOnTheSurfaceOutside) {
    const OrientedBoundingBox obb = TurnedBox();
    struct Case {
        const char* name;
        glm::vec3 along, expectedAlong;
    };
    const std::vector<Case> cases = {
        {"inside: itself", {1, -0.5f, 2}, {1, -0.5f, 2}},
        {"the centre: itself", {0, 0, 0}, {0, 0, 0}},
        {"beyond one face: onto it", {5, 0.5f, 1}, {2, 0.5f, 1}},
        {"beyond a corner: the corner", {9, -7, -8}, {2, -1, -3}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(VecNear(ClosestPoint(obb, Local(obb, c.along)), Local(obb, c.expectedAlong), 1e-4f))
            << c.name;
    }
}

TEST(OrientedBoundingBoxExtensionTest, TheBehaviourTakesEachPartFromItsObjectOrItsFields) {
    TestSupport::TestScene test;
    auto& object = test.scene.CreateObject("Crate");
    object.GetTransform().SetPosition({4, 0, -1});
    object.GetTransform().SetRotation(Engine::AngleAxis(45, Engine::Up()));
    object.GetTransform().SetLocalScale({2, 3, 4});
    // The component is added after the transform is set and no flag is touched, so the first three
    // checks cover the default, where every part comes from the object. The local scale is used
    // directly as the full size.
    auto& behaviour = object.AddComponent<OrientedBoundingBoxBehavior>();
    EXPECT_TRUE(VecNear(behaviour.GetOBB().center, {4, 0, -1}));
    EXPECT_TRUE(VecNear(behaviour.GetOBB().size, {2, 3, 4}));
    EXPECT_TRUE(
        Engine::Testing::SameRotation(behaviour.GetOBB().orientation, Engine::AngleAxis(45, Engine::Up())));

    // Every field value differs from the object's own, for example a turn of 90 degrees against
    // 45, so a part still read from the transform would fail its check.
    behaviour._orientationFromGO = false;
    behaviour._eulerOrientation = {0, 90, 0};
    behaviour._centerFromGO = false;
    behaviour._center = {1, 1, 1};
    behaviour._sizeFromGO = false;
    behaviour._size = {5, 5, 5};
    // The box is refreshed once all six fields are set, and the checks that follow read the result
    // of that one update.
    behaviour.UpdateOBB();
    EXPECT_TRUE(VecNear(behaviour.GetOBB().center, {1, 1, 1}));
    EXPECT_TRUE(VecNear(behaviour.GetOBB().size, {5, 5, 5}));
    EXPECT_TRUE(Engine::Testing::SameRotation(behaviour.GetOBB().orientation, Engine::Euler(0, 90, 0)));
}

}  // namespace
