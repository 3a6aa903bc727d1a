/*
 * Builds a jointed figure around a character's model and poses it by formula instead of by
 * animation clips. Each late frame tick runs UpdatePose, which copies the torso's look to the
 * limbs, has ReadAnimator turn animator state into a FigurePoseInput, maps that to joint angles
 * with ComputeFigurePose and corrects for the physics body's tilt with StandUpright. The input is
 * kept between frames because its state time and run phase accumulate. Build ends with one
 * zero-length update, so the figure is posed before its first tick.
 */
#include "game/looks/CharacterFigure.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/math/Rotation.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/PlayableCharacter.h"

namespace {

// Proportions for a figure 1.8 m tall whose root sits 0.9 m above its feet; scaled to the real height.
constexpr float ReferenceFeetHeight = 0.9f;
// Positions are offsets from the root at reference size. Build multiplies them by feetHeight /
// 0.9, so a root 0.45 m above its feet gives a half-size figure. Only the left shoulder and hip
// are listed; Build mirrors their x for the right side.
constexpr glm::vec3 TorsoCentre{0, 0.15f, 0};
constexpr glm::vec3 TorsoScale{0.5f, 0.38f, 0.36f};
constexpr glm::vec3 ShoulderLeft{-0.33f, 0.42f, 0};
constexpr glm::vec3 HipLeft{-0.14f, -0.2f, 0};
constexpr glm::vec3 Neck{0, 0.55f, 0};
constexpr glm::vec3 ArmScale{0.16f, 0.3f, 0.16f};
constexpr glm::vec3 LegScale{0.2f, 0.35f, 0.2f};
constexpr float HeadDiameter = 0.42f;
// Skin of the head; the rest of the figure wears the racer's colour.
constexpr Engine::Color SkinColor{1.0f, 0.84f, 0.7f};
// A body tilted further than this from upright is being pulled head first.
constexpr float DiveTiltCosine = 0.85f;
// Speed of a full run cycle's swing, m/s.
constexpr float FullSwingSpeed = 6;

// Hashed once so that ReadAnimator compares integers each frame. The names must match the
// controller's states: a base state that matches none of them is posed as a run.
const int BaseFall = Engine::Animator::StringToHash("Fall");
const int BaseGetHit = Engine::Animator::StringToHash("GetHit");
const int BaseDance = Engine::Animator::StringToHash("Dance");
const int BaseSad1 = Engine::Animator::StringToHash("Sad1");
const int BaseSad2 = Engine::Animator::StringToHash("Sad2");
const int EmptyState = Engine::Animator::StringToHash("Empty");
const int SpeedId = Engine::Animator::StringToHash(CharacterAnimation::SpeedParameter);

float SmoothStep(float t) {
    // The clamp lets callers pass a time beyond the end: 0.25 gives about 0.16, 0.5 gives 0.5, and
    // 1.7 stays at 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

// A limb: a pivot at the joint and a mesh hanging from it (or standing on it, for the head).
std::pair<Transform*, Engine::MeshRenderer*> AddLimb(Scene& scene, SceneObject& parent, const char* name,
                                                     const glm::vec3& joint, const glm::vec3& meshOffset,
                                                     const glm::vec3& meshScale, Engine::MeshKind mesh) {
    SceneObject& pivot = scene.CreateObject(name, &parent);
    // The scale goes on the mesh child and not on the pivot, so the mesh offset stays in unscaled
    // units and turning the pivot swings the limb about its joint.
    pivot.GetTransform().SetLocalPosition(joint);
    SceneObject& part = scene.CreateObject("Mesh", &pivot);
    part.GetTransform().SetLocalPosition(meshOffset);
    part.GetTransform().SetLocalScale(meshScale);
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetCastShadows(false);
    return {&pivot.GetTransform(), &renderer};
}

}  // namespace

// Works in layers: the base state sets the pose, a dive replaces it completely, and otherwise a
// throw is blended over the arms and torso. The pose starts at zero, so a case sets only the
// angles it moves. Negative x swings a hanging limb forward and up.
FigurePose ComputeFigurePose(const FigurePoseInput& input) {
    using Base = FigurePoseInput::Base;
    FigurePose pose;
    const float t = input.stateTime;
    switch (input.base) {
        case Base::Run: {
            // At 3 m/s the share is 0.5, so the legs swing up to 22.5 degrees and the arms 18,
            // each arm against the leg on its side. The swing stops growing at 7.8 m/s (share
            // 1.3), the lean and bounce already at 6 m/s. The absolute sine makes the body rise
            // twice per cycle, once for each stride.
            const float share = std::clamp(input.speed / FullSwingSpeed, 0.0f, 1.3f);
            const float swing = 45 * share * std::sin(input.runPhase);
            pose.leftLeg.x = swing;
            pose.rightLeg.x = -swing;
            pose.leftArm.x = -swing * 0.8f;
            pose.rightArm.x = swing * 0.8f;
            pose.leftArm.z = -8;
            pose.rightArm.z = 8;
            pose.torso.x = 8 * std::min(share, 1.0f);
            pose.bounce = 0.05f * std::min(share, 1.0f) * std::abs(std::sin(input.runPhase));
            break;
        }
        case Base::Fall:
            pose.leftArm = {-150, 0, -40};
            pose.rightArm = {-150, 0, 40};
            pose.leftLeg = {-25, 0, -10};
            pose.rightLeg = {15, 0, 10};
            pose.torso.x = -20;
            pose.head.x = -15;
            break;
        case Base::GetHit: {
            // Full recoil at the moment of impact, fading to none at the clip's end: halfway
            // through, the torso is bent back 15 degrees. SmoothStep's clamp holds the neutral
            // pose if the state lasts longer than the clip.
            const float recoil = 1 - SmoothStep(t / CharacterAnimation::GetHitClipDuration);
            pose.torso.x = -30 * recoil;
            pose.head.x = -25 * recoil;
            pose.leftArm = {-100 * recoil, 0, -30 * recoil};
            pose.rightArm = {-100 * recoil, 0, 30 * recoil};
            pose.leftLeg.x = -15 * recoil;
            break;
        }
        case Base::Dance: {
            const float wave = std::sin(t * 8);
            pose.leftArm = {-165, 0, -20 + 20 * wave};
            pose.rightArm = {-165, 0, 20 + 20 * wave};
            // The two halves of one sine lift the legs in turn, and the bounce uses the same rate
            // so the body is highest when a leg is.
            pose.leftLeg.x = 15 * std::max(0.0f, std::sin(t * 6));
            pose.rightLeg.x = 15 * std::max(0.0f, -std::sin(t * 6));
            pose.torso.z = 10 * std::sin(t * 4);
            pose.head.z = -8 * std::sin(t * 4);
            pose.bounce = 0.08f * std::abs(std::sin(t * 6));
            break;
        }
        case Base::Sad:
            pose.head.x = 35;
            pose.torso.x = 15;
            pose.leftArm = {5, 0, -3};
            pose.rightArm = {5, 0, 3};
            break;
    }
    // Returning here drops the throw layer even when its weight is above zero. Torso lean and
    // bounce stay zero because the tilted physics body itself gives the figure its direction.
    if (input.diving) {
        // Arms stretched over the head along the body, legs together behind: the rope pulls head first.
        pose = FigurePose{};
        pose.leftArm = {-172, 0, -8};
        pose.rightArm = {-172, 0, 8};
        pose.leftLeg.x = 8;
        pose.rightLeg.x = 8;
        pose.head.x = -25;
        return pose;
    }
    // The arm's sweep is over at throwTime 0.625, where 0.625 * 1.6 reaches 1: it goes from -160
    // degrees through -112.5 at 0.3125 to -65, then holds. The weight fades this in over the base
    // pose, so a half weight goes halfway from the running arm to the throwing one.
    if (input.throwWeight > 0) {
        // The throwing arm swings from over the shoulder to pointing ahead; the torso turns into it.
        const glm::vec3 throwArm{-160 + 95 * SmoothStep(input.throwTime * 1.6f), 0, 10};
        pose.rightArm = Mix(pose.rightArm, throwArm, input.throwWeight);
        pose.leftArm = Mix(pose.leftArm, glm::vec3{-40, 0, -25}, input.throwWeight);
        pose.torso.y += -20 * input.throwWeight;
    }
    return pose;
}

CharacterFigure& CharacterFigure::Build(Scene& scene, SceneObject& characterRoot, float feetHeight,
                                        float bodyRadius) {
    Engine::ConstructionScope batch(scene);
    const float k = feetHeight / ReferenceFeetHeight;
    auto& figure = characterRoot.AddComponent<CharacterFigure>();
    // These three are looked up once, so they must be on the root before Build runs. A missing one
    // is tolerated: the per-frame code checks each for null.
    figure._animator = characterRoot.GetComponent<Engine::Animator>();
    figure._thrower = characterRoot.GetComponent<RopeThrower>();
    figure._racer = characterRoot.GetComponent<PlayableCharacter>();
    figure._feetHeight = feetHeight;
    // Keeping the radius within the feet height keeps feetHeight - bodyRadius from going negative
    // in StandUpright.
    figure._bodyRadius = std::clamp(bodyRadius, 0.0f, feetHeight);

    SceneObject* model = characterRoot.FindChild("Model");
    assert(model && model->GetComponent<Engine::MeshRenderer>() && "a character's look needs its Model");
    model->GetTransform().SetLocalPosition(TorsoCentre * k);
    model->GetTransform().SetLocalScale(TorsoScale * k);
    figure._torso = model->GetComponent<Engine::MeshRenderer>();
    figure._torsoTransform = model->GetTransform();
    // The torso is the model itself and not a child of the "Figure" object, so UpdatePose has to
    // move it separately; this is the rest position it starts from.
    figure._torsoPosition = TorsoCentre * k;

    SceneObject& root = scene.CreateObject("Figure", &characterRoot);
    figure._figureRoot = root.GetTransform();
    const glm::vec3 arm = ArmScale * k;
    const glm::vec3 leg = LegScale * k;
    const glm::vec3 shoulderRight{-ShoulderLeft.x, ShoulderLeft.y, ShoulderLeft.z};
    const glm::vec3 hipRight{-HipLeft.x, HipLeft.y, HipLeft.z};
    const auto add = [&](Joint joint, const char* name, const glm::vec3& at, const glm::vec3& offset,
                         const glm::vec3& scale, Engine::MeshKind mesh) {
        // Stores pivot and renderer under the same Joint index. All five joints must be added
        // before the outline loop below, which dereferences every part unchecked.
        auto [pivot, renderer] = AddLimb(scene, root, name, at, offset, scale, mesh);
        figure._joints[joint] = *pivot;
        figure._parts[joint] = *renderer;
    };
    add(LeftArm, "Left Arm", ShoulderLeft * k, {0, -arm.y, 0}, arm, Engine::MeshKind::Capsule);
    add(RightArm, "Right Arm", shoulderRight * k, {0, -arm.y, 0}, arm, Engine::MeshKind::Capsule);
    add(LeftLeg, "Left Leg", HipLeft * k, {0, -leg.y, 0}, leg, Engine::MeshKind::Capsule);
    add(RightLeg, "Right Leg", hipRight * k, {0, -leg.y, 0}, leg, Engine::MeshKind::Capsule);
    add(Head, "Head", Neck * k, {0, HeadDiameter * 0.55f * k, 0}, glm::vec3(HeadDiameter * k),
        Engine::MeshKind::Sphere);
    // One skin material is created on the first Build and shared by all figures. The head keeps it
    // because UpdatePose recolours only the arms and legs.
    static const std::shared_ptr<Engine::Material> skin =
        Engine::Material::Create("Skin", Engine::ShaderKind::Lit, SkinColor);
    figure._parts[Head]->SetSharedMaterial(skin);

    // A bot's highlight outline hugs the torso only; every part gets its own hull that follows it.
    if (SceneObject* outline = model->FindChild("Outline");
        outline && outline->GetComponent<Engine::Renderer>()) {
        figure._torsoOutline = *outline;
        for (int joint = 0; joint < JointCount; ++joint) {
            Engine::MeshRenderer& part = *figure._parts[joint];
            // As a child of the part's mesh object, the hull takes on its offset, scale and swing.
            // It starts hidden, in line with _outlineShown being false, and gets its material from
            // FollowOutline.
            SceneObject& hull = scene.CreateObject("Outline", &part.GetSceneObject());
            auto& renderer = hull.AddComponent<Engine::MeshRenderer>();
            renderer.SetMesh(part.GetMeshKind());
            renderer.SetCastShadows(false);
            hull.SetActive(false);
            figure._outlines[joint] = hull;
        }
    }
    figure.UpdatePose(0);
    return figure;
}

void CharacterFigure::FollowOutline() {
    const SceneObject* torso = _torsoOutline.Get();
    if (!torso) return;
    const bool shown = torso->IsActiveSelf();
    const auto* renderer = torso->GetComponent<Engine::Renderer>();
    const std::shared_ptr<Engine::Material> material = renderer ? renderer->GetSharedMaterial() : nullptr;
    // Visibility and material are both compared, since a highlight can change colour while it
    // stays shown. Holding the material in a shared_ptr keeps it alive, so a new material cannot
    // appear at the old address and pass for unchanged.
    if (shown == _outlineShown && material == _outlineMaterial) return;
    _outlineShown = shown;
    _outlineMaterial = material;
    for (const Ref<SceneObject>& hull : _outlines) {
        SceneObject* object = hull.Get();
        if (!object) continue;
        object->SetActive(shown);
        if (auto* hullRenderer = object->GetComponent<Engine::Renderer>())
            hullRenderer->SetSharedMaterial(material);
    }
}

Engine::MeshRenderer* CharacterFigure::Part(Joint joint) const {
    return _parts[joint].Get();
}

Transform* CharacterFigure::JointTransform(Joint joint) const {
    return _joints[joint].Get();
}

void CharacterFigure::OnLateFrameTick() {
    UpdatePose(GetScene().GetTime().DeltaTime());
}

// Works out a local rotation and offset that cancel the physics body's tilt without touching the
// body. Both outputs are written on every path, and while pulled they are identity and zero, so
// the figure follows the body exactly.
void CharacterFigure::StandUpright(bool pulled, glm::quat& turn, glm::vec3& lift) const {
    turn = Engine::Identity();
    lift = glm::vec3(0);
    if (pulled) return;
    const glm::quat body = GetTransform().GetRotation();
    // The heading is the body's forward laid flat (its down, for a body tipped onto its face).
    glm::vec3 heading = body * glm::vec3(0, 0, 1);
    heading.y = 0;
    if (glm::dot(heading, heading) < 1e-6f) heading = body * glm::vec3(0, -1, 0);
    heading.y = 0;
    const glm::quat upright =
        glm::dot(heading, heading) < 1e-6f ? Engine::Identity() : Engine::LookRotation(heading);
    // The root's rotation is applied on top of this one, and body * inverse(body) * upright leaves
    // just upright in the world.
    turn = glm::inverse(body) * upright;
    // A capsule tipped by a reaches (h - r) cos a + r below its centre, not h: the figure stands up
    // from there.
    const float cosTilt = std::clamp(glm::dot(body * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), -1.0f, 1.0f);
    // With feet height 0.9, radius 0.3 and a 60 degree tilt, the reach is 0.6 * 0.5 + 0.3 = 0.6,
    // so the figure needs a lift of 0.3. The absolute value is there because an upside-down
    // capsule reaches just as far.
    const float reach = (_feetHeight - _bodyRadius) * std::abs(cosTilt) + _bodyRadius;
    // A body set down after a pull can sink into the track for a step before physics pushes it out;
    // the feet stay on the surface.
    const float sunk = groundHeight + _feetHeight - GetTransform().GetPosition().y;
    // The larger need wins: if that same body's centre is only 0.5 above the ground, sunk is 0.4
    // and beats 0.3. High above the track sunk is negative and has no effect. The lift is vertical
    // in the world, so the inverse rotation brings it into the root's space.
    lift = glm::inverse(body) * glm::vec3(0, std::max(_feetHeight - reach, sunk), 0);
}

FigurePoseInput CharacterFigure::ReadAnimator(float deltaTime) {
    // Starting from the last input carries the state time and run phase forward, so this must run
    // once per frame. Without an animator or controller only the diving flag is refreshed.
    FigurePoseInput input = _input;
    const RopeThrower* thrower = _thrower.Get();
    const bool pulled = thrower && thrower->IsPulling();
    // Being pulled is not enough: the body must also lean more than about 32 degrees (cosine
    // 0.85), so the figure does not dive while the body is still nearly upright.
    input.diving = pulled && glm::dot(GetTransform().Up(), glm::vec3(0, 1, 0)) < DiveTiltCosine;
    const Engine::Animator* animator = _animator.Get();
    if (!animator || !animator->GetController()) return input;

    const Engine::AnimatorStateInfo base = animator->GetCurrentStateInfo(0);
    // The state time is counted here, from the frame on which the base state's hash changes.
    if (base.nameHash != _lastBaseHash) {
        _lastBaseHash = base.nameHash;
        input.stateTime = 0;
    } else {
        input.stateTime += deltaTime;
    }
    using Base = FigurePoseInput::Base;
    if (base.nameHash == BaseFall) {
        input.base = Base::Fall;
    } else if (base.nameHash == BaseGetHit) {
        input.base = Base::GetHit;
    } else if (base.nameHash == BaseDance) {
        input.base = Base::Dance;
    } else if (base.nameHash == BaseSad1 || base.nameHash == BaseSad2) {
        input.base = Base::Sad;
    } else {
        input.base = Base::Run;
    }
    // Past the line a racer keeps its celebration or sorrow: a late knock from a rival's kunai or
    // the end of a pull it finished in does not send it running again until the next level.
    const PlayableCharacter* racer = _racer.Get();
    // Before the finish no reaction is kept. After it, the latest dance or sad state seen is
    // remembered and stands in for any other base state; until one is seen, the animator's own
    // state shows.
    if (!racer || !racer->HasEnteredFinish()) {
        _finishReaction.reset();
    } else if (input.base == Base::Dance || input.base == Base::Sad) {
        _finishReaction = input.base;
    } else if (_finishReaction) {
        input.base = *_finishReaction;
    }
    input.speed = animator->HasParameter(SpeedId) ? animator->GetFloat(SpeedId) : 0;
    // Stride rate grows with speed; the phase wraps to keep its precision.
    input.runPhase =
        std::fmod(input.runPhase + deltaTime * glm::two_pi<float>() * (1.0f + 0.2f * input.speed),
                  glm::two_pi<float>());

    const int throwLayer = animator->GetLayerIndex(CharacterAnimation::ThrowLayer);
    // The weight counts only while the layer is in a real throw state. Otherwise throwTime keeps
    // its old value, which does no harm because ComputeFigurePose reads it only when the weight is
    // above zero.
    input.throwWeight = 0;
    if (throwLayer >= 0) {
        const Engine::AnimatorStateInfo throwState = animator->GetCurrentStateInfo(throwLayer);
        if (throwState.nameHash != EmptyState && throwState.nameHash != 0) {
            input.throwWeight = animator->GetLayerWeight(throwLayer);
            input.throwTime = std::clamp(throwState.normalizedTime, 0.0f, 1.0f);
        }
    }
    return input;
}

void CharacterFigure::UpdatePose(float deltaTime) {
    // The torso's material is the character's (and the bot's highlight): the limbs wear it too.
    if (Engine::MeshRenderer* torso = _torso.Get()) {
        const std::shared_ptr<Engine::Material>& material = torso->GetSharedMaterial();
        if (material != _shownMaterial) {
            _shownMaterial = material;
            // Relies on the enum order: LeftArm to RightLeg are the four limbs, and Head comes
            // after them.
            for (int joint = LeftArm; joint <= RightLeg; ++joint) {
                if (Engine::MeshRenderer* part = _parts[joint].Get()) part->SetSharedMaterial(material);
            }
        }
    }
    FollowOutline();
    _input = ReadAnimator(deltaTime);
    const FigurePose pose = ComputeFigurePose(_input);
    // The whole figure leans with the torso about the root; the legs take the lean back out.
    const glm::vec3 legLean{pose.torso.x, 0, 0};
    // The entries must follow the Joint order. With a torso lean of 8 degrees, a leg swung to 45
    // gets a local angle of 37, so the lean of the whole figure brings it back to 45. Only the
    // forward lean is removed; twist and sideways sway still carry the legs along.
    const glm::vec3 angles[JointCount] = {pose.leftArm, pose.rightArm, pose.leftLeg - legLean,
                                          pose.rightLeg - legLean, pose.head};
    for (int joint = 0; joint < JointCount; ++joint) {
        if (Transform* transform = _joints[joint].Get()) transform->SetLocalEulerAngles(angles[joint]);
    }
    const RopeThrower* thrower = _thrower.Get();
    glm::quat turn;
    glm::vec3 lift;
    StandUpright(thrower && thrower->IsPulling(), turn, lift);
    // The upright turn comes first, so the pose's lean is measured from the standing figure and
    // not from the tipped body.
    const glm::quat lean = turn * glm::quat(glm::radians(pose.torso));
    // The bounce is turned to point along the standing figure's up; the lift is already in the
    // root's space and is added as it is.
    const glm::vec3 bounce = turn * glm::vec3{0, pose.bounce, 0} + lift;
    if (Transform* torso = _torsoTransform.Get()) {
        torso->SetLocalRotation(lean);
        // Turning the rest position by the lean and adding the same offset as the figure root
        // moves the torso as if it were that root's child, which keeps it joined to the limbs and
        // head.
        torso->SetLocalPosition(lean * _torsoPosition + bounce);
    }
    if (Transform* figure = _figureRoot.Get()) {
        figure->SetLocalRotation(lean);
        figure->SetLocalPosition(bounce);
    }
}
