// Bots built from the real template: the wall sensor's list follows walls entering, leaving,
// crashing and rising again; the control waits 2 to 4.5 s between decisions (not while throwing),
// never throws without a sensed wall or during a hit reaction, and at the release aims along the
// ground at the chosen wall, where a wall in the way or none in range changes the throw.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Bot.h"
#include "game/characters/BotControl.h"
#include "game/characters/BotWallSensor.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"
#include "game/scene/CharacterTemplates.h"
#include "support/TestScene.h"

namespace {

constexpr float Frame = TestSupport::TestScene::FrameTime;

class BotTest : public ::testing::Test {
protected:
    BotTest() {
        Scene& scene = test.scene;
        SceneObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0, -0.5f, 50});
        ground.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 200});
        walls = &scene.CreateObject("Walls");
        tuning.botStarts[0] = {0, 0, 0};
        bot = BuildBotCharacter(scene, tuning, 0, MakeCharacterController(tuning));
        bot.control->_throwDistance = 20;
        bot.control->_throwMaxY = 0.5f;
    }

    Wall& MakeWall(float faceZ, float x = 0) {
        WallDescription def;
        def.position = {x, 0, faceZ + 0.3f};
        def.size = {3, 3, 0.6f};
        def.materials = materials;
        return *BuildWall(test.scene, walls, def).GetComponent<Wall>();
    }
    // Frames of the bot's decisions (the race's start gate is the game manager's, absent here).
    void Decide(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5f); ++i) {
            test.RunFrame();
            bot.control->HandleControl();
        }
    }
    // Runs until the control's waiting time has run out once (and the decision was made).
    void DecideOnce(const std::function<void()>& everyFrame = {}) {
        for (int i = 0; i < 400; ++i) {
            if (everyFrame) everyFrame();
            const float before = bot.control->ElapsedTime();
            test.RunFrame();
            bot.control->HandleControl();
            if (bot.control->ElapsedTime() < before) return;
        }
        FAIL() << "no decision within 400 frames";
    }
    [[nodiscard]] BotWallSensor& Sensor() const { return *bot.wallSensor; }
    void Settle() { test.RunFrames(3); }

    TestSupport::TestScene test;
    Tuning tuning;
    SceneObject* walls = nullptr;
    WallMaterials materials = MakeWallMaterials(Engine::Color(0.9f, 0.6f, 0.2f));
    BotCharacterRefs bot;
};

TEST_F(BotTest, TheSensorHoldsTheWallsAheadAndDropsThemAsTheyCrashThenTakesTheRisenCopy) {
    Wall& ahead = MakeWall(12);
    Wall& behind = MakeWall(-8);
    Wall& farAhead = MakeWall(40);
    Settle();
    EXPECT_TRUE(Sensor().Contains(ahead));
    EXPECT_FALSE(Sensor().Contains(behind)) << "the sphere sits in front of the bot";
    EXPECT_FALSE(Sensor().Contains(farAhead));

    ahead.Crash();
    EXPECT_FALSE(Sensor().Contains(ahead));
    EXPECT_EQ(Sensor().GetNearestWall(), nullptr);
    // The copy rises 2 to 4 s later, unhittable for 0.35 s, and enters once its colliders come on.
    test.RunSeconds(4.5f);
    ASSERT_EQ(Sensor().Walls().size(), 1u);
    EXPECT_NE(Sensor().Walls()[0].Get(), &ahead);
    EXPECT_FALSE(Sensor().Walls()[0]->HasBeenCrashed());
}

TEST_F(BotTest, TheChoiceIsUniformAmongTheSensedWallsAndSkipsDestroyedOnes) {
    Wall* sensed[] = {&MakeWall(6, -3), &MakeWall(12, 0), &MakeWall(18, 3)};
    Settle();
    ASSERT_EQ(Sensor().Walls().size(), 3u);
    std::map<Wall*, int> picks;
    for (int i = 0; i < 600; ++i) ++picks[Sensor().GetNearestWall()];
    for (Wall* wall : sensed) EXPECT_NEAR(picks[wall], 200, 50);

    test.scene.Destroy(sensed[1]->GetSceneObject());
    test.RunFrame();
    for (int i = 0; i < 50; ++i) EXPECT_NE(Sensor().GetNearestWall(), nullptr);
    EXPECT_EQ(Sensor().Walls().size(), 2u) << "a destroyed wall is cleaned out";
}

