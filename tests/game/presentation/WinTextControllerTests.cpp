/*
 * Checks that WinTextController shows a random word from its list with a single pulse in size, and
 * that picking the word does not disturb the scene's random source. Both tests build the object
 * through Instantiate and fill in the controller's fields inside the callback, so they are set
 * before the controller is first used.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/TextRenderer.h"
#include "game/presentation/WinTextController.h"
#include "support/TestScene.h"

namespace {

TEST(WinTextController, ShowsARandomPraiseWordWithAPulse) {
    TestSupport::TestScene stage(7);
    Scene& scene = stage.scene;
    WinTextController* controller = nullptr;
    Engine::TextRenderer* text = nullptr;
    scene.Instantiate([&](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& object = s.CreateObject("WinText", parent);
        text = &object.AddComponent<Engine::TextRenderer>();
        // Starts switched off, so the enabled check after ShowText proves that the call turned it
        // on.
        text->SetEnabled(false);
        controller = &object.AddComponent<WinTextController>();
        controller->_winText = text;
        controller->_orderInLayer = 12;
        controller->_winTexts = {"GREAT", "AWESOME", "PERFECT"};
        return object;
    });
    // No frame has run yet: the controller has already passed its order on to the renderer when
    // Instantiate returns.
    EXPECT_EQ(text->GetSortingOrder(), 12);

    std::set<std::string> shown;
    Transform& transform = controller->GetTransform();
    for (int i = 0; i < 12; ++i) {
        controller->ShowText();
        EXPECT_TRUE(text->IsEnabled());
        shown.insert(text->GetText());
        // The pulse lasts 1 s: the scale peaks at 1.3 halfway and is back at 1 by the end, before
        // the next word is shown.
        stage.RunSeconds(0.5f);
        EXPECT_NEAR(transform.GetLocalScale().x, 1.3f, 0.01f);
        stage.RunSeconds(0.5f);
        EXPECT_NEAR(transform.GetLocalScale().y, 1.0f, 1e-4f) << "out and back, once";
    }
    // Twelve shows must bring up all three words, and nothing outside the list.
    EXPECT_EQ(shown, (std::set<std::string>{"GREAT", "AWESOME", "PERFECT"}));

    controller->HideText();
    EXPECT_FALSE(text->IsEnabled());
}

// The praise word has its own random source: showing it leaves the game's draws where they were.
TEST(WinTextController, ShowingAWordDrawsNothingFromTheGamesRandomSource) {
    TestSupport::TestScene stage(7);
    Scene& scene = stage.scene;
    WinTextController* controller = nullptr;
    scene.Instantiate([&](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& object = s.CreateObject("WinText", parent);
        controller = &object.AddComponent<WinTextController>();
        controller->_winText = &object.AddComponent<Engine::TextRenderer>();
        controller->_winTexts = {"GREAT", "AWESOME", "PERFECT"};
        return object;
    });
    // A copy in the same state as the scene's generator. Both then draw once, and the numbers
    // agree only if the five words took nothing from the original.
    Engine::Random untouched = scene.GetRandom();
    for (int i = 0; i < 5; ++i) controller->ShowText();
    // The range is wide, about a thousand million values, so two generators out of step would
    // hardly agree by chance.
    EXPECT_EQ(scene.GetRandom().Range(0, 1 << 30), untouched.Range(0, 1 << 30));
}

}  // namespace
