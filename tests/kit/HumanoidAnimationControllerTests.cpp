// HumanoidAnimationController: "Speed" from the body or from the object's movement, and the
// triggers that send the figure dancing, dying and back to moving.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Transform.h"
#include "kit/presentation/HumanoidAnimationController.h"
#include "support/PhysicsTestUtil.h"

namespace {

using Engine::AnimatorCondition;

// Moving (blended by speed), dancing and dying, each reached from any state by its trigger.
std::shared_ptr<const Engine::AnimatorController> Figure() {
    // Builds a fresh controller on each call, filled in while it can still be changed and then
    // handed out as const.
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "Figure";
    controller->parameters = {{"Speed"},
                              {"Dancing", Engine::AnimatorParameterType::Trigger},
                              {"Death", Engine::AnimatorParameterType::Trigger},
                              {"Moving", Engine::AnimatorParameterType::Trigger}};
    Engine::AnimatorLayer layer{.name = "Base"};
    // Idle sits at Speed 0 and Run at Speed 4, so the speed the component writes decides the mix
    // between them. Dancing and Death have one motion each and need no blend parameter.
    layer.states = {{.name = "Moving",
                     .motions = {{{"Idle", 1, true}, 0}, {{"Run", 0.6f, true}, 4}},
                     .blendParameter = "Speed"},
                    {.name = "Dancing", .motions = {{{"Dance", 2, true}}}},
                    {.name = "Death", .motions = {{{"Die", 1.2f, false}}}}};
    // One string serves as both the destination state and the trigger, so each state must keep the
    // same name as its trigger parameter above.
    for (const char* state : {"Dancing", "Death", "Moving"}) {
        layer.anyStateTransitions.push_back(
            {.destination = state, .conditions = {AnimatorCondition::Trigger(state)}});
    }
    // The layer is copied in here, so its states and transitions have to be complete before this
    // line.
    controller->layers = {layer};
    return controller;
}

// Builds the figure with or without a rigidbody. Without one, body stays null and the controller's
// _body is left unset, which makes it work the speed out from the object's movement instead.
struct FigureFixture : PhysicsTesting::PhysicsFixture {
    explicit FigureFixture(bool withBody) {
        // Holds back creation until the constructor ends, so the controller starts with _body
        // already assigned.
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& object = Object("Figure", {0, 1, 0});
        animator = &object.AddComponent<Engine::Animator>();
        animator->SetController(Figure());
        if (withBody) {
            Sphere(object, 0.5f);
            body = &Body(object, false, false);
            // No drag, so the velocity a test sets is still whole when the controller reads it
            // after the physics step.
            body->SetDrag(0);
        }
        controller = &object.AddComponent<HumanoidAnimationController>();
        if (body) controller->_body = *body;
    }
    Engine::Animator* animator = nullptr;
    Engine::Rigidbody* body = nullptr;
    HumanoidAnimationController* controller = nullptr;
};

TEST(HumanoidAnimationControllerTest, SpeedFollowsTheBodyOrTheDistanceMovedEachFrame) {
    FigureFixture withBody(true);
    withBody.Tick();
    // Velocity (3, 0, 4) has length sqrt(9 + 16) = 5, the value expected in the animator's
    // parameter.
    withBody.body->SetVelocity({3, 0, 4});
    withBody.Tick();
    EXPECT_NEAR(withBody.animator->GetFloat(HumanoidAnimationController::SpeedParameterId), 5, 1e-4f);

    FigureFixture withoutBody(false);
    // A tick before any movement, so that the first step below is measured from the standing
    // position.
    withoutBody.Tick();
    Engine::Transform& transform = withoutBody.controller->GetTransform();
    // 0.05 / 0.02 = 2.5 m/s in each round. Measuring from the start instead of from the previous
    // frame would give 5 and then 7.5.
    for (int i = 0; i < 3; ++i) {
        transform.SetPosition(transform.GetPosition() + glm::vec3(0.05f, 0, 0));
        withoutBody.Tick();  // 0.05 m in a 0.02 s frame
        EXPECT_NEAR(withoutBody.controller->_speed, 2.5f, 1e-3f);
    }
    withoutBody.Tick();  // standing still
    EXPECT_NEAR(withoutBody.animator->GetFloat("Speed"), 0, 1e-6f);

    // A paused frame keeps the last speed instead of dividing by zero.
    transform.SetPosition(transform.GetPosition() + glm::vec3(1, 0, 0));
    // The object has jumped 1 m in a frame of zero length. The last speed was 0, from the tick
    // spent standing still, so 0 is what has to remain.
    withoutBody.test.RunFrame(0);
    EXPECT_NEAR(withoutBody.controller->_speed, 0, 1e-6f);
}

TEST(HumanoidAnimationControllerTest, PlayFiresTheTriggers) {
    FigureFixture fixture(false);
    fixture.Tick();
    struct Step {
        void (HumanoidAnimationController::*play)();
        const char* state;
    };
    // The order matters because the steps share one figure. Moving comes last, when the figure is
    // in Death; placed first, it could pass without its trigger doing anything.
    const Step steps[] = {{&HumanoidAnimationController::PlayDancing, "Dancing"},
                          {&HumanoidAnimationController::PlayDeath, "Death"},
                          {&HumanoidAnimationController::PlayIdle, "Moving"}};
    for (const Step& step : steps) {
        (fixture.controller->*step.play)();
        // The trigger has a single tick to bring the new state in. Layer 0 is the only layer
        // Figure() builds.
        fixture.Tick();
        EXPECT_TRUE(fixture.animator->GetCurrentStateInfo(0).IsName(step.state)) << step.state;
    }
}

}  // namespace