TEST_F(BotTest, WithNoWallSensedTheBotNeverThrowsAndItsTimerKeepsRestarting) {
    bot.control->OnLevelLoaded();
    int restarts = 0;
    std::set<float> waits;
    for (int i = 0; i < static_cast<int>(20 / Frame); ++i) {
        const float before = bot.control->ElapsedTime();
        test.RunFrame();
        bot.control->HandleControl();
        if (bot.control->ElapsedTime() < before) {
            ++restarts;
            waits.insert(bot.control->ReactionTime());
        }
        ASSERT_FALSE(bot.anim->IsThrowing());
        ASSERT_FALSE(bot.thrower->IsThrowing());
    }
    // 20 s of 2 to 4.5 s waits.
    EXPECT_GE(restarts, 4);
    EXPECT_LE(restarts, 10);
    for (float wait : waits) {
        EXPECT_GE(wait, BotControl::MinReactionTime);
        EXPECT_LE(wait, BotControl::MaxReactionTime);
    }
    EXPECT_GT(waits.size(), 1u) << "each wait is drawn anew";
}

TEST_F(BotTest, AtTheReleaseTheBotThrowsAtTheSensedWallFromBodyHeight) {
    Wall& wall = MakeWall(12);
    Settle();
    const glm::vec3 position = bot.character->GetTransform().GetPosition();
    DecideOnce();
    EXPECT_EQ(bot.control->ChosenWall(), &wall);
    EXPECT_TRUE(bot.anim->IsThrowing()) << "the throw animation started";
    EXPECT_FALSE(bot.thrower->IsThrowing()) << "the rope waits for the release";

    test.RunSeconds(tuning.throwReleaseTime + 0.05f);
    ASSERT_TRUE(bot.thrower->IsThrowing());
    EXPECT_NEAR(glm::length(bot.control->Direction() - glm::vec3(0, 0, 1)), 0, 1e-5);
    // The ray leaves 1 m above the body's centre and stops at the wall's face; the throw point is
    // half a metre short of it and _throwMaxY above.
    EXPECT_NEAR(bot.control->ThrowPoint().x, position.x, 0.05f);
    EXPECT_NEAR(bot.control->ThrowPoint().y, position.y + 1 + 0.5f, 0.05f);
    EXPECT_NEAR(bot.control->ThrowPoint().z, 12 - 0.5f, 0.05f);

    // While the rope is out the waiting time stands still.
    const float waited = bot.control->ElapsedTime();
    Decide(0.1f);
    ASSERT_TRUE(bot.thrower->IsThrowing());
    EXPECT_FLOAT_EQ(bot.control->ElapsedTime(), waited);
}

TEST_F(BotTest, AWallInTheWayBecomesTheTarget) {
    Wall& inTheWay = MakeWall(8);
    Wall& chosen = MakeWall(16);
    Settle();
    Sensor().RemoveWall(inTheWay);  // as if the sensor saw only the farther wall
    DecideOnce();
    ASSERT_EQ(bot.control->ChosenWall(), &chosen);
    test.RunSeconds(tuning.throwReleaseTime + 0.05f);
    EXPECT_EQ(bot.control->ChosenWall(), &inTheWay);
    EXPECT_NEAR(bot.control->ThrowPoint().z, 7.5f, 0.05f);
}

TEST_F(BotTest, AWallOutOfRangeMakesAThrowAtNothingAFullRangeAhead) {
    MakeWall(12);
    Settle();
    const glm::vec3 position = bot.character->GetTransform().GetPosition();
    bot.control->_throwDistance = 3;
    DecideOnce();
    test.RunSeconds(tuning.throwReleaseTime + 0.05f);
    ASSERT_TRUE(bot.thrower->IsThrowing());
    EXPECT_EQ(bot.control->ChosenWall(), nullptr);
    EXPECT_NEAR(bot.control->ThrowPoint().z, position.z + 3, 0.05f);
    EXPECT_NEAR(bot.control->ThrowPoint().y, position.y + 1, 0.05f) << "at the bot's own aiming height";
}

TEST_F(BotTest, ABotInItsHitReactionStartsNoThrowButItsTimerRestarts) {
    MakeWall(12);
    Settle();
    DecideOnce([this] { bot.anim->StartGetHit(); });
    EXPECT_FALSE(bot.anim->_isThrowing);
    EXPECT_NE(bot.control->ChosenWall(), nullptr) << "only the stored wall changes";
    EXPECT_FLOAT_EQ(bot.control->ElapsedTime(), 0);
    test.RunSeconds(0.5f);
    EXPECT_FALSE(bot.thrower->IsThrowing());
}

TEST_F(BotTest, ALevelLoadClearsTheAimButKeepsTheWaitedTime) {
    MakeWall(12);
    Settle();
    DecideOnce();
    Decide(0.3f);
    bot.thrower->OnLevelLoaded();
    bot.control->SetEnabled(false);
    const float waited = bot.control->ElapsedTime();
    bot.control->OnLevelLoaded();
    EXPECT_TRUE(bot.control->IsEnabled());
    EXPECT_EQ(bot.control->ChosenWall(), nullptr);
    EXPECT_EQ(bot.control->ThrowPoint(), glm::vec3(0));
    EXPECT_FLOAT_EQ(bot.control->ElapsedTime(), waited);
}

}  // namespace
