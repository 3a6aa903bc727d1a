/*
 * Builds a figure out of blocks and moves its joints by formula. AddHumanoidFigure creates the
 * joint tree (root, body, hips, then neck, arms and legs) and adds the animator, the poser and the
 * kit's controller to the root. Each frame the poser reads the state and time of the animator's
 * layer 0, works out angles in degrees and writes them to the joints as local poses. The state
 * names tie the two halves together: HumanoidAnimator defines them and the poser compares against
 * them, so a rename must be made in both.
 */
#include "sandbox/HumanoidFigure.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshRenderer.h"
#include "sandbox/SandboxArena.h"

namespace Sandbox {

namespace {

using Engine::AngleAxis;
using Engine::Right;

constexpr Engine::Color SkinColor{0.96f, 0.8f, 0.66f};
constexpr Engine::Color TrouserColor{0.22f, 0.24f, 0.35f};
constexpr float RunSpeed = 4;  // the speed at which the stride is full

// A joint: an empty object at `at` (local to its parent), holding a limb block hanging below it.
Engine::Transform& Limb(Engine::Scene& scene, const char* name, Engine::SceneObject& parent,
                        const glm::vec3& at, const glm::vec3& size, Engine::Color color) {
    Engine::SceneObject& joint = scene.CreateObject(name, &parent);
    joint.GetTransform().SetLocalPosition(at);
    const glm::vec3 world = joint.GetTransform().GetPosition();
    // AddBlock takes a world position, here half the block's height below the joint: a 0.68 m arm
    // is centred 0.34 m under the shoulder and so swings from its top. Straight down in the world
    // is right as long as the parents stand upright, which they do while the figure is built, with
    // no more than a yaw on the root.
    AddBlock(scene, "Limb", world - glm::vec3(0, size.y * 0.5f, 0), size, color, false, &joint);
    return joint.GetTransform();
}

}  // namespace

std::shared_ptr<const Engine::AnimatorController> HumanoidAnimator() {
    using Engine::AnimatorCondition;
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->name = "Humanoid";
    controller->parameters = {{"Speed"},
                              {"Dancing", Engine::AnimatorParameterType::Trigger},
                              {"Death", Engine::AnimatorParameterType::Trigger},
                              {"Moving", Engine::AnimatorParameterType::Trigger}};
    Engine::AnimatorLayer layer{.name = "Base"};
    // "Speed" blends the first state's two motions by their thresholds: 0 is pure idle, RunSpeed
    // (4) pure run, and 2 lies halfway between.
    layer.states = {
        {.name = "Moving",
         .motions = {{{"Idle", 2.4f, true}, 0}, {{"Run", 0.7f, true}, RunSpeed}},
         .blendParameter = "Speed"},
        {.name = "Dancing", .motions = {{{"Dance", 1.6f, true}}}},
        {.name = "Death", .motions = {{{"Die", 0.9f, false}}}},
    };
    // One string serves as both trigger and destination, so each name here must match a state and
    // a trigger parameter above.
    for (const char* state : {"Dancing", "Death", "Moving"}) {
        layer.anyStateTransitions.push_back(
            {.destination = state, .conditions = {AnimatorCondition::Trigger(state)}});
    }
    controller->layers = {layer};
    return controller;
}

void HumanoidPoser::OnFrameTick() {
    const Engine::Animator* animator = GetSceneObject().GetComponent<Engine::Animator>();
    // All or nothing: with one joint missing the figure keeps its last pose instead of being half
    // posed.
    if (!animator || !_body || !_hips || !_leftArm || !_rightArm || !_leftLeg || !_rightLeg || !_head) return;
    const Engine::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
    const float time = state.normalizedTime;
    // Drops the whole loops and turns the rest into an angle: a time of 2.25 leaves 0.25, a
    // quarter turn, where the sine is 1.
    const float cycle = 2 * Engine::Pi * (time - std::floor(time));
    // The neutral pose. A branch sets just what it changes and every joint is written at the end,
    // so nothing of the previous state lingers.
    float fall = 0, sway = 0, bounce = 0, headTilt = 0;
    float leftArm = 0, rightArm = 0, leftLeg = 0, rightLeg = 0, armSpread = 8;
    if (state.IsName("Dancing")) {
        sway = 12 * std::sin(cycle);
        // The absolute value gives two bounces per loop, one for each side of the sway.
        bounce = 0.06f * std::abs(std::sin(cycle));
        leftArm = 150 + 25 * std::sin(cycle);
        rightArm = 150 - 25 * std::sin(cycle);
        // The legs take turns: each lifts in the half of the cycle where its own sine is positive
        // and stays down in the other.
        leftLeg = 15 * std::max(0.0f, std::sin(cycle));
        rightLeg = 15 * std::max(0.0f, -std::sin(cycle));
        headTilt = 10 * std::sin(cycle);
        armSpread = 20;
    } else if (state.IsName("Death")) {
        // Uses the time itself, not the cycle, and clamps it so that the end pose holds: at 0.5
        // the body leans back 22.5 degrees, from 1 on it lies at 90.
        const float t = Engine::Clamp01(time);
        fall = -90 * t * t;  // backwards, faster as it goes
        leftArm = rightArm = 60 * t;
        armSpread = 8 + 40 * t;
    } else {
        const float run =
            Engine::Clamp01(animator->GetFloat(HumanoidAnimationController::SpeedParameterId) / RunSpeed);
        // At speed 2 the run is 0.5 and the limbs swing up to 20 degrees. Each arm goes against
        // the leg of its own side.
        const float stride = 40 * run * std::sin(cycle);
        leftLeg = stride;
        rightLeg = -stride;
        leftArm = -stride;
        rightArm = stride;
        bounce = 0.015f * std::sin(cycle) * (1 - run);  // breathing while still
    }
    _body->SetLocalRotation(AngleAxis(fall, Right()));
    // Overwrites the hip height each frame, so the 1 here must stay equal to the one in
    // AddHumanoidFigure.
    _hips->SetLocalPosition({0, 1 + bounce, 0});
    _hips->SetLocalRotation(AngleAxis(sway, Engine::Forward()));
    // Arms and legs hang down; a positive angle swings them forwards (up).
    _leftArm->SetLocalRotation(AngleAxis(-leftArm, Right()) * AngleAxis(-armSpread, Engine::Forward()));
    // The right-hand factor acts first: the arm spreads sideways, then swings. The spread has
    // opposite signs on the two arms so that both move outwards.
    _rightArm->SetLocalRotation(AngleAxis(-rightArm, Right()) * AngleAxis(armSpread, Engine::Forward()));
    _leftLeg->SetLocalRotation(AngleAxis(-leftLeg, Right()));
    _rightLeg->SetLocalRotation(AngleAxis(-rightLeg, Right()));
    _head->SetLocalRotation(AngleAxis(headTilt, Engine::Forward()));
}

HumanoidAnimationController& AddHumanoidFigure(Engine::Scene& scene, const glm::vec3& at, float yawDegrees,
                                               Engine::Color color) {
    Engine::ConstructionScope batch(scene);
    Engine::SceneObject& root = scene.CreateObject("Figure");
    root.GetTransform().SetPosition(at);
    root.GetTransform().SetRotation(AngleAxis(yawDegrees, Engine::Up()));
    // The body pivots at the feet (the fall); the hips carry everything above the legs.
    Engine::SceneObject& body = scene.CreateObject("Body", &root);
    Engine::SceneObject& hips = scene.CreateObject("Hips", &body);
    hips.GetTransform().SetLocalPosition({0, 1, 0});
    // World offsets are turned by the root's yaw; without that, the eyes of a figure facing 180
    // degrees would sit on the back of its head.
    AddBlock(scene, "Torso",
             hips.GetTransform().GetPosition() + root.GetTransform().TransformDirection({0, 0.35f, 0}),
             {0.55f, 0.7f, 0.3f}, color, false, &hips);
    Engine::Transform& head = Limb(scene, "Neck", hips, {0, 0.72f, 0}, {0.3f, 0.05f, 0.3f}, SkinColor);
    Engine::SceneObject& skull =
        AddBlock(scene, "Head", head.GetPosition() + root.GetTransform().TransformDirection({0, 0.2f, 0}),
                 glm::vec3(0.38f), SkinColor, false, &head.GetSceneObject());
    skull.GetComponent<Engine::MeshRenderer>()->SetMesh(Engine::MeshKind::Sphere);
    AddBlock(scene, "Eyes", head.GetPosition() + root.GetTransform().TransformDirection({0, 0.24f, 0.17f}),
             {0.22f, 0.05f, 0.04f}, {0.1f, 0.1f, 0.15f}, false, &head.GetSceneObject());
    Engine::Transform& leftArm =
        Limb(scene, "Left arm", hips, {-0.36f, 0.66f, 0}, {0.16f, 0.68f, 0.16f}, color);
    Engine::Transform& rightArm =
        Limb(scene, "Right arm", hips, {0.36f, 0.66f, 0}, {0.16f, 0.68f, 0.16f}, color);
    // The legs hang 0.98 m from hips at 1 m, which leaves the soles 2 cm above the root's origin.
    Engine::Transform& leftLeg =
        Limb(scene, "Left leg", hips, {-0.15f, 0, 0}, {0.2f, 0.98f, 0.2f}, TrouserColor);
    Engine::Transform& rightLeg =
        Limb(scene, "Right leg", hips, {0.15f, 0, 0}, {0.2f, 0.98f, 0.2f}, TrouserColor);

    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(HumanoidAnimator());
    auto& poser = root.AddComponent<HumanoidPoser>();
    poser._body = body.GetTransform();
    poser._hips = hips.GetTransform();
    poser._leftArm = leftArm;
    poser._rightArm = rightArm;
    poser._leftLeg = leftLeg;
    poser._rightLeg = rightLeg;
    poser._head = head;
    return root.AddComponent<HumanoidAnimationController>();
}

}  // namespace Sandbox
