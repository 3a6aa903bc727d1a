// Breakable bodies: the intact body's simulation types, demolition into flying fragments that
// settle and go after their lifetime, the fragment layer that nothing of the race meets, and the
// scene's cap on live fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Memory.h"
#include "engine/fx/BreakableBody.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/PhysicsTestUtil.h"

namespace {

using Engine::BreakableBody;
using Engine::FragmentSystem;
using Engine::SceneObject;
using Engine::SimulationType;
using namespace PhysicsTesting;

// A ground slab on Ground (top at y = 0) and a 3 x 2 x 0.5 m breakable box standing on it at z = 10.
class BreakableBodyTest : public ::testing::Test, public PhysicsFixture {
protected:
    void SetUp() override {
        SceneObject& ground = Object("Ground", {0, -0.5f, 0});
        ground.SetLayer(Layers::Ground);
        Box(ground, {60, 1, 60});
        container = &Object("Level", {0, 0, 0});
    }

    BreakableBody& MakeBody(const glm::vec3& at = {0, 1, 10}, const glm::ivec3& grid = {3, 2, 1}) {
        SceneObject& object = Object("Piece", at, container);
        object.SetLayer(Layers::Wall);
        object.GetTransform().SetLocalScale({3, 2, 0.5f});
        Box(object);
        auto& renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer.SetSharedMaterial(material);
        auto& body = object.AddComponent<BreakableBody>();
        body.SetFragmentGrid(grid);
        body.SetFragmentParent(container);
        return body;
    }

    std::vector<SceneObject*> LiveFragments(const BreakableBody& body) const {
        std::vector<SceneObject*> out;
        for (const auto& fragment : body.Fragments()) {
            if (SceneObject* object = fragment.Get()) out.push_back(object);
        }
        return out;
    }

    static float SmallestGap(const std::vector<SceneObject*>& fragments) {
        float smallest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < fragments.size(); ++i) {
            for (size_t j = i + 1; j < fragments.size(); ++j) {
                smallest = std::min(smallest, glm::distance(fragments[i]->GetTransform().GetPosition(),
                                                            fragments[j]->GetTransform().GetPosition()));
            }
        }
        return smallest;
    }

    static float MeanDistance(const std::vector<SceneObject*>& fragments, const glm::vec3& from) {
        float sum = 0;
        for (SceneObject* fragment : fragments)
            sum += glm::distance(fragment->GetTransform().GetPosition(), from);
        return sum / static_cast<float>(fragments.size());
    }

    std::shared_ptr<Engine::Material> material =
        Engine::Material::Create("Brick", Engine::ShaderKind::Lit, Engine::Color(0.9f, 0.3f, 0.2f));
    SceneObject* container = nullptr;
};

TEST_F(BreakableBodyTest, SimulationTypeDecidesHowTheIntactBodyMoves) {
    struct Case {
        SimulationType type;
        bool hasBody;
        bool kinematic;
        bool falls;
    };
    const Case cases[] = {
        {SimulationType::Static, false, false, false},
        {SimulationType::Kinematic, true, true, false},
        {SimulationType::Dynamic, true, false, true},
    };
    float x = -20;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        BreakableBody& body = MakeBody({x += 8, 5, 0});
        body.SetSimulationType(c.type);
        Tick();
        auto* collider = body.GetSceneObject().GetComponent<Engine::BoxCollider>();
        Engine::Rigidbody* rigidbody = collider->GetAttachedRigidbody();
        EXPECT_EQ(rigidbody != nullptr, c.hasBody);
        if (rigidbody) {
            EXPECT_EQ(rigidbody->IsKinematic(), c.kinematic);
        }
        Tick(10);
        EXPECT_EQ(body.GetTransform().GetPosition().y < 4.9f, c.falls);
    }
}

