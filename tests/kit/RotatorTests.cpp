// Rotator: a steady turn of -(speed x factor x frame time) degrees about an axis of the object's own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/motion/Rotator.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

// Runs a spinning object for one second and compares its rotation with a turn worked out by hand.
// The angle is the negated product of speed and factor: 90 degrees a second at factor 0.5 gives
// -45. Each row gets its own scene, so no rotation carries over.
TEST(RotatorTest, TurnsBackwardsAboutItsLocalAxisAtItsSpeedTimesTheFactor) {
    struct Case {
        const char* name;
        glm::quat start;
        glm::vec3 axis;
        float degreesPerSecond, factor;
        glm::quat expectedAfterOneSecond;
    };
    // Tipped by 90 degrees, the object's own up no longer matches the scene's. Its expected turn
    // is multiplied on the right, which applies it about the object's own axis; on the left it
    // would turn about the parent's up.
    const glm::quat tipped = Engine::AngleAxis(90, Engine::Right());
    const std::vector<Case> cases = {
        {"about up: forward turns left", Engine::Identity(), Engine::Up(), 90, 1,
         Engine::AngleAxis(-90, Engine::Up())},
        {"the factor scales it", Engine::Identity(), Engine::Up(), 90, 0.5f,
         Engine::AngleAxis(-45, Engine::Up())},
        {"a stopped factor", Engine::Identity(), Engine::Up(), 90, 0, Engine::Identity()},
        {"the axis is the object's own", tipped, Engine::Up(), 30, 1,
         tipped * Engine::AngleAxis(-30, Engine::Up())},
    };
    for (const Case& c : cases) {
        TestSupport::TestScene test;
        auto& object = test.scene.CreateObject("Spinner");
        object.GetTransform().SetLocalRotation(c.start);
        auto& rotator = object.AddComponent<Rotator>();
        rotator._axis = c.axis;
        rotator._rotationAnglePerSecond = c.degreesPerSecond;
        rotator.speedFactor = c.factor;
        // 60 frames make up the one second that the expected rotations are given for.
        test.RunFrames(60);
        EXPECT_TRUE(Engine::Testing::SameRotation(object.GetTransform().GetLocalRotation(),
                                                  c.expectedAfterOneSecond, 1e-3f))
            << c.name;
    }
}

}  // namespace
