// Walls: one crash per wall (one event, one respawn), the respawn 2 to 4 s of real time later as a
// rising copy that cannot be hit for 0.35 s, highlights and colliders that a crashed wall ignores,
// walls broken by a racer's body, the side-to-side mover and the placer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/fx/BreakableBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"
#include "game/obstacles/WallMover.h"
#include "game/obstacles/WallsPlacer.h"
#include "support/TestScene.h"

namespace {

constexpr float Frame = TestSupport::TestScene::FrameTime;
// The racers' aim: walls and bots.
constexpr std::uint32_t AimMask = Layers::WallMask | Layers::BotMask;

// A ground slab and a level's wall container; walls are 4 x 3 x 0.6 m, 20 m down the track.
class WallTest : public ::testing::Test {
protected:
    explicit WallTest(std::uint32_t seed = 1) : test(seed) {
        SceneObject& ground = test.scene.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 200});
        container = &test.scene.CreateObject("Walls");
    }

    Wall& Make(const glm::vec3& at = {0, 0, 20}, bool mover = false) {
        WallDescription def;
        def.position = at;
        def.size = {4, 3, 0.6f};
        def.mover = mover;
        def.materials = materials;
        Wall* wall = BuildWall(test.scene, container, def).GetComponent<Wall>();
        EXPECT_NE(wall, nullptr);
        return *wall;
    }

    std::vector<Wall*> Walls() const { return test.scene.FindObjectsOfType<Wall>(); }
    Engine::PhysicsWorld& World() { return test.scene.GetSystem<Engine::PhysicsWorld>(); }
    // What the player's aim finds straight down the track at body height.
    Engine::Collider* Aim(float fromZ = 0) {
        World().SyncTransforms();
        Engine::RaycastHit hit;
        return World().SphereCast({0, 1, fromZ}, 0.5f, {0, 0, 1}, hit, 100, AimMask) ? hit.collider : nullptr;
    }
    static Engine::MeshRenderer& BodyRenderer(Wall& wall) {
        return *wall._highlightedRenderers.front()->GetSceneObject().GetComponent<Engine::MeshRenderer>();
    }

    TestSupport::TestScene test;
    SceneObject* container = nullptr;
    WallMaterials materials = MakeWallMaterials(Engine::Color(0.9f, 0.6f, 0.2f));
};

TEST_F(WallTest, ACrashShattersTheWallAndOpensItsPlace) {
    Wall& wall = Make();
    test.RunFrame();
    ASSERT_NE(Aim(), nullptr);
    EXPECT_TRUE(Aim()->GetSceneObject().CompareTag(Tags::Wall));

    wall.Crash();
    EXPECT_TRUE(wall.HasBeenCrashed());
    auto* pieces = wall._rfRigidbodies.front().Get();
    ASSERT_NE(pieces, nullptr);
    EXPECT_TRUE(pieces->IsDemolished());
    EXPECT_EQ(pieces->GetSimulationType(), Engine::SimulationType::Dynamic);
    // 4 x 3 x 1 fragments of about a metre, wearing the wall's colour, flying in its place.
    EXPECT_EQ(pieces->Fragments().size(), 12u);
    EXPECT_EQ(pieces->Fragments().front()->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(),
              materials.normal);
    test.RunFrames(3);
    EXPECT_EQ(Aim(), nullptr);
}

TEST_F(WallTest, AWallCrashedTwiceRaisesOneEventAndRespawnsOnce) {
    Wall& wall = Make();
    test.RunFrame();
    std::vector<Wall*> crashed;
    wall.WallCrashedEvent.Subscribe([&](Wall& which) { crashed.push_back(&which); });

    wall.Crash();
    test.RunFrames(10);
    wall.Crash();
    EXPECT_EQ(crashed, std::vector<Wall*>{&wall});

    test.RunSeconds(5);
    std::vector<Wall*> walls = Walls();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_FALSE(walls.front()->HasBeenCrashed());
    EXPECT_EQ(crashed.size(), 1u);
    // The copy stays put: nothing else is scheduled.
    Wall* copy = walls.front();
    test.RunSeconds(5);
    EXPECT_EQ(Walls(), std::vector<Wall*>{copy});
}