TEST_F(BreakableBodyTest, BackToStaticSwitchesTheBodyOff) {
    BreakableBody& body = MakeBody({0, 5, 0});
    body.SetSimulationType(SimulationType::Dynamic);
    Tick(5);
    body.SetSimulationType(SimulationType::Static);
    const float y = body.GetTransform().GetPosition().y;
    Tick(10);
    EXPECT_EQ(body.GetSceneObject().GetComponent<Engine::BoxCollider>()->GetAttachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(body.GetTransform().GetPosition().y, y);
}

TEST_F(BreakableBodyTest, DemolishReplacesTheBodyWithAGridOfFragmentsThatFlyApart) {
    BreakableBody& body = MakeBody();
    body.Demolish();

    EXPECT_TRUE(body.IsDemolished());
    EXPECT_FALSE(body.GetSceneObject().IsActiveInHierarchy());
    std::vector<SceneObject*> fragments = LiveFragments(body);
    ASSERT_EQ(fragments.size(), 6u);
    glm::vec3 sum{0.0f};
    for (SceneObject* fragment : fragments) {
        EXPECT_EQ(fragment->GetParent(), container);
        EXPECT_EQ(fragment->GetLayer(), BreakableBody::FragmentLayer);
        EXPECT_EQ(fragment->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial(), material);
        // 1 x 1 x 0.5 m cells of the 3 x 2 x 0.5 m box.
        EXPECT_NEAR(fragment->GetTransform().GetLossyScale().x, 1.0f, 1e-5f);
        EXPECT_NEAR(fragment->GetTransform().GetLossyScale().z, 0.5f, 1e-5f);
        sum += fragment->GetTransform().GetPosition();
    }
    // The grid fills the box: its cells are centred on the body.
    EXPECT_NEAR(glm::distance(sum / 6.0f, glm::vec3(0, 1, 10)), 0.0f, 1e-4f);
    const float gapAtStart = SmallestGap(fragments);
    const float meanAtStart = MeanDistance(fragments, {0, 1, 10});
    EXPECT_NEAR(gapAtStart, 1.0f, 1e-4f);

    Tick(15);
    EXPECT_GT(SmallestGap(fragments), gapAtStart + 0.3f);
    EXPECT_GT(MeanDistance(fragments, {0, 1, 10}), meanAtStart + 0.5f);

    // A second demolish makes nothing new.
    body.Demolish();
    EXPECT_EQ(body.Fragments().size(), 6u);
}

// The pieces part: none flies straight up the middle, where a racer smashes through.
TEST_F(BreakableBodyTest, TheMiddleColumnsPiecesFlyToEitherSide) {
    BreakableBody& body = MakeBody({0, 1, 10}, {3, 2, 1});
    body.Demolish();
    Tick();
    int left = 0, right = 0;
    for (SceneObject* fragment : LiveFragments(body)) {
        const float vx = fragment->GetComponent<Engine::Rigidbody>()->GetVelocity().x;
        EXPECT_GT(std::abs(vx), 1.0f) << "off the middle line";
        (vx < 0 ? left : right) += 1;
    }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 3);
}

// A push carries every piece on the same way, on top of their spread: none of them comes back.
TEST_F(BreakableBodyTest, APushThrowsEveryFragmentOnItsWay) {
    BreakableBody& body = MakeBody();
    body.SetPushVelocity({0, 0, 6});
    body.Demolish();
    Tick(5);
    for (SceneObject* fragment : LiveFragments(body)) {
        const glm::vec3 velocity = fragment->GetComponent<Engine::Rigidbody>()->GetVelocity();
        EXPECT_GT(velocity.z, 4.0f) << fragment->GetName();
        EXPECT_GT(fragment->GetTransform().GetPosition().z, 10.3f);
    }
}

