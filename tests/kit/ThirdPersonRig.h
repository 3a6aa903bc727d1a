#pragma once
// A third-person rig on the kit scene: an on-screen joystick in the bottom-left corner of a
// pixel-sized canvas (a 200 px base centred on (120, 120)), the control on the body (so it steers
// by the body's heading) and the movement.
#include <glm/vec2.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "kit/input/ThirdPersonControl.h"
#include "kit/movement/ThirdPersonMovement.h"
#include "tests/kit/KitTestScene.h"

namespace KitTesting {

struct ThirdPersonRig : KitScene {
    static constexpr glm::vec2 StickCentre{120, 120};
    static constexpr float StickRadius = 100;

    explicit ThirdPersonRig(const glm::vec3& bodyAt = {0, 1, 0}, bool inputEnabled = true) {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& canvasObject = test.scene.CreateObject("Canvas");
        Engine::RectTransform::Ensure(canvasObject);
        canvasObject.AddComponent<Engine::Canvas>().SetScaleMode(
            Engine::Canvas::ScaleMode::ConstantPixelSize);
        Engine::SceneObject& base = test.scene.CreateObject("Joystick", &canvasObject);
        auto& rect = Engine::RectTransform::Ensure(base);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetSizeDelta({200, 200});
        rect.SetAnchoredPosition(StickCentre);
        base.AddComponent<Engine::Image>();
        joystick = &base.AddComponent<Engine::OnScreenJoystick>();

        AddInput(inputEnabled);
        body = &AddBody(bodyAt);
        control = &body->GetSceneObject().AddComponent<ThirdPersonControl>();
        control->_inputController = *input;
        control->_joystick = *joystick;
        movement = &body->GetSceneObject().AddComponent<ThirdPersonMovement>();
        movement->_thirdPersonControl = *control;
    }

    // The finger on the on-screen joystick, pushed to `direction` (each component -1..1).
    void PressStick() {
        test.scene.GetInput().FeedPress(StickCentre);
        Tick();
    }
    void PushStick(glm::vec2 direction, int frames = 1) {
        test.scene.GetInput().FeedMove(StickCentre + direction * StickRadius);
        Tick(frames);
    }

    Engine::OnScreenJoystick* joystick = nullptr;
    Engine::Rigidbody* body = nullptr;
    ThirdPersonControl* control = nullptr;
    ThirdPersonMovement* movement = nullptr;
};

}  // namespace KitTesting
