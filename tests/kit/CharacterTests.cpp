// Character: the arrow keys move and turn its transform, or push its body.
#include <gtest/gtest.h>

#include <vector>

#include "kit/movement/Character.h"
#include "support/MathTestUtil.h"
#include "tests/kit/KitTestScene.h"

namespace {

using Engine::Key;
using Engine::Testing::VecNear;
using KitTesting::KitScene;

// Feeds key presses to a character and checks the result after a fixed number of ticks, in two
// modes: moving and turning the transform directly, or setting the velocity of a rigidbody on the
// same object. A key is fed once and counts as held until its release is fed, so the order of
// presses and releases decides which keys act during each run of ticks.
TEST(CharacterTest, ArrowKeysMoveAndTurnTheTransform) {
    struct Case {
        const char* name;
        std::vector<Key> held;
        glm::vec3 position;  // after one second
        float yaw;
    };
    const Case cases[] = {
        {"up runs forwards", {Key::Up}, {0, 0, 3}, 0},
        {"down runs backwards", {Key::Down}, {0, 0, -3}, 0},
        {"right turns right", {Key::Right}, {0, 0, 0}, 90},
        {"left turns left", {Key::Left}, {0, 0, 0}, 270},
        {"W and D are not arrows", {Key::W, Key::D}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitScene kit;
        Character* character = nullptr;
        {
            Engine::ConstructionScope batch(kit.test.scene);
            character = &kit.test.scene.CreateObject("Character").AddComponent<Character>();
            character->_moveSpeed = 3;
            character->_rotateSpeed = 90;
        }
        for (Key key : c.held) kit.test.scene.GetInput().FeedKeyDown(key);
        // 50 ticks make one second, so 0.02 s each: a speed of 3 gives 3 m and a turn rate of 90
        // gives 90 degrees.
        kit.Tick(50);  // one second
        EXPECT_TRUE(VecNear(character->GetTransform().GetPosition(), c.position, 1e-3f));
        EXPECT_NEAR(character->GetTransform().GetEulerAngles().y, c.yaw, 1e-2f);
    }
}

TEST(CharacterTest, WithItsBodyTheArrowsSetTheVelocityAndNoneStandsStill) {
    KitScene kit;
    Engine::Rigidbody& body = kit.AddBody();
    {
        Engine::ConstructionScope batch(kit.test.scene);
        auto& character = body.GetSceneObject().AddComponent<Character>();
        character._moveSpeed = 4;
        character._rotateSpeed = 90;
        character._useRigidbody = true;
        // Turned 90 degrees about y, the body faces +x, so Up must give +4 on x and Down -4. An
        // unrotated body could not show that the velocity follows its facing.
        body.GetTransform().SetRotation(Engine::Euler(0, 90, 0));
    }
    kit.Tick(2);
    Engine::Input& input = kit.test.scene.GetInput();
    input.FeedKeyDown(Key::Up);
    input.FeedKeyDown(Key::Right);  // the body mode does not turn
    kit.Tick(3);
    EXPECT_TRUE(VecNear(body.GetVelocity(), {4, 0, 0}, 1e-3f));
    EXPECT_TRUE(VecNear(body.GetTransform().Forward(), {1, 0, 0}, 1e-4f));
    // Up is released before Down is pressed, so the two opposite keys are not held together when
    // the ticks run.
    input.FeedKeyUp(Key::Up);
    input.FeedKeyDown(Key::Down);
    kit.Tick(2);
    EXPECT_TRUE(VecNear(body.GetVelocity(), {-4, 0, 0}, 1e-3f));
    // Right has not been released, so the zero velocity below also shows that a turn key alone
    // does not move the body.
    input.FeedKeyUp(Key::Down);
    kit.Tick(2);  // the first frame's physics tick still saw the key held
    EXPECT_TRUE(VecNear(body.GetVelocity(), {0, 0, 0}, 1e-4f));
}

}  // namespace
