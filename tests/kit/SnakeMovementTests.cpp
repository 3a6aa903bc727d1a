// SnakeMovement: the head's run, turn and sideways drag, parts added and trailing.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "kit/movement/SnakeMovement.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Key;
using Engine::Testing::VecNear;
using KitTesting::KitScene;

Engine::SceneObject& BodyPart(Engine::Scene& scene, Engine::SceneObject* parent) {
    return scene.CreateObject("Part", parent);
}

// A snake whose head starts at (0, 0.5, 10) facing +z, away from the origin (the parts' spherical
// blend is about the world origin and is nearly straight this far from it).
struct SnakeRig : KitScene {
    explicit SnakeRig(int beginSize = 1) {
        Engine::ConstructionScope batch(test.scene);
        AddInput();
        snake = &test.scene.CreateObject("Snake").AddComponent<SnakeMovement>();
        Engine::SceneObject& head = test.scene.CreateObject("Head", &snake->GetSceneObject());
        head.GetTransform().SetPosition({0, 0.5f, 10});
        snake->bodyParts.emplace_back(head.GetTransform());
        snake->beginSize = beginSize;
        snake->bodyprefabs = Engine::Template("Part", BodyPart);
        snake->_MouseInputController = *input;
    }
    [[nodiscard]] Engine::Transform& Head() const { return *snake->bodyParts[0]; }
    SnakeMovement* snake = nullptr;
};

TEST(SnakeMovementTest, TheHeadRunsFasterWithWAndTurnsWithTheAxis) {
    struct Case {
        const char* name;
        Key key;
        glm::vec3 moved;  // after 0.5 s (25 frames of 0.02 s)
        float yaw;
    };
    const Case cases[] = {
        {"no keys", Key::Space, {0, 0, 0.5f}, 0},
        {"W doubles the speed (and pushes Vertical, which it ignores)", Key::W, {0, 0, 1}, 0},
        {"D turns right at 50 degrees a second", Key::D, {0, 0, 0}, 25},
        {"left arrow turns left", Key::Left, {0, 0, 0}, 335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnakeRig rig;
        rig.Tick();
        const glm::vec3 start = rig.Head().GetPosition();
        rig.test.scene.GetInput().FeedKeyDown(c.key);
        rig.Tick(25);
        if (c.yaw == 0) {
            EXPECT_TRUE(VecNear(rig.Head().GetPosition() - start, c.moved, 1e-3f));
        } else {
            // 0.5 m along an arc turning 25 degrees: its chord.
            const float arc = 25 * Engine::Deg2Rad;
            EXPECT_NEAR(glm::distance(rig.Head().GetPosition(), start), 2 * (0.5f / arc) * std::sin(arc / 2),
                        1e-3f)
                << "running while turning";
        }
        EXPECT_NEAR(rig.Head().GetEulerAngles().y, c.yaw, 1e-2f);
    }
}

TEST(SnakeMovementTest, PartsStartAtTheTailQGrowsOneAndTheyTrailAtTheHeadsHeight) {
    SnakeRig rig(3);
    rig.Tick();
    ASSERT_EQ(rig.snake->bodyParts.size(), 3u);
    for (const auto& part : rig.snake->bodyParts) {
        EXPECT_EQ(&part->GetSceneObject().GetParent()->GetTransform(), &rig.snake->GetTransform());
    }
    rig.Tick(200);
    // Each part trails the one before it along the run, at about 0.5 m: where speed * frame time *
    // distance / minDistance closes each frame the head's 0.02 m.
    for (size_t i = 1; i < rig.snake->bodyParts.size(); ++i) {
        const glm::vec3 ahead = rig.snake->bodyParts[i - 1]->GetPosition();
        const glm::vec3 part = rig.snake->bodyParts[i]->GetPosition();
        EXPECT_NEAR(ahead.z - part.z, 0.5f, 0.05f) << i;
        EXPECT_NEAR(part.y, 0.5f, 2e-3f);  // the spherical blend bows a little about the origin
        EXPECT_NEAR(part.x, 0.0f, 1e-3f);
    }
    rig.test.scene.GetInput().FeedKeyDown(Key::Q);
    rig.Tick();
    rig.test.scene.GetInput().FeedKeyUp(Key::Q);
    rig.Tick(5);
    EXPECT_EQ(rig.snake->bodyParts.size(), 4u) << "one part for one press";
}

TEST(SnakeMovementTest, ADragShiftsTheHeadSidewaysAndANewTouchDoesNotJump) {
    SnakeRig rig;
    rig.snake->speed = 0;
    rig.Tick();
    rig.Press({0, 0, 0});
    rig.DragTo({2, 0, 5});
    // The head moves by (previous pointer x - new pointer x).
    EXPECT_NEAR(rig.Head().GetPosition().x, -2.0f, 1e-3f);
    rig.DragTo({1, 0, 0});
    EXPECT_NEAR(rig.Head().GetPosition().x, -1.0f, 1e-3f);
    rig.Release();
    // A new touch far away: only the drag after it counts.
    rig.Press({8, 0, 0});
    rig.DragTo({8.5f, 0, 0});
    EXPECT_NEAR(rig.Head().GetPosition().x, -1.5f, 1e-3f);
    EXPECT_NEAR(rig.Head().GetPosition().z, 10.0f, 1e-4f);
}

}  // namespace
