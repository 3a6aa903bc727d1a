// Ray and sphere casts: what they must and must not hit by layer mask, distance and trigger
// flag; the all-hits form and GetClosestHit; which collider of a body was hit; colliders that
// moved with their transform.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Layers.h"
#include "support/MathTestUtil.h"
#include "support/PhysicsTestUtil.h"

namespace {

using Engine::QueryTriggers;
using Engine::RaycastHit;
using Engine::Testing::VecNear;
using namespace PhysicsTesting;

// A track along +z, cast along from (0, 1, 0):
//   z = 3   a trigger on the Wall layer
//   z = 5   a box on Default, 2 m to the side (only wide spheres touch it)
//   z = 8   a box on Ignore_Raycast
//   z = 10  a wall (1 m box) on Wall
//   z = 15  a ground block on Ground
//   z = 20  a bot (kinematic body, 0.5 m sphere) on Bot
class CastTest : public ::testing::Test, public PhysicsFixture {
protected:
    // Google Test builds a new fixture for each test, so every test starts from this same track
    // and may move, disable or re-parent its objects freely. Near faces lie half a metre before
    // the listed centres, which is where the expected distances come from: the wall at z = 10 is
    // met at 9.5.
    void SetUp() override {
        Place("Trigger", {0, 1, 3}, Layers::Wall).SetTrigger(true);
        Place("Aside", {2, 1, 5}, Layers::Default);
        Place("Hidden", {0, 1, 8}, Layers::Ignore_Raycast);
        Place("Wall", {0, 1, 10}, Layers::Wall);
        Place("Ground", {0, 1, 15}, Layers::Ground);
        auto& bot = Object("Bot", {0, 1, 20});
        bot.SetLayer(Layers::Bot);
        Sphere(bot, 0.5f);
        Body(bot, true);
    }
    // Returns the collider, not the object, so that a caller can go on configuring it, as SetUp
    // does to turn the first box into a trigger.
    Engine::BoxCollider& Place(const std::string& name, const glm::vec3& at, int layer) {
        auto& object = Object(name, at);
        object.SetLayer(layer);
        return Box(object);
    }
};

// One row of the cast table: the query's arguments, then the outcome. A row with no expected name
// must miss, and its distance is then not looked at.
struct CastCase {
    const char* name;
    float radius;  // < 0: a ray
    std::uint32_t mask;
    float maxDistance;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    // For a sphere this is how far its centre travels, not how far away the surface is: with
    // radius 0.5 the wall face at 9.5 is touched after 9.0.
    float distance;
    float tolerance = 2e-3f;
};

// Each row is cast from (0, 1, 0) along +z. For the wide sphere, the nearest edge of the box aside
// is at x = 1.5, z = 4.5; a radius of 2 reaches it when the centre is sqrt(4 - 2.25) = 1.323 short
// of it, so at 4.5 - 1.323 = 3.177.
TEST_F(CastTest, CastsHitByMaskDistanceAndTriggerFlag) {
    const CastCase cases[] = {
        {"aim at walls and bots", -1, Layers::WallMask | Layers::BotMask, 100, QueryTriggers::Ignore, "Wall",
         9.5f},
        {"sphere aim at walls and bots", 0.5f, Layers::WallMask | Layers::BotMask, 100, QueryTriggers::Ignore,
         "Wall", 9.0f},
        {"bots only", -1, Layers::BotMask, 100, QueryTriggers::Ignore, "Bot", 19.5f},
        {"sphere bots only", 0.5f, Layers::BotMask, 100, QueryTriggers::Ignore, "Bot", 19.0f},
        {"wall out of range", -1, Layers::WallMask, 9.4f, QueryTriggers::Ignore, nullptr, 0},
        {"sphere wall just in range", 0.5f, Layers::WallMask, 9.1f, QueryTriggers::Ignore, "Wall", 9.0f},
        {"sphere wall out of range", 0.5f, Layers::WallMask, 8.9f, QueryTriggers::Ignore, nullptr, 0},
        {"ground", -1, Layers::GroundMask, 100, QueryTriggers::Ignore, "Ground", 14.5f},
        {"default misses what is aside", -1, Layers::DefaultMask, 100, QueryTriggers::Ignore, nullptr, 0},
        {"a wide sphere touches what is aside", 2.0f, Layers::DefaultMask, 100, QueryTriggers::Ignore,
         "Aside", 3.177f, 0.05f},  // Bullet's sweep is coarser at grazing contacts
        {"triggers only when asked", -1, Layers::WallMask, 100, QueryTriggers::Collide, "Trigger", 2.5f},
        {"the default mask skips Ignore_Raycast", -1, Layers::DefaultRaycastMask, 100, QueryTriggers::Ignore,
         "Wall", 9.5f},
        {"Ignore_Raycast when named", -1, Layers::Ignore_RaycastMask, 100, QueryTriggers::Ignore, "Hidden",
         7.5f},
        {"nothing on that layer", 0.5f, Layers::WaterMask, 100, QueryTriggers::Collide, nullptr, 0},
    };
    for (const CastCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2 on purpose. Distances and ranges must still come out in
        // metres, so the wall is expected at 9.5 and not at 4.75.
        const bool found =
            c.radius < 0
                ? world.Raycast({0, 1, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers)
                : world.SphereCast({0, 1, 0}, c.radius, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.GetSceneObject().GetName(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
        // A ray's hit point lies on the ray itself, so it follows from the distance. A sphere can
        // touch to the side of its path, as it does with the box aside, so its point is not
        // checked here.
        if (c.radius < 0) {
            EXPECT_TRUE(VecNear(hit.point, {0, 1, c.distance}, 2e-3f));
        }
        EXPECT_EQ(&hit.GetTransform(), &hit.collider->GetTransform());
    }
}

TEST_F(CastTest, DisabledCollidersAndZeroDirectionsAreNotHit) {
    RaycastHit hit;
    // The trigger at z = 3 shares the Wall layer and is within range, so the miss below also shows
    // that a cast leaves triggers out when no flag is passed.
    auto* wall = test.scene.FindObject("Wall")->GetComponent<Engine::BoxCollider>();
    wall->SetEnabled(false);
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 12.0f, Layers::WallMask));
    // No step runs between the switches and the casts: disabling and enabling must count for
    // queries at once.
    wall->SetEnabled(true);
    EXPECT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 12.0f, Layers::WallMask));
    // A zero vector gives no direction to cast along, so the result is a miss even with every
    // layer in the mask.
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 0}, hit, 12.0f, Layers::AllMask));
}

