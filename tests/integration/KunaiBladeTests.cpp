// The kunai's look on a real throw: out on the rope the blade's tip leads along its flight, stuck in
// the wall it points into it, and back in the hand it takes the kunai's own pose again.
#include "tests/integration/RaceTestFixture.h"

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "game/looks/KunaiBlade.h"

namespace RaceTest {
namespace {

class KunaiBladeTest : public RaceTestBase {};

TEST_F(KunaiBladeTest, TheBladeLeadsAlongItsFlightAndComesBackToTheHandsPose) {
    Tuning standing;
    standing.playerRunSpeed = 0;
    standing.playerThrowDistance = 20;
    Start(MakeLevel(0, 200, {{0, 15.5f}}), standing);
    RopeThrower& thrower = *Refs().playerParts.thrower;
    const KunaiBlade* blade = thrower._kunai->GetSceneObject().GetComponentInChildren<KunaiBlade>();
    ASSERT_NE(blade, nullptr);
    const Transform& pivot = blade->GetTransform();

    StartRaceWithTap(OnScreen(*Walls().front()));
    int flying = 0, stuck = 0;
    glm::vec3 last = pivot.GetPosition();
    ASSERT_TRUE(RunUntil([&] {
        const glm::vec3 now = pivot.GetPosition();
        const glm::vec3 motion = now - last;
        last = now;
        if (thrower.IsThrowing() && !thrower.IsPulling() && glm::length(motion) > 0.05f) {
            ++flying;
            EXPECT_GT(glm::dot(pivot.Forward(), glm::normalize(motion)), 0.95f) << session->FrameCount();
        }
        if (thrower.IsThrowing() && thrower.IsPulling()) {
            ++stuck;
            EXPECT_GT(pivot.Forward().z, 0.5f) << "into the wall, ahead of the pulled body";
        }
        return Walls().front()->HasBeenCrashed() && !thrower.IsThrowing();
    }));
    EXPECT_GT(flying, 3);
    EXPECT_GT(stuck, 3);
    session->RunFrames(2);
    EXPECT_LT(Engine::Angle(pivot.GetLocalRotation(), Engine::Identity()), 0.01f) << "the hand's pose";
}

}  // namespace
}  // namespace RaceTest
