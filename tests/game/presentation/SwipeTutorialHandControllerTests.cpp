/*
 * Follows the tutorial hand through one full swing, left and right and then down and up, and
 * checks that it rests where it began. Hiding and showing the panel afterwards must leave the
 * finished sequence finished.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/SwipeTutorialHandController.h"
#include "support/TestScene.h"

namespace {

TEST(SwipeTutorialHand, SwingsAroundItsRestingPointOnceInEightSeconds) {
    TestSupport::TestScene stage;
    Scene& scene = stage.scene;
    SceneObject& canvas = scene.CreateObject("Canvas");
    Engine::RectTransform::Ensure(canvas);
    canvas.AddComponent<Engine::Canvas>();
    SceneObject& panel = scene.CreateObject("Tutorial", &canvas);
    SceneObject& handObject = scene.CreateObject("Hand", &panel);
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(handObject);
    rect.SetAnchoredPosition({40, -500});
    SwipeTutorialHandController& hand = handObject.AddComponent<SwipeTutorialHandController>();
    // Linear easing makes the samples easy to work out: at 300 units a second, half a second takes
    // x from 40 to -110. It must be set before the first frame.
    hand._easeType = Engine::Ease::Linear;

    stage.RunFrame();  // first frame: the sequence is built from here
    EXPECT_EQ(hand.InitialPos(), glm::vec2(40, -500));
    struct Sample {
        float at;  // seconds after the first frame
        glm::vec2 position;
    };
    const Sample samples[] = {
        {0.5f, {-110, -500}}, {1, {-260, -500}}, {2, {40, -500}}, {3, {340, -500}},
        {4, {40, -500}},      {5, {40, -800}},   {7, {40, -200}}, {8, {40, -500}},
    };
    float elapsed = 0;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.at);
        // Samples hold absolute times, so they must be listed in rising order; this runs just the
        // gap.
        stage.RunSeconds(sample.at - elapsed);
        elapsed = sample.at;
        // 6 units is 20 milliseconds of travel at this speed.
        EXPECT_NEAR(rect.GetAnchoredPosition().x, sample.position.x, 6.0f);
        EXPECT_NEAR(rect.GetAnchoredPosition().y, sample.position.y, 6.0f);
    }
    stage.RunSeconds(0.1f);
    EXPECT_TRUE(hand.MoveSequence().IsComplete());

    // Showing the panel again does not replay it.
    panel.SetActive(false);
    stage.RunFrame();
    panel.SetActive(true);
    // A replay would have carried the hand 300 units to the left by now.
    stage.RunSeconds(1);
    EXPECT_EQ(rect.GetAnchoredPosition(), glm::vec2(40, -500));
}

}  // namespace
