// RigidbodyRotationStabilizer: damping only on an upright body, the spring towards upright on a
// tipped one, and nothing while disabled.
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::AngleAxis;
using Engine::Testing::SameRotation;
using Engine::Testing::VecNear;

constexpr float Step = 0.02f;
constexpr float Spring = 25.0f * Engine::Pi / 2.0f;  // about 39.3 rad/s² at 90 degrees

class StabilizerTest : public ::testing::Test {
protected:
    StabilizerTest() { test.scene.GetSystem<Engine::PhysicsWorld>().SetGravity({0, 0, 0}); }

    // A free-floating capsule character with the stabiliser at its defaults.
    RigidbodyRotationStabilizer& Character(const glm::quat& rotation, const glm::vec3& angularVelocity) {
        auto& object = test.scene.CreateObject("character");
        object.GetTransform().SetRotation(rotation);
        object.AddComponent<Engine::CapsuleCollider>();
        body = &object.AddComponent<Engine::Rigidbody>();
        body->SetAngularDrag(0.0f);
        body->SetAngularVelocity(angularVelocity);
        return object.AddComponent<RigidbodyRotationStabilizer>();
    }
    void Tick() { test.RunFrame(Step); }

    TestSupport::TestScene test;
    Engine::Rigidbody* body = nullptr;
};

TEST_F(StabilizerTest, AnUprightBodyIsOnlyDampedWhateverItsHeading) {
    for (float heading : {0.0f, 40.0f, 170.0f, -120.0f}) {
        SCOPED_TRACE(heading);
        Character(AngleAxis(heading, Engine::Up()), {0, 3, 0});
        Tick();
        EXPECT_TRUE(VecNear(body->GetAngularVelocity(), {0, 3 - 3 * 1.0f * Step, 0}, 1e-4f));
        // Still upright; the heading turned with the spin and was not pulled back.
        EXPECT_TRUE(SameRotation(body->GetRotation(),
                                 AngleAxis(heading + 2.94f * Step * Engine::Rad2Deg, Engine::Up()), 1e-3f));
        body->GetSceneObject().SetActive(false);
    }
}

struct TipCase {
    const char* name;
    glm::vec3 tipAxis;          // tipped by +90 degrees about it
    glm::vec3 angularVelocity;  // at the start
};

TEST_F(StabilizerTest, ABodyTippedNinetyDegreesIsPulledUprightMinusDamping) {
    const TipCase cases[] = {
        {"pitched forward, at rest", Engine::Right(), {0, 0, 0}},
        {"rolled, at rest", Engine::Forward(), {0, 0, 0}},
        {"pitched forward, still tipping", Engine::Right(), {2, 0, 0}},
        {"rolled and spinning", Engine::Forward(), {0.5f, 1, -1}},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Character(AngleAxis(90, c.tipAxis), c.angularVelocity);
        Tick();
        // One step of angular acceleration: towards upright (about -tipAxis), minus damping.
        const glm::vec3 acceleration = -c.tipAxis * Spring - c.angularVelocity * 1.0f;
        EXPECT_TRUE(VecNear(body->GetAngularVelocity(), c.angularVelocity + acceleration * Step, 1e-3f));
        body->GetSceneObject().SetActive(false);
    }
}

TEST_F(StabilizerTest, ADisabledStabilizerLeavesTheBodyAlone) {
    auto& stabilizer = Character(AngleAxis(90, Engine::Right()), {0, 0, 0});
    stabilizer.SetEnabled(false);
    Tick();
    EXPECT_EQ(body->GetAngularVelocity(), glm::vec3(0.0f));

    stabilizer.SetEnabled(true);
    Tick();
    EXPECT_TRUE(VecNear(body->GetAngularVelocity(), -Engine::Right() * Spring * Step, 1e-3f));
}

TEST_F(StabilizerTest, ItKeepsATippedBodyComingBackUpright) {
    Character(AngleAxis(60, Engine::Forward()), {0, 0, 0});
    test.RunFrames(500, Step);  // ten seconds: the default spring is lightly damped
    const glm::vec3 up = body->GetRotation() * Engine::Up();
    EXPECT_GT(up.y, 0.999f);
}

}  // namespace
