// OnScreenJoystick: a press on the base takes it; the direction and the knob follow the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace Engine {
namespace {

using UiTesting::PixelRect;

// A 200 x 200 base (radius 100 canvas units) at (100, 100) on a canvas scaled 2x: on screen it
// covers 200..600 with its centre at (400, 400) and a radius of 200 pixels.
struct JoystickScene : UiTesting::UiScene {
    JoystickScene() {
        canvas->SetConstantScaleFactor(2);
        stick = &Add<OnScreenJoystick>("Stick", PixelRect(100, 100, 200, 200));
        stick->GetSceneObject().AddComponent<Image>();
        // Anchored to the centre of the base with a centred pivot, so its anchored position is its
        // offset from the base's centre in canvas units, and zero means at rest.
        knob = &Add<RectTransform>("Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}},
                                   &stick->GetSceneObject());
        stick->SetKnob(knob);
        test.RunFrame();
    }
    // The frame after the feed is what hands the new position to the stick, so results can be read
    // as soon as this returns.
    void Move(glm::vec2 at) {
        test.scene.GetInput().FeedMove(at);
        test.RunFrame();
    }
    OnScreenJoystick* stick = nullptr;
    RectTransform* knob = nullptr;
};

TEST(OnScreenJoystickTest, DirectionAndKnobFollowThePointerWithinReach) {
    const float half = std::sqrt(0.5f);
    struct Case {
        const char* name;
        glm::vec2 pointer;    // screen pixels
        glm::vec2 direction;  // expected
        glm::vec2 knob;       // expected anchored position, canvas units
    };
    // The direction is the pointer's offset from (400, 400) over 200 pixels, cut to length 1, and
    // the knob sits at 100 times that. (500, 400) gives 0.5 and 50; (600, 600) gives (1, 1),
    // longer than 1, so each part shrinks to about 0.707.
    const Case cases[] = {
        {"in the centre", {400, 400}, {0, 0}, {0, 0}},
        {"half right", {500, 400}, {0.5f, 0}, {50, 0}},
        {"full down", {400, 200}, {0, -1}, {0, -100}},
        {"beyond the rim stays at length 1", {400, 1000}, {0, 1}, {0, 100}},
        {"a corner of the base is a unit diagonal", {600, 600}, {half, half}, {100 * half, 100 * half}},
        {"off the base, still held", {0, 400}, {-1, 0}, {-100, 0}},
    };
    JoystickScene ui;
    // Pressed off centre on purpose: the first case still expects zero, so the offset counts from
    // the base's centre and not from the point of the press.
    ui.Press({420, 380});
    EXPECT_TRUE(ui.stick->IsHeld());
    // All cases share one hold, with no release between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Move(c.pointer);
        EXPECT_NEAR(ui.stick->Horizontal(), c.direction.x, 1e-4f);
        EXPECT_NEAR(ui.stick->Vertical(), c.direction.y, 1e-4f);
        EXPECT_NEAR(ui.knob->GetAnchoredPosition().x, c.knob.x, 1e-3f);
        EXPECT_NEAR(ui.knob->GetAnchoredPosition().y, c.knob.y, 1e-3f);
    }
    ui.Release({0, 400});
    EXPECT_FALSE(ui.stick->IsHeld());
    EXPECT_EQ(ui.stick->GetDirection(), glm::vec2(0, 0));
    EXPECT_EQ(ui.knob->GetAnchoredPosition(), glm::vec2(0, 0));
}

TEST(OnScreenJoystickTest, APressOffTheBaseNeverTakesIt) {
    JoystickScene ui;
    ui.Press({100, 100});
    // Were the stick held, this point would read 0.25 to the right.
    ui.Move({450, 400});  // dragged onto it
    EXPECT_FALSE(ui.stick->IsHeld());
    EXPECT_EQ(ui.stick->GetDirection(), glm::vec2(0, 0));
}

TEST(OnScreenJoystickTest, TheDeadZoneZeroesTheDirectionButNotTheKnob) {
    JoystickScene ui;
    ui.stick->SetDeadZone(0.3f);
    ui.Press({440, 400});  // 0.2 out
    EXPECT_EQ(ui.stick->GetDirection(), glm::vec2(0, 0));
    EXPECT_NEAR(ui.knob->GetAnchoredPosition().x, 20, 1e-3f);
    ui.Move({480, 400});
    // 80 of 200 pixels is 0.4, past the dead zone and reported as it is, not rescaled to start
    // from zero at 0.3.
    EXPECT_NEAR(ui.stick->Horizontal(), 0.4f, 1e-4f);
}

TEST(OnScreenJoystickTest, DisablingLetsGo) {
    JoystickScene ui;
    ui.Press({590, 400});
    EXPECT_NEAR(ui.stick->Horizontal(), 0.95f, 1e-4f);
    // No release and no frame follow, so disabling itself has to clear the hold, the direction and
    // the knob.
    ui.stick->SetEnabled(false);
    EXPECT_FALSE(ui.stick->IsHeld());
    EXPECT_EQ(ui.stick->GetDirection(), glm::vec2(0, 0));
    EXPECT_EQ(ui.knob->GetAnchoredPosition(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace Engine