// A copy rises from the template its wall kept and keeps that template itself: it stands solid,
// breaks and rises again, round after round, long after the first wall is gone.
TEST_F(WallTest, EveryRespawnedWallBreaksAndRisesAgain) {
    Make();
    test.RunFrame();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Wall*> walls = Walls();
        ASSERT_EQ(walls.size(), 1u);
        Wall& wall = *walls.front();
        ASSERT_NE(Aim(), nullptr);
        EXPECT_EQ(Aim()->GetSceneObject().GetComponentInParent<Wall>(), &wall);
        wall.Crash();
        EXPECT_EQ(wall._rfRigidbodies.front()->Fragments().size(), 12u);
        test.RunSeconds(5);
    }
}

struct RespawnCase {
    std::uint32_t seed;
    float timeScale;
};

class WallRespawnTest : public WallTest, public ::testing::WithParamInterface<RespawnCase> {
protected:
    WallRespawnTest() : WallTest(GetParam().seed) {}
};

// From the crash: 2 to 4 s of real time (whatever the time scale) until a copy stands 2 m below
// the wall; it rises into place and its colliders stay off until 0.35 s after it began.
TEST_P(WallRespawnTest, TheCopyComesTwoToFourSecondsLaterAndCannotBeHitWhileItRises) {
    test.scene.GetTime().SetTimeScale(GetParam().timeScale);
    Wall& wall = Make({1, 0, 20});
    test.RunFrame();
    const glm::vec3 place = wall.GetTransform().GetPosition();
    Ref<Wall> old(wall);

    wall.Crash();
    const double crashedAt = test.scene.GetTime().UnscaledTime();
    Wall* copy = nullptr;
    while (!copy && test.scene.GetTime().UnscaledTime() - crashedAt < 5) {
        test.RunFrame();
        for (Wall* candidate : Walls()) {
            if (candidate != old.Get()) copy = candidate;
        }
    }
    ASSERT_NE(copy, nullptr);
    const double delay = test.scene.GetTime().UnscaledTime() - crashedAt;
    EXPECT_GE(delay, 2.0);
    EXPECT_LE(delay, 4.0 + Frame);
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(copy->GetSceneObject().GetParent(), container);
    EXPECT_NEAR(copy->GetTransform().GetPosition().y, place.y - Wall::RiseDepth, 1e-4f);
    EXPECT_EQ(BodyRenderer(*copy).GetSharedMaterial(), materials.normal);

    // The rise plays on scaled time.
    const float riseFrames = Wall::RiseDuration / (Frame * GetParam().timeScale);
    int frame = 0;
    for (; frame < static_cast<int>(riseFrames) - 1; ++frame) {
        test.RunFrame();
        ASSERT_FALSE(copy->_colliders.front()->IsEnabled()) << "frame " << frame;
        ASSERT_EQ(Aim(), nullptr) << "frame " << frame;
    }
    test.RunFrames(3);
    EXPECT_TRUE(copy->_colliders.front()->IsEnabled());
    ASSERT_NE(Aim(), nullptr);
    EXPECT_EQ(Aim()->GetSceneObject().GetComponentInParent<Wall>(), copy);
    EXPECT_NEAR(glm::distance(copy->GetTransform().GetPosition(), place), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(copy->GetTransform().GetLocalScale(), glm::vec3(1)), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WallRespawnTest,
                         ::testing::Values(RespawnCase{1, 1.0f}, RespawnCase{7, 1.0f}, RespawnCase{42, 1.0f},
                                           RespawnCase{3, 0.5f}, RespawnCase{9, 2.0f}),
                         [](const ::testing::TestParamInfo<RespawnCase>& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Scale" +
                                    std::to_string(static_cast<int>(info.param.timeScale * 100));
                         });

TEST_F(WallTest, RespawnDelaysAreDrawnFromTheRange) {
    std::set<int> delays;  // in frames
    for (int i = 0; i < 6; ++i) {
        Wall& wall = Make({0, 0, 20.0f + 10 * i});
        test.RunFrame();
        Ref<Wall> old(wall);
        wall.Crash();
        int frames = 0;
        while (old.IsValid() && frames < 300) {
            test.RunFrame();
            ++frames;
        }
        delays.insert(frames);
    }
    EXPECT_GE(delays.size(), 4u);
    EXPECT_GE(*delays.begin(), 120);
    EXPECT_LE(*delays.rbegin(), 241);
}

TEST_F(WallTest, AWallDestroyedWithItsLevelIsNotRespawned) {
    Wall& wall = Make();
    test.RunFrame();
    wall.Crash();
    test.RunSeconds(1);
    test.scene.Destroy(*container);
    test.RunSeconds(4);
    EXPECT_TRUE(Walls().empty());
}

// Stopped before or after its crash, a wall stays down: no copy rises, the crashed one stays.
TEST_F(WallTest, AWallWhoseRespawnsAreStoppedStaysDown) {
    for (const bool beforeCrash : {true, false}) {
        SCOPED_TRACE(beforeCrash);
        Wall& wall = Make();
        test.RunFrame();
        if (beforeCrash) wall.StopRespawning();
        wall.Crash();
        test.RunSeconds(1);
        if (!beforeCrash) wall.StopRespawning();
        test.RunSeconds(4);
        ASSERT_EQ(Walls().size(), 1u);
        EXPECT_EQ(Walls().front(), &wall);
        EXPECT_TRUE(wall.HasBeenCrashed());
        test.scene.Destroy(wall.GetSceneObject());
        test.RunFrame();
    }
}

TEST_F(WallTest, HighlightSwapsMaterialsAndShowsTheOutline) {
    Wall& wall = Make();
    test.RunFrame();
    SceneObject& outline = *wall._highlightObject;
    EXPECT_FALSE(outline.IsActiveSelf());

    wall.Highlight(true, false);
    EXPECT_EQ(BodyRenderer(wall).GetSharedMaterial(), materials.highlight);
    EXPECT_TRUE(outline.IsActiveSelf());
    EXPECT_EQ(outline.GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(), materials.outline);

    wall.Highlight(false, false);
    EXPECT_EQ(BodyRenderer(wall).GetSharedMaterial(), materials.normal);
    EXPECT_FALSE(outline.IsActiveSelf());

    // While the player is in fever the outline takes the fever colour.
    wall.Highlight(true, true);
    EXPECT_EQ(outline.GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(), materials.outlineFever);
    wall.Highlight(true, false);
    EXPECT_EQ(outline.GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(), materials.outline);
}

// A late sensor or pull cannot revive a broken wall's outline or colliders.
TEST_F(WallTest, ACrashedWallIgnoresHighlightAndColliderRequests) {
    Wall& wall = Make();
    test.RunFrame();
    wall.SetCollidersEnabled(false);
    EXPECT_FALSE(wall._colliders.front()->IsEnabled());
    wall.SetCollidersEnabled(true);
    wall.Highlight(true, false);

    wall.Crash();
    EXPECT_EQ(BodyRenderer(wall).GetSharedMaterial(), materials.normal);
    EXPECT_FALSE(wall._highlightObject->IsActiveSelf());

    wall.Highlight(true, false);
    wall.SetCollidersEnabled(false);
    EXPECT_EQ(BodyRenderer(wall).GetSharedMaterial(), materials.normal);
    EXPECT_FALSE(wall._highlightObject->IsActiveSelf());
    EXPECT_TRUE(wall._colliders.front()->IsEnabled());
}

TEST_F(WallTest, TheArrowIsHiddenAtTheCrash) {
    WallDescription def;
    def.position = {0, 0, 20};
    def.arrow = true;
    Wall& wall = *BuildWall(test.scene, container, def).GetComponent<Wall>();
    test.RunFrame();
    ASSERT_TRUE(wall._arrow);
    EXPECT_TRUE(wall._arrow->IsActiveSelf());
    wall.Crash();
    EXPECT_FALSE(wall._arrow->IsActiveSelf());
}

// A racer's body breaks the wall it runs into, in the middle of the physics step's notifications.
TEST_F(WallTest, ARacerRunningIntoAWallCrashesIt) {
    Wall& wall = Make({0, 0, 6});
    int events = 0;
    wall.WallCrashedEvent.Subscribe([&](Wall&) { ++events; });
    SceneObject& racer = test.scene.CreateObject("Racer");
    racer.SetLayer(Layers::Bot);
    racer.SetTag(std::string(Tags::Bot));
    racer.GetTransform().SetPosition({0, 1, 0});
    racer.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    auto& body = racer.AddComponent<Engine::Rigidbody>();
    body.SetUseGravity(false);  // clear of the ground: only the wall and its pieces could touch it
    racer.AddComponent<PlayableCharacter>();
    test.RunFrame();
    body.SetVelocity({0, 0, 10});

    test.RunSeconds(1);
    EXPECT_TRUE(wall.HasBeenCrashed());
    EXPECT_EQ(events, 1);
    // Nothing is left in the racer's way, neither the wall nor its fragments (the contact that
    // broke the wall took the racer's speed, as running movement would give it back).
    body.SetVelocity({0, 0, 10});
    test.RunSeconds(0.5f);
    EXPECT_GT(racer.GetTransform().GetPosition().z, 8.0f);
    EXPECT_NEAR(body.GetVelocity().z, 10.0f, 0.01f);
}

struct MoverCase {
    float seconds;
    float x;
};

// From x = 2 to -2 and back at 1 m/s, linear.
TEST_F(WallTest, TheMoverSlidesToTheMirrorImageAndBack) {
    Wall& wall = Make({2, 0, 20}, true);
    const MoverCase cases[] = {{1, 1}, {2, 0}, {3.5f, -1.5f}, {4, -2}, {5, -1}, {8, 2}, {9, 1}};
    float elapsed = 0;
    for (const MoverCase& c : cases) {
        test.RunSeconds(c.seconds - elapsed);
        elapsed = c.seconds;
        EXPECT_NEAR(wall.GetTransform().GetPosition().x, c.x, 0.03f) << c.seconds << " s";
        EXPECT_FLOAT_EQ(wall.GetTransform().GetPosition().z, 20);
    }
}

TEST_F(WallTest, AMoverOnTheCentreLineStaysPut) {
    Wall& wall = Make({0, 0, 20}, true);
    test.RunSeconds(3);
    EXPECT_FLOAT_EQ(wall.GetTransform().GetPosition().x, 0);
    EXPECT_FALSE(test.scene.GetSystem<Engine::TweenSystem>().IsTweening(wall.GetTransform()));
}

// Places walls at z = 10, 20, ... on a 1 m high shelf with the given seed; returns their local x.
std::vector<float> Place(std::uint32_t seed, FloatRange range) {
    TestSupport::TestScene test(seed);
    SceneObject& container = test.scene.CreateObject("Walls");
    std::vector<Wall*> walls;
    for (int i = 0; i < 6; ++i) {
        WallDescription def;
        def.position = {0, 1, 10.0f * (i + 1)};
        walls.push_back(BuildWall(test.scene, &container, def).GetComponent<Wall>());
    }
    AddWallsPlacer(container, walls, range).PlaceWalls();
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 local = walls[i]->GetTransform().GetLocalPosition();
        EXPECT_FLOAT_EQ(local.y, 1);
        EXPECT_FLOAT_EQ(local.z, 10.0f * (i + 1));
        xs.push_back(local.x);
    }
    return xs;
}

TEST(WallsPlacerTest, PlacesEachWallWithinTheRangeKeepingHeightAndDepth) {
    const FloatRange range(-3, 3);
    const std::vector<float> xs = Place(5, range);
    for (float x : xs) EXPECT_TRUE(range.IsInRange(x)) << x;
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 1.0f);
    // Seeded: the same seed places the same way, another seed differently.
    EXPECT_EQ(Place(5, range), xs);
    EXPECT_NE(Place(6, range), xs);
}

}  // namespace
