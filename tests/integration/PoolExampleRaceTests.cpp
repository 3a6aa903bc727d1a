// The pools beside a whole race: the example generator and poolables run in the game's own scene
// through an autoplayed race, logging their lines, and the race comes out exactly as without them.
#include "tests/integration/RaceTestFixture.h"

#include <string>
#include <vector>

#include "framework/tools/pooling/PoolManager.h"
#include "framework/tools/pooling/Pools.h"
#include "framework/tools/pooling/example/ExamplePool.h"
#include "game/scene/Autoplayer.h"

namespace RaceTest {
namespace {

class PoolExampleRaceTest : public RaceTestBase {
protected:
    // The first autoplayed race on a level with walls in every lane.
    RaceResult PlayOneRace(bool withPoolExample) {
        std::vector<glm::vec2> walls;
        for (int i = 0; i < 9; ++i)
            walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 9.0f * static_cast<float>(i)});
        Start(MakeLevel(2, 100, walls));
        if (withPoolExample) OsprelGames::Pooling::BuildPoolExample(GetScene(), true);
        Autoplayer finger(*session);
        EXPECT_TRUE(RunUntil(
            [&] {
                finger.Update();
                return !session->Races().empty();
            },
            60 * 60));
        return session->Races().empty() ? RaceResult{} : session->Races().back();
    }
};

TEST_F(PoolExampleRaceTest, TheExampleRunsThroughARaceAndChangesNothingInIt) {
    const RaceResult plain = PlayOneRace(false);
    log.sink.Clear();
    const RaceResult pooled = PlayOneRace(true);

    ASSERT_GT(plain.seconds, 5);
    EXPECT_EQ(pooled.place, plain.place);
    EXPECT_EQ(pooled.seconds, plain.seconds);
    EXPECT_EQ(pooled.levelNumber, plain.levelNumber);
    // A copy every 0.2 s, each back a second later: a race of several seconds sees many of both.
    EXPECT_GT(log.sink.Count(Engine::LogLevel::Info, "OnSpawnFromPool: ExamplePoolable"), 20);
    EXPECT_GT(log.sink.Count(Engine::LogLevel::Info, "OnReleaseToPool: ExamplePoolable"), 15);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 0);
    const auto* pool = OsprelGames::Pooling::PoolManager::Instance(GetScene())
                           ->FindPool(OsprelGames::Pooling::Pools::ExamplePoolName);
    ASSERT_NE(pool, nullptr);
    // About five out at a time: the four made at the start and one or two made on demand.
    EXPECT_LE(pool->freeInstances.size() + pool->busyInstances.size(), 6u);
}

}  // namespace
}  // namespace RaceTest