TEST_F(CastTest, AllHitsComeNearestFirstAndKeepTheNearestWhenFull) {
    std::array<RaycastHit, 8> hits;
    // The box aside is the one object absent: its near side is 1.5 m from the ray.
    const int count =
        world.RaycastAll({0, 1, 0}, {0, 0, 1}, hits, 100.0f, Layers::AllMask, QueryTriggers::Collide);
    ASSERT_EQ(count, 5);
    const char* order[] = {"Trigger", "Hidden", "Wall", "Ground", "Bot"};
    for (int i = 0; i < count; ++i) EXPECT_EQ(hits[i].GetSceneObject().GetName(), order[i]);

    // Four solids lie on the path but only two fit. The count returned is what was stored, and the
    // farther ground and bot are the ones dropped.
    std::array<RaycastHit, 2> two;
    ASSERT_EQ(world.SphereCastAll({0, 1, 0}, 0.5f, {0, 0, 1}, two, 100.0f, Layers::AllMask), 2);
    EXPECT_EQ(two[0].GetSceneObject().GetName(), "Hidden");
    EXPECT_EQ(two[1].GetSceneObject().GetName(), "Wall");
}

TEST(GetClosestHitTest, PicksTheNearestOfTheFirstCountAndKeepsTheEarlierOnATie) {
    std::array<RaycastHit, 4> hits;
    const float distances[] = {5, 2, 2, 1};
    for (int i = 0; i < 4; ++i) hits[i].distance = distances[i];
    struct Case {
        int count;
        int expected;
    };
    // Counts outside the array are clamped: 10 looks at all four and picks index 3, while 0 and -2
    // fall back to the first element. With count 3 the two distances of 2 tie and index 1 wins.
    // Comparing addresses shows that the result refers into the caller's array.
    for (const Case& c : {Case{4, 3}, Case{3, 1}, Case{1, 0}, Case{0, 0}, Case{-2, 0}, Case{10, 3}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(&Engine::GetClosestHit(hits, c.count), &hits[c.expected]);
    }
}

TEST_F(CastTest, AHitNamesTheColliderOfABodyThatWasHit) {
    auto& cart = Object("Cart", {0, 1, 30});
    Body(cart, false, false);
    // Both boxes sit on children of the cart, so they belong to its one body. The hit has to name
    // the child's box that was struck and still lead to the cart's rigidbody.
    auto& left = Object("Left", {-1, 1, 30}, &cart);
    auto& leftBox = Box(left);
    auto& right = Object("Right", {1, 1, 30}, &cart);
    auto& rightBox = Box(right);
    for (auto [x, expected] : {std::pair{-1.0f, &leftBox}, std::pair{1.0f, &rightBox}}) {
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({x, 1, 25}, {0, 0, 1}, hit, 10.0f, Layers::DefaultMask));
        EXPECT_EQ(hit.collider, expected);
        EXPECT_EQ(hit.GetRigidbody(), cart.GetComponent<Engine::Rigidbody>());
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
}

TEST_F(CastTest, StaticCollidersFollowTheirTransformAtTheNextStep) {
    auto& wall = *test.scene.FindObject("Wall");
    auto& rail = Object("Rail", {0, 0, 0});
    RaycastHit hit;

    wall.GetTransform().SetPosition({0, 1, 12});  // as a tween would
    // Before a step the query still sees the old place, 9.5. The -1 stands for a miss, so that a
    // lost wall fails the comparison too.
    EXPECT_NEAR(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Layers::WallMask) ? hit.distance : -1, 9.5f,
                1e-3f);
    Tick();
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Layers::WallMask));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);

    wall.SetParent(&rail);  // re-parented, then the parent moves
    // The wall itself is not touched here; its parent carries it from 12 to 14. SyncTransforms
    // brings the collider up to date without a step, giving 13.5.
    rail.GetTransform().SetPosition({0, 0, 2});
    world.SyncTransforms();
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Layers::WallMask));
    EXPECT_NEAR(hit.distance, 13.5f, 1e-3f);

    // A body above it takes it over: it moves with the body from then on.
    auto& carrier = Object("Carrier", {0, 0, 0});
    // The body is two levels above the wall, with the rail between, and the wall must find it when
    // the rail is re-parented.
    Body(carrier, true);
    rail.SetParent(&carrier);
    Tick();
    EXPECT_EQ(wall.GetComponent<Engine::Collider>()->GetAttachedRigidbody(),
              carrier.GetComponent<Engine::Rigidbody>());
    carrier.GetTransform().SetPosition({0, 0, 1});
    Tick();
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, Layers::WallMask));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
}