TEST_F(BreakableBodyTest, FragmentsSettleOnTheGroundAndAreGoneAfterTheirLifetime) {
    BreakableBody& body = MakeBody();
    body.SetFragmentLifetime(3.0f);
    body.Demolish();
    std::vector<SceneObject*> fragments = LiveFragments(body);

    Tick(125);  // 2.5 s
    ASSERT_EQ(LiveFragments(body).size(), 6u);
    for (SceneObject* fragment : fragments) {
        const auto* rigidbody = fragment->GetComponent<Engine::Rigidbody>();
        EXPECT_LT(glm::length(rigidbody->GetVelocity()), 0.5f);
        EXPECT_GT(fragment->GetTransform().GetPosition().y, 0.0f);
        EXPECT_LT(fragment->GetTransform().GetPosition().y, 2.0f);
    }
    EXPECT_EQ(test.scene.GetSystem<FragmentSystem>().LiveCount(), 6);

    Tick(26);  // past 3 s
    EXPECT_TRUE(LiveFragments(body).empty());
    EXPECT_EQ(test.scene.GetSystem<FragmentSystem>().LiveCount(), 0);
}

TEST_F(BreakableBodyTest, FragmentsOutliveTheObjectTheyCameFrom) {
    BreakableBody& body = MakeBody();
    body.Demolish();
    test.scene.Destroy(body.GetSceneObject());
    Tick();
    int alive = 0;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        alive += container->GetChild(i).GetLayer() == BreakableBody::FragmentLayer ? 1 : 0;
    }
    EXPECT_EQ(alive, 6);
}

TEST_F(BreakableBodyTest, FragmentsMeetOnlyTheGroundAndEachOther) {
    MakeBody().Demolish();
    const int meets[] = {Layers::Ground, BreakableBody::FragmentLayer};
    for (int layer = 0; layer < Layers::Count; ++layer) {
        const bool expected = std::find(std::begin(meets), std::end(meets), layer) != std::end(meets);
        EXPECT_EQ(!world.GetIgnoreLayerCollision(BreakableBody::FragmentLayer, layer), expected) << layer;
    }
}

// The fragments' rule is their own: a kunai trigger (on Ignore_Raycast) and every other layer meet
// what they met before the first demolition.
TEST_F(BreakableBodyTest, ADemolitionLeavesEveryOtherLayersCollisionRuleAsItWas) {
    world.IgnoreLayerCollision(Layers::Player, Layers::Bot);
    bool before[Layers::Count][Layers::Count];
    for (int a = 0; a < Layers::Count; ++a) {
        for (int b = 0; b < Layers::Count; ++b) before[a][b] = world.GetIgnoreLayerCollision(a, b);
    }
    MakeBody().Demolish();
    for (int a = 0; a < Layers::Count; ++a) {
        for (int b = 0; b < Layers::Count; ++b) {
            if (a == BreakableBody::FragmentLayer || b == BreakableBody::FragmentLayer) continue;
            EXPECT_EQ(world.GetIgnoreLayerCollision(a, b), before[a][b]) << a << " / " << b;
        }
    }
    EXPECT_FALSE(world.GetIgnoreLayerCollision(Layers::Ignore_Raycast, Layers::Wall));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(Layers::Ignore_Raycast, Layers::Bot));
}

