// SlideControl and SlideMovement: the slide position of a drag, and a body that follows it
// one-to-one along world x.
#include <gtest/gtest.h>

#include <vector>

#include "kit/input/SlideControl.h"
#include "kit/movement/SlideMovement.h"
#include "tests/kit/KitTestScene.h"

namespace {

using KitTesting::KitScene;

// Wires an input controller to a slide control and the control to a movement that drives a body. A
// drag becomes a slide position, one pointer coordinate times the sensitivity, and the body
// travels by the change in that position. The three pointer events write to one list, so its last
// entry is the latest position reported. Tests let the scene settle, press, drag, wait and
// release, in that order.
struct SlideRig : KitScene {
    SlideRig(float sensitivity, bool horizontal) {
        Engine::ConstructionScope batch(test.scene);
        AddInput();
        control = &test.scene.CreateObject("Slide").AddComponent<SlideControl>();
        control->_inputController = *input;
        control->_sensitivity = sensitivity;
        control->_isHorizontalSlide = horizontal;
        // The handlers capture this, so the rig has to stay where it was built.
        control->MouseTapEvent.Subscribe([this](float p) { seen.push_back(p); });
        control->MouseMoveEvent.Subscribe([this](float p) { seen.push_back(p); });
        control->MouseReleaseEvent.Subscribe([this](float p) { seen.push_back(p); });
        body = &AddBody({0, 1, 0});
        movement = &body->GetSceneObject().AddComponent<SlideMovement>();
        movement->_slideControl = *control;
    }
    SlideControl* control = nullptr;
    Engine::Rigidbody* body = nullptr;
    SlideMovement* movement = nullptr;
    std::vector<float> seen;
};

TEST(SlideMovementTest, TheBodyFollowsTheSlideOneToOne) {
    struct Case {
        const char* name;
        float sensitivity;
        bool horizontal;
        glm::vec3 from, to;  // the drag, controller space
        float moved;         // expected travel along world x
    };
    // The second row goes from 2 to -1, a travel of -3; its z is ignored. The third moves the
    // pointer by 1.5 at sensitivity 2, which makes 3.
    const Case cases[] = {
        {"across", 1, true, {0, 0, 0}, {3, 0, 0}, 3},
        {"across, the other way", 1, true, {2, 0, 1}, {-1, 0, 4}, -3},
        {"twice as sensitive", 2, true, {0, 0, 0}, {1.5f, 0, 0}, 3},
        {"an up-down slide reads z", 1, false, {0, 0, 0}, {5, 0, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideRig rig(c.sensitivity, c.horizontal);
        rig.Tick(5);
        // Read after the first ticks and before the press, so that only the drag counts as travel.
        const float start = rig.body->GetPosition().x;
        rig.Press(c.from);
        EXPECT_TRUE(rig.movement->ShouldMove());
        // In small steps, as a finger drags.
        for (int i = 1; i <= 10; ++i) rig.DragTo(c.from + (c.to - c.from) * (static_cast<float>(i) / 10));
        rig.Tick(3);
        // Only differences move the body: pressing at x = 2 causes no jump.
        EXPECT_NEAR(rig.body->GetPosition().x - start, c.moved, 1e-3f);
        EXPECT_NEAR(rig.body->GetVelocity().x, 0.0f, 1e-3f) << "the finger stopped, so does the body";
        // The events carry the position, not the travel: the second row ends at -1 although the
        // body moved by -3.
        EXPECT_NEAR(rig.seen.back(), c.sensitivity * (c.horizontal ? c.to.x : c.to.z), 1e-3f);
        rig.Release();
        EXPECT_FALSE(rig.movement->ShouldMove());
        // On release the velocity is exactly zero, with no tolerance as in the check before it.
        EXPECT_EQ(rig.body->GetVelocity(), glm::vec3(0, 0, 0));
    }
}

TEST(SlideMovementTest, ToSlidePositionAndTheCurrentPointer) {
    SlideRig rig(0.5f, true);
    // 4 * 0.5 = 2; a horizontal slide ignores y and z.
    EXPECT_EQ(rig.control->ToSlidePosition({4, 7, 9}), 2.0f);
    rig.Press({6, 0, 1});
    EXPECT_NEAR(rig.control->GetCurrentSlidePosition(), 3.0f, 1e-3f);
}

}  // namespace
