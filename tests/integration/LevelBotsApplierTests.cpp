// What a level asks of its bots, in the real scene: the run speed and the throw range (and the
// wall sphere's reach) of the level's entries, each bot's own everywhere else, and back to its own
// on the next level that says nothing of it.
#include "tests/integration/RaceTestFixture.h"

#include "engine/physics/Collider.h"
#include "game/characters/BotControl.h"
#include "game/characters/BotWallSensor.h"

namespace RaceTest {
namespace {

class LevelBotsApplierTest : public RaceTestBase {
protected:
    void StartTwoLevels() {
        // A wall 16 m ahead of bot 0 (it starts at x -3, z 0).
        LevelDescription asking = MakeLevel(2, 200, {{-3, 16}});
        asking.bots = {LevelBotEntry{.runSpeed = 6.5f, .throwDistance = 12}};
        LevelDescription silent = MakeLevel(2, 200, {{-3, 16}});
        GameSession::Options options;
        options.catalogue.levels = {asking, silent};
        session = std::make_unique<GameSession>(std::move(options));
        session->RunFrame();
    }
    [[nodiscard]] const BotCharacterRefs& Bot(int i) const {
        return Refs().botParts.at(static_cast<size_t>(i));
    }
    [[nodiscard]] float SensorReach(int i) const {
        const BotWallSensor& sensor = *Bot(i).wallSensor;
        const auto* sphere = sensor.GetSceneObject().GetComponent<Engine::SphereCollider>();
        return sensor.GetTransform().GetLocalPosition().z + sphere->GetRadius();
    }
    [[nodiscard]] bool Senses(int i, const Wall& wall) const { return Bot(i).wallSensor->Contains(wall); }

    Tuning tuning;
};

TEST_F(LevelBotsApplierTest, ALevelsBotsRunAndThrowAsItAsksAndTheRestAsBuilt) {
    StartTwoLevels();
    struct Case {
        int bot;
        float runSpeed;
        float throwDistance;
        bool sensesTheWall;
    };
    const Case asked[] = {{0, 6.5f, 12, false},
                          {1, tuning.botRunSpeeds[1], tuning.botThrowDistances[1], true}};
    const Case own[] = {{0, tuning.botRunSpeeds[0], tuning.botThrowDistances[0], true},
                        {1, tuning.botRunSpeeds[1], tuning.botThrowDistances[1], true}};
    for (const auto& [level, cases] :
         {std::pair{0, std::span<const Case>(asked)}, std::pair{1, std::span<const Case>(own)}}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        if (level == 1) {
            Refs().levelManager->LoadNextLevel();
            session->RunFrame();
        }
        session->RunFrames(5);
        const Wall& wall = *Walls().front();
        for (const Case& c : cases) {
            SCOPED_TRACE("bot " + std::to_string(c.bot));
            EXPECT_FLOAT_EQ(Bot(c.bot).movement->InitialRunSpeed(), c.runSpeed);
            EXPECT_FLOAT_EQ(Bot(c.bot).control->ThrowDistance(), c.throwDistance);
            EXPECT_NEAR(SensorReach(c.bot), c.throwDistance, 1e-4f)
                << "the wall sphere reaches as far as a throw";
            EXPECT_EQ(Senses(c.bot, wall), c.sensesTheWall);
        }
    }

    // In the race the bot runs at the level's speed.
    Refs().levelManager->LoadLevel(0);
    session->RunFrames(2);
    StartRaceWithTap({270, 5});
    const float from = Bot(0).character->GetTransform().GetPosition().z;
    RunSeconds(1);
    EXPECT_NEAR(Bot(0).character->GetTransform().GetPosition().z - from, 6.5f, 0.3f);
}

}  // namespace
}  // namespace RaceTest
