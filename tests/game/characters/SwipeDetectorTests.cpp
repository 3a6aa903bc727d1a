// The swipe detector: upward swipes long and quick enough are reported, during a race only.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/characters/SwipeDetector.h"
#include "game/levels/GameManager.h"
#include "game/presentation/PresentationTemplates.h"
#include "support/LevelsTestFixture.h"

namespace {

// Frames of a quarter second, so press and release times are exact.
constexpr float Frame = 0.25f;

// Plays presses and releases through the scene's input and gathers each reported swipe in `swipes`
// as a pair of press and release points. A test in which a swipe should count must call StartRace
// first.
class SwipeTest : public ::testing::Test {
protected:
    SwipeTest() : rig({LevelsTest::PlainLevel("plain", 0)}) {
        Engine::ConstructionScope batch(scene());
        BuildHud(scene(), nullptr);
        scene().CreateObject("Game Manager").AddComponent<GameManager>();
        detector = &scene().CreateObject("Player").AddComponent<SwipeDetector>();
        detector->SwipeGestureEvent.Subscribe(
            [this](glm::vec2 from, glm::vec2 to) { swipes.emplace_back(from, to); });
    }

    Scene& scene() { return rig.test.scene; }
    void StartRace() {
        rig.test.RunFrames(GameManager::StartFrameThreshold + 1, Frame);
        // The race starts on a touch once the manager's frame threshold has passed. This one is
        // released where it was pressed, so it has no length as a swipe.
        Swipe({10, 10}, {10, 10}, Frame);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(GameManager::Instance(scene())->IsGameStarted());
        swipes.clear();
    }
    // Presses at `from` on one frame and releases at `to` `seconds` later.
    void Swipe(glm::vec2 from, glm::vec2 to, float seconds) {
        Engine::Input& input = scene().GetInput();
        input.FeedPress(from);
        rig.test.RunFrame(Frame);
        // The press frame already took one Frame, so 0.25 s adds no frame here and 0.5 s adds one.
        // The margin keeps a rounding difference from adding another.
        for (float t = Frame; t < seconds - 1e-4f; t += Frame) rig.test.RunFrame(Frame);
        input.FeedRelease(to);
        rig.test.RunFrame(Frame);
    }

    TestSupport::CapturedLog log;
    LevelsTest::LevelRig rig;
    SwipeDetector* detector = nullptr;
    std::vector<std::pair<glm::vec2, glm::vec2>> swipes;
};

struct SwipeCase {
    std::string name;
    glm::vec2 to;
    float seconds;
    bool recognised;
};

class SwipeCaseTest : public SwipeTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeCaseTest, RecognisesUpwardSwipesLongAndQuickEnough) {
    StartRace();
    const glm::vec2 from{100, 100};
    Swipe(from, GetParam().to, GetParam().seconds);
    ASSERT_EQ(swipes.size(), GetParam().recognised ? 1u : 0u);
    if (GetParam().recognised) {
        EXPECT_EQ(swipes.front().first, from);
        EXPECT_EQ(swipes.front().second, GetParam().to);
    }
}

// The diagonal case moves 30 across and 40 up, which is exactly 50 pixels, so the length of the
// whole stroke counts and not its rise. The sideways stroke of 60 pixels is long enough but gains
// no height.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeCaseTest,
    ::testing::Values(SwipeCase{"ExactlyFiftyPixelsInHalfASecond", {100, 150}, 0.5f, true},
                      SwipeCase{"DiagonalUpward", {130, 140}, 0.25f, true},
                      SwipeCase{"TooShort", {100, 149}, 0.25f, false},
                      SwipeCase{"TooSlow", {100, 200}, 0.75f, false},
                      SwipeCase{"Sideways", {160, 100}, 0.25f, false},
                      SwipeCase{"Downward", {100, 20}, 0.25f, false}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

TEST_F(SwipeTest, OnlyDuringTheRaceAndBeforeTheFinish) {
    rig.test.RunFrames(2, Frame);
    Swipe({100, 100}, {100, 300}, Frame);
    EXPECT_TRUE(swipes.empty()) << "before the first touch";

    StartRace();
    detector->OnEnterFinish(2);
    Swipe({100, 100}, {100, 300}, Frame);
    EXPECT_TRUE(swipes.empty()) << "after the finish";

    // The finish and the load are told to the detector directly, so it is the detector that stops
    // reporting and starts again, within the same race.
    detector->OnLevelLoaded();
    Swipe({100, 100}, {100, 300}, Frame);
    EXPECT_EQ(swipes.size(), 1u);
}

}  // namespace
