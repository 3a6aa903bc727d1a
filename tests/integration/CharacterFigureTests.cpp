// The racers' look through a whole autoplayed race with four bots: whatever their physics bodies do
// (they lean as they run, tip in a crash, lie after a dive), the figures stand on their feet and the
// ground rings lie flat on the track; a figure takes its body's dive only while the rope pulls it;
// at the finish the winner dances and every other racer stands sad.
#include "tests/integration/RaceTestFixture.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "game/looks/CharacterFigure.h"
#include "game/scene/Autoplayer.h"

namespace RaceTest {
namespace {

// The figure may lean into its run or its reactions, never lie down.
const float UprightCosine = std::cos(glm::radians(35.0f));
// A ring floats clear of the track and of the finish stripe painted 0.02 above it, and every
// racer's at its own height (the player's on top), so no two flicker through each other where they
// overlap.
constexpr float StripeTop = 0.02f;
constexpr float RingGap = 0.005f;

struct Racer {
    const CharacterFigure* figure;
    const RopeThrower* thrower;
    const Transform* shown;  // the figure's own root
    const Transform* ring;
};

class FigureRaceTest : public RaceTestBase {};

TEST_F(FigureRaceTest, InAWholeRaceTheFiguresStandOnTheirFeetAndTheRingsLieFlat) {
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 12; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 9.0f * static_cast<float>(i)});
    Start(MakeLevel(4, 130, walls));
    std::vector<Racer> racers;
    std::vector<const CharacterRefs*> parts{&Refs().playerParts};
    for (const BotCharacterRefs& bot : Refs().botParts) parts.push_back(&bot);
    for (const CharacterRefs* part : parts) {
        SceneObject& root = part->character->GetSceneObject();
        racers.push_back({root.GetComponent<CharacterFigure>(), part->thrower.Get(),
                          &root.FindChild("Figure")->GetTransform(),
                          &root.FindChild("Ring")->GetTransform()});
        ASSERT_NE(racers.back().figure, nullptr);
    }

    int pulledFrames = 0, divingFrames = 0, leaningBodyFrames = 0;
    float lowestFeet = 1e9f;
    const float feetHeight = Tuning{}.characterHeight * 0.5f;
    const auto check = [&] {
        for (const Racer& racer : racers) {
            const glm::vec3 shownUp = racer.shown->GetRotation() * glm::vec3(0, 1, 0);
            const glm::vec3 bodyUp = racer.figure->GetTransform().Up();
            if (racer.thrower->IsPulling()) {
                ++pulledFrames;
                divingFrames += racer.figure->LastInput().diving ? 1 : 0;
            } else {
                EXPECT_GT(shownUp.y, UprightCosine) << racer.figure->GetSceneObject().GetName();
                EXPECT_FALSE(racer.figure->LastInput().diving);
                leaningBodyFrames += bodyUp.y < UprightCosine ? 1 : 0;
                const float feet = racer.shown->GetPosition().y - feetHeight * shownUp.y;
                lowestFeet = std::min(lowestFeet, feet);
            }
            EXPECT_GT(racer.ring->GetPosition().y, StripeTop + RingGap);
            EXPECT_LT(racer.ring->GetPosition().y, 0.1f) << "the ring lies on the track";
            EXPECT_GT((racer.ring->GetRotation() * glm::vec3(0, 1, 0)).y, 0.9999f);
            const glm::vec3 body = racer.figure->GetTransform().GetPosition();
            EXPECT_NEAR(racer.ring->GetPosition().x, body.x, 1e-4f);
            EXPECT_NEAR(racer.ring->GetPosition().z, body.z, 1e-4f);
        }
        std::vector<float> heights;
        for (const Racer& racer : racers) heights.push_back(racer.ring->GetPosition().y);
        EXPECT_EQ(std::ranges::max(heights), heights.front()) << "the player's ring on top";
        std::ranges::sort(heights);
        for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i] - heights[i - 1], RingGap);
    };

    Autoplayer finger(*session);
    int playerPlace = 0;
    Level().OnPlayerReachFinishEvent.Subscribe([&](int place) { playerPlace = place; });
    int finished = 0;
    size_t winner = racers.size();
    ASSERT_TRUE(RunUntil(
        [&] {
            // Once the player is in, no finger: the pop-up's button would load the next level.
            if (!Player().HasEnteredFinish()) finger.Update();
            check();
            finished = 0;
            for (size_t i = 0; i < parts.size(); ++i) {
                if (!parts[i]->character->HasEnteredFinish()) continue;
                ++finished;
                if (winner == racers.size()) winner = i;
            }
            return finished == 5;
        },
        60 * 90));
    // The last one in gets a moment to react.
    for (int i = 0; i < 60; ++i) {
        session->RunFrame();
        check();
    }

    EXPECT_GT(leaningBodyFrames, 0) << "the bodies do lean: the figures stand up from them";
    EXPECT_GT(pulledFrames, 0);
    EXPECT_GT(divingFrames, 0) << "a pull shows the dive";
    EXPECT_GT(lowestFeet, -0.12f) << "feet never sink into the track";
    EXPECT_LT(lowestFeet, 0.12f) << "and stand on it";

    if (playerPlace == 1) winner = 0;
    for (size_t i = 0; i < racers.size(); ++i) {
        const Racer& racer = racers[i];
        const bool first = i == winner;
        EXPECT_EQ(racer.figure->LastInput().base,
                  first ? FigurePoseInput::Base::Dance : FigurePoseInput::Base::Sad)
            << racer.figure->GetSceneObject().GetName();
    }
}

}  // namespace
}  // namespace RaceTest
