#pragma once
// The kunai-and-rope part of a race character's template: what the character builder calls to
// give a character its RopeThrower and everything the thrower moves.
//
//   RopeRigRefs rig = BuildRopeRig(scene, characterRoot, {.feetHeight = 0.9f});
//   rig.thrower->_animController = anim;          // the rest comes from the character's builder:
//   rig.thrower->_playerMovement = movement;      // animation, movement, fever (player only),
//   anim._kunai = rig.kunaiRenderer;              // energy orb template, ring view
//
// Call it inside the character's construction batch, with the root's Rigidbody, solid collider
// and RigidbodyRotationStabilizer already added (they are wired when found), and add the
// character's control (PlayerControl or BotControl) to the root before the batch ends.
//
// Tree under the root (positions local to the root):
//   "Hand"           handPosition - (0, feetHeight, 0): RopeCable, the rope's start; hidden when idle
//   "Feet"           (0, -feetHeight, 0): the rope end's parent, so the kunai's local height is its
//                    height above the track
//     "Rope End"     at the hand; TransformConstraint bound to "Hand" (the cable end, held when idle)
//       "Kunai"      KunaiTriggerListener, SphereCollider trigger (layer Ignore_Raycast)
//         "Model"    MeshRenderer of the kunai
//     "Effects"      the effects' parking place (the thrower's dust parent)
//       "Dust", "Kunai Hit"   ParticleEffects
//   "Fever Effect"   ParticleEffect, inactive until a throw in fever
// The kunai's trigger belongs to the character's body, so it never reports its own character.
#include <glm/vec3.hpp>

#include "engine/fx/ParticleEffect.h"
#include "engine/math/Color.h"
#include "game/Common.h"

namespace Engine {
class Renderer;
class RopeCable;
class TransformConstraint;
}  // namespace Engine
class KunaiTriggerListener;
class RopeThrower;

struct RopeRigSettings {
    // Height of the root above the character's feet (the track), metres.
    float feetHeight = 0.9f;
    // The hand (the rope's start) relative to the feet, metres.
    glm::vec3 handPosition{0.35f, 1.2f, 0.3f};
    // The kunai's pose under the rope end: carried, and thrown (local position, Euler degrees).
    glm::vec3 kunaiPosition{0, 0, 0};
    glm::vec3 kunaiRotation{90, 0, 0};
    glm::vec3 throwKunaiPosition{0, 0, 0};
    glm::vec3 throwKunaiRotation{0, 0, 0};
    // Radius of the kunai's trigger, metres.
    float kunaiTriggerRadius = 0.3f;
    // The rope's cable length at rest, metres.
    float cableLength = 1.5f;
    // The rope: a bright line over a dark border, a few pixels wide from the race camera, so it
    // reads on every track colour.
    Engine::Color ropeColor{1.0f, 0.86f, 0.3f, 1};
    float ropeWidth = 0.07f;
    Engine::Color ropeBorderColor{0.08f, 0.06f, 0.16f, 1};
    float ropeBorderWidth = 0.13f;
    Engine::Color kunaiColor{0.25f, 0.25f, 0.3f, 1};
    // The effects' settings: the puff of dust, the burst at the kunai's strike, the fever glow (the
    // character templates give the race's looks).
    Engine::ParticleEffectSettings dust{};
    Engine::ParticleEffectSettings kunaiHit{};
    Engine::ParticleEffectSettings fever{};
};

// What BuildRopeRig made; the thrower is wired to all of it.
struct RopeRigRefs {
    Ref<RopeThrower> thrower;
    Ref<Engine::RopeCable> rope;
    Ref<Transform> ropeEnd;
    Ref<Engine::TransformConstraint> cableEndConstraint;
    Ref<Transform> kunai;
    // The kunai in the hand, for the animation driver's show and hide.
    Ref<Engine::Renderer> kunaiRenderer;
    Ref<KunaiTriggerListener> kunaiTrigger;
    Ref<Engine::ParticleEffect> dust;
    Ref<Engine::ParticleEffect> kunaiHit;
    Ref<Engine::ParticleEffect> fever;
};

// Adds the rope rig and a RopeThrower to `characterRoot` (see the top of this file).
RopeRigRefs BuildRopeRig(Scene& scene, SceneObject& characterRoot, const RopeRigSettings& settings = {});