// Fragments fill the body's place; the racers' aim (walls and bots), the bots' aim (walls) and
// default casts all pass through them, and a racer or a kunai trigger flies through untouched.
TEST_F(BreakableBodyTest, FragmentsDoNotBlockCastsRacersOrTriggers) {
    SceneObject& behind = Object("Behind", {0, 1, 20});
    behind.SetLayer(Layers::Wall);
    Box(behind);
    BreakableBody& body = MakeBody({0, 1, 10}, {4, 4, 1});
    body.SetExplosionSpeed(0);
    body.Demolish();
    Tick();

    const std::uint32_t masks[] = {Layers::WallMask | Layers::BotMask, Layers::WallMask,
                                   Layers::DefaultRaycastMask};
    for (std::uint32_t mask : masks) {
        Engine::RaycastHit hit;
        ASSERT_TRUE(world.SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 100, mask)) << mask;
        EXPECT_EQ(hit.collider->GetSceneObject().GetName(), "Behind") << mask;
    }

    SceneObject& racer = Object("Racer", {0, 1, 5});
    racer.SetLayer(Layers::Player);
    Sphere(racer, 0.4f);
    auto& racerBody = Body(racer, false, false);
    Probe(racer);
    SceneObject& kunai = Object("Kunai", {1.5f, 1, 5});
    Sphere(kunai, 0.3f, true);
    auto& kunaiBody = Body(kunai, true);
    Probe(kunai);
    Tick();
    racerBody.SetVelocity({0, 0, 20});
    for (int i = 0; i < 20; ++i) {
        kunaiBody.MovePosition(kunai.GetTransform().GetPosition() + glm::vec3(0, 0, 0.4f));
        Tick();
    }
    // Both crossed the fragments' place; the racer kept its speed and nobody reported a contact.
    EXPECT_GT(kunai.GetTransform().GetPosition().z, 12.0f);
    EXPECT_GT(racer.GetTransform().GetPosition().z, 12.0f);
    EXPECT_NEAR(racerBody.GetVelocity().z, 20.0f, 1e-3f);
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(BreakableBodyTest, TheSceneCapRemovesTheOldestFragmentsFirst) {
    auto& system = test.scene.GetSystem<FragmentSystem>();
    system.SetMaxFragments(8);
    BreakableBody& first = MakeBody({-5, 1, 10});
    BreakableBody& second = MakeBody({5, 1, 10});
    first.Demolish();
    second.Demolish();

    EXPECT_EQ(system.LiveCount(), 8);
    // The newest demolition is whole; the oldest lost what the cap needed at once.
    int firstActive = 0;
    for (const auto& fragment : first.Fragments()) firstActive += fragment->IsActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(firstActive, 2);
    Tick();
    EXPECT_EQ(LiveFragments(first).size(), 2u);
    EXPECT_EQ(LiveFragments(second).size(), 6u);
}

}  // namespace

TEST_F(BreakableBodyTest, APreparedSceneTakesItsFragmentsMemoryFromTheFreeLists) {
    auto& system = test.scene.GetSystem<FragmentSystem>();
    system.SetMaxFragments(12);
    BreakableBody& first = MakeBody({-5, 1, 10});
    BreakableBody& second = MakeBody({5, 1, 10});
    Tick();
    const int roots = test.scene.GetRootCount();
    const int children = container->GetChildCount();

    system.Prepare(first);
    // The rehearsal happened elsewhere: nothing new here, and this scene is still the active one.
    EXPECT_EQ(test.scene.GetRootCount(), roots);
    EXPECT_EQ(container->GetChildCount(), children);
    EXPECT_EQ(Engine::Scene::Active(), &test.scene);

    // Two demolitions fill the cap. Their pieces' blocks were made ready; what is left for the heap
    // is this scene's own lists growing (its children, the physics world's arrays), less than one
    // block per piece where an unprepared scene asks about ten.
    const long long heapBefore = Engine::Memory::GetStats().heapBlocks;
    first.Demolish();
    second.Demolish();
    Tick();
    EXPECT_LT(Engine::Memory::GetStats().heapBlocks - heapBefore, 12);
    EXPECT_EQ(system.LiveCount(), 12);
    EXPECT_EQ(LiveFragments(second).size(), 6u);
}

TEST_F(BreakableBodyTest, PiecesThatHaveGoneHoldNoMemoryWhenTheNextLevelIsPrepared) {
    auto& system = test.scene.GetSystem<FragmentSystem>();
    system.SetMaxFragments(12);
    BreakableBody& first = MakeBody({-5, 1, 10});
    BreakableBody& second = MakeBody({5, 1, 10});
    first.SetFragmentLifetime(0.05f);
    Tick();
    system.Prepare(first);
    const long long liveBefore = Engine::Memory::GetStats().liveBlocks;
    first.Demolish();
    for (int frame = 0; frame < 30; ++frame) Tick();
    ASSERT_TRUE(LiveFragments(first).empty());
    test.scene.Destroy(first.GetSceneObject());
    Tick();

    // The pieces and their wall are gone (a level unloaded). A handle the cap's list kept to each
    // piece would hold its object's block, and the preparation would ask the heap for as many.
    system.Prepare(second);
    EXPECT_LT(Engine::Memory::GetStats().liveBlocks, liveBefore);
}
