// The autoplayer's two skills in the real scene: the skilled one has the next wall picked while a
// pull runs and taps it as the kunai comes back, so two walls a few metres apart become two pulls
// within the fever's 0.6 s; the casual one, which waits a human reaction after each throw, never
// chains them.
#include "tests/integration/RaceTestFixture.h"

#include "game/scene/Autoplayer.h"

namespace RaceTest {
namespace {

class AutoplayerTest : public RaceTestBase {
protected:
    struct Race {
        std::vector<double> pulls;
        int fevers = 0;
        bool finished = false;
    };
    // Two walls in the player's lane, 5.5 m apart, and open track to the finish.
    Race Play(const Autoplayer::Settings& settings) {
        Start(MakeLevel(0, 90, {{0, 9}, {0, 14.5f}}));
        Race race;
        Refs().playerParts.thrower->HitStartEvent.Subscribe([&] { race.pulls.push_back(Now()); });
        Refs().playerParts.fever->FeverStartEvent.Subscribe([&] { ++race.fevers; });
        session->RaceFinishedEvent.Subscribe([&](const RaceResult&) { race.finished = true; });
        Autoplayer finger(*session, settings);
        for (int frame = 0; frame < 60 * 40 && !race.finished; ++frame) {
            finger.Update();
            session->RunFrame();
        }
        return race;
    }
};

TEST_F(AutoplayerTest, TheSkilledPlayerChainsTwoPullsIntoFeverAndTheCasualOneDoesNot) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Race skilled = Play(Autoplayer::Skilled(seed));
        ASSERT_TRUE(skilled.finished);
        ASSERT_EQ(skilled.pulls.size(), 2u);
        EXPECT_LT(skilled.pulls[1] - skilled.pulls[0], 0.6);
        EXPECT_EQ(skilled.fevers, 1);

        const Race casual = Play(Autoplayer::Casual(seed));
        ASSERT_TRUE(casual.finished);
        ASSERT_GE(casual.pulls.size(), 1u);
        if (casual.pulls.size() == 2) {
            EXPECT_GE(casual.pulls[1] - casual.pulls[0], 0.6);
        }
        EXPECT_EQ(casual.fevers, 0);
    }
}

}  // namespace
}  // namespace RaceTest