// Static walls kept in groups, as a level holds them: whichever moves (a wall, the root above it,
// the whole group, an object deep above a wall), every wall is where its transform says after
// the next step; moves on quiet neighbours one step after another included.
TEST_F(CastTest, GroupedStaticCollidersFollowEveryMove) {
    auto& group = Object("Group", {0, 0, 0});
    // Eight objects between the group and the third wall.
    std::vector<Engine::SceneObject*> chain{&group};
    for (int i = 0; i < 8; ++i)
        chain.push_back(&Object("Deep " + std::to_string(i), {0, 0, 0}, chain.back()));
    Engine::SceneObject* deep = chain.back();
    // This is "Deep 2", since the group is entry 0. Moving it must reach the third wall through
    // five more chain objects and that wall's root.
    Engine::SceneObject* middle = chain[3];
    std::array<Engine::SceneObject*, 3> roots{}, bodies{};
    for (int i = 0; i < 3; ++i) {
        // Lanes at x = 10, 12 and 14 keep the 1 m walls apart and clear of the fixture's track at
        // x = 0, so each ray can meet just its own wall.
        const float lane = 10.0f + 2.0f * static_cast<float>(i);
        roots[i] = &Object("Root", {lane, 0, 20}, i == 2 ? deep : &group);
        bodies[i] = &Object("Body", {lane, 1, 20}, roots[i]);
        Box(*bodies[i]).GetSceneObject().SetLayer(Layers::Wall);
    }
    auto moveZ = [](Engine::SceneObject* object, float by) { object->GetTransform().Translate({0, 0, by}); };
    struct Case {
        const char* what;
        std::function<void()> move;
        std::array<float, 3> z;  // where each wall's middle is afterwards
    };
    // The moves add up, so the rows depend on their order. The first wall goes from 20 to 22 by
    // its own move, to 21 by the step back, then to 22 with the group.
    const std::vector<Case> cases{
        {"a wall", [&] { moveZ(bodies[0], 2); }, {22, 20, 20}},
        {"its quiet neighbour, a step later", [&] { moveZ(bodies[1], 4); }, {22, 24, 20}},
        {"the first again", [&] { moveZ(bodies[0], -1); }, {21, 24, 20}},
        {"nothing", [] {}, {21, 24, 20}},
        {"the group", [&] { moveZ(&group, 1); }, {22, 25, 21}},
        {"an object deep above a wall", [&] { moveZ(middle, 2); }, {22, 25, 23}},
        {"a root and another wall together",
         [&] {
             moveZ(roots[1], -3);
             moveZ(bodies[2], 1);
         },
         {22, 22, 24}},
        {"a wall taken out of the group",
         [&] {
             // Leaving the group must keep the wall's world position: it stays at 22 although the
             // group stood at 1, and the group's move back no longer affects it.
             roots[0]->SetParent(nullptr);
             moveZ(&group, -1);
         },
         {22, 21, 23}},
        {"the wall outside", [&] { moveZ(roots[0], 3); }, {25, 21, 23}},
        {"the group again, the wall outside quiet", [&] { moveZ(&group, 2); }, {25, 23, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        Tick();
        // All three walls are checked after each move, so one that shifts when it should stay put
        // is caught as well.
        for (int i = 0; i < 3; ++i) {
            RaycastHit hit;
            const float lane = 10.0f + 2.0f * static_cast<float>(i);
            ASSERT_TRUE(world.Raycast({lane, 1, 0}, {0, 0, 1}, hit, 100, Layers::WallMask)) << "wall " << i;
            EXPECT_NEAR(hit.distance, c.z[i] - 0.5f, 1e-3f) << "wall " << i;
        }
    }
}

TEST_F(CastTest, ALinecastSeesItsSegmentOnlyAndNotWhatItStartsIn) {
    RaycastHit hit;
    ASSERT_TRUE(world.Linecast({0, 1, 0}, {0, 1, 12}, hit, Layers::WallMask));
    EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
    // The segment ends 0.1 m before the wall's near face at 9.5.
    EXPECT_FALSE(world.Linecast({0, 1, 0}, {0, 1, 9.4f}, hit, Layers::WallMask));
    // Backwards along the same line.
    ASSERT_TRUE(world.Linecast({0, 1, 12}, {0, 1, 0}, hit, Layers::WallMask));
    EXPECT_NEAR(hit.distance, 1.5f, 2e-3f);
    // From inside the wall, out through its far face.
    EXPECT_FALSE(world.Linecast({0, 1, 10}, {0, 1, 12}, hit, Layers::WallMask));
    // Start and end coincide, so there is no segment to hit anything with.
    EXPECT_FALSE(world.Linecast({0, 1, 5}, {0, 1, 5}, hit, Layers::AllMask));
}

TEST_F(CastTest, ASphereCastIgnoresWhatItStartsIn) {
    RaycastHit hit;
    EXPECT_FALSE(world.SphereCast({0, 1, 10}, 0.5f, {0, 0, 1}, hit, 3.0f, Layers::WallMask));
    // The sphere starts inside the wall but can still reach the ground block: from 10 to its face
    // at 14.5, less the radius, is 4.0.
    ASSERT_TRUE(world.SphereCast({0, 1, 10}, 0.5f, {0, 0, 1}, hit, 10.0f, Layers::GroundMask));
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
}

}  // namespace
