#include "game/characters/RopeRig.h"

#include "engine/fx/RopeCable.h"
#include "engine/fx/TransformConstraint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/KunaiTriggerListener.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "game/characters/RopeThrower.h"

Engine::ParticleEffectSettings DefaultDustEffect() {
    Engine::ParticleEffectSettings dust;
    dust.duration = 0.5f;
    dust.rateOverTime = 0;
    dust.bursts = {{0, 24}};
    dust.maxParticles = 32;
    dust.startLifetime = {0.4f, 0.8f};
    dust.startSpeed = {1, 3};
    dust.startSize = {0.2f, 0.45f};
    dust.startColor = Engine::Color(0.85f, 0.8f, 0.7f, 0.8f);
    dust.endSizeScale = 1.8f;
    dust.endAlpha = 0;
    dust.shapeAngle = 80;
    dust.shapeRadius = 0.4f;
    dust.randomSeed = 11;
    return dust;
}

Engine::ParticleEffectSettings DefaultKunaiHitEffect() {
    Engine::ParticleEffectSettings sparks;
    sparks.duration = 0.3f;
    sparks.rateOverTime = 0;
    sparks.bursts = {{0, 16}};
    sparks.maxParticles = 16;
    sparks.startLifetime = {0.2f, 0.4f};
    sparks.startSpeed = {4, 8};
    sparks.startSize = {0.05f, 0.12f};
    sparks.startColor = Engine::Color(1.0f, 0.85f, 0.4f, 1);
    sparks.endSizeScale = 0.3f;
    sparks.endAlpha = 0;
    sparks.gravity = {0, -9.81f, 0};
    sparks.shapeAngle = 180;
    sparks.randomSeed = 12;
    return sparks;
}

Engine::ParticleEffectSettings DefaultFeverEffect() {
    Engine::ParticleEffectSettings glow;
    glow.duration = 1;
    glow.looping = true;
    glow.rateOverTime = 30;
    glow.maxParticles = 40;
    glow.startLifetime = {0.3f, 0.6f};
    glow.startSpeed = {0.5f, 1.5f};
    glow.startSize = {0.15f, 0.3f};
    glow.startColor = Engine::Color(1.0f, 0.55f, 0.1f, 0.9f);
    glow.endSizeScale = 0.2f;
    glow.endAlpha = 0;
    glow.shapeAngle = 180;
    glow.shapeRadius = 0.5f;
    glow.simulationSpace = Engine::ParticleSimulationSpace::Local;
    glow.randomSeed = 13;
    return glow;
}

namespace {

Engine::ParticleEffect& AddEffect(Scene& scene, SceneObject& parent, const char* name,
                                  const Engine::ParticleEffectSettings& settings) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& effect = object.AddComponent<Engine::ParticleEffect>();
    effect.SetSettings(settings);
    return effect;
}

}  // namespace

RopeRigRefs BuildRopeRig(Scene& scene, SceneObject& characterRoot, const RopeRigSettings& settings) {
    Engine::ConstructionScope batch(scene);
    RopeRigRefs refs;
    const glm::vec3 feet(0, -settings.feetHeight, 0);

    SceneObject& hand = scene.CreateObject("Hand", &characterRoot);
    hand.GetTransform().SetLocalPosition(feet + settings.handPosition);
    auto& rope = hand.AddComponent<Engine::RopeCable>();
    rope.SetCableLength(settings.cableLength);
    rope.SetColor(settings.ropeColor);

    SceneObject& feetObject = scene.CreateObject("Feet", &characterRoot);
    feetObject.GetTransform().SetLocalPosition(feet);

    SceneObject& ropeEnd = scene.CreateObject("Rope End", &feetObject);
    ropeEnd.GetTransform().SetLocalPosition(settings.handPosition);
    auto& constraint = ropeEnd.AddComponent<Engine::TransformConstraint>();
    constraint.SetSource(hand.GetTransform());
    rope.SetEnd(ropeEnd.GetTransform());
    // Idle: line hidden, simulation off.
    rope.SetCableEnabled(false);

    SceneObject& kunai = scene.CreateObject("Kunai", &ropeEnd);
    kunai.SetLayer(Layers::Ignore_Raycast);
    kunai.GetTransform().SetLocalPosition(settings.kunaiPosition);
    kunai.GetTransform().SetLocalEulerAngles(settings.kunaiRotation);
    auto& trigger = kunai.AddComponent<Engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(settings.kunaiTriggerRadius);
    auto& listener = kunai.AddComponent<KunaiTriggerListener>();
    listener._collider = trigger;

    SceneObject& model = scene.CreateObject("Model", &kunai);
    model.GetTransform().SetLocalScale({0.06f, 0.06f, 0.35f});
    auto& kunaiRenderer = model.AddComponent<Engine::MeshRenderer>();
    kunaiRenderer.SetMesh(Engine::MeshKind::Cube);
    kunaiRenderer.SetSharedMaterial(
        Engine::Material::Create("Kunai", Engine::ShaderKind::Lit, settings.kunaiColor));

    SceneObject& effects = scene.CreateObject("Effects", &feetObject);
    auto& dust = AddEffect(scene, effects, "Dust", settings.dust);
    auto& kunaiHit = AddEffect(scene, effects, "Kunai Hit", settings.kunaiHit);
    auto& fever = AddEffect(scene, characterRoot, "Fever Effect", settings.fever);
    fever.GetSceneObject().SetActive(false);

    auto& thrower = characterRoot.AddComponent<RopeThrower>();
    thrower._rope = rope;
    thrower._ropeEnd = ropeEnd.GetTransform();
    thrower._kunaiTriggerListener = listener;
    thrower._cableEndConstraint = constraint;
    thrower._kunai = kunai.GetTransform();
    thrower._dustParticle = dust;
    thrower._kunaiHitParticle = kunaiHit;
    thrower._feverParticle = fever;
    thrower._throwKunaiPosition = settings.throwKunaiPosition;
    thrower._throwKunaiRotation = settings.throwKunaiRotation;
    thrower._rigidbody = characterRoot.GetComponent<Engine::Rigidbody>();
    thrower._rotationStabilizer = characterRoot.GetComponent<RigidbodyRotationStabilizer>();
    for (Engine::Collider* collider : characterRoot.GetComponents<Engine::Collider>()) {
        if (!collider->IsTrigger()) {
            thrower._collider = collider;
            break;
        }
    }

    refs.thrower = thrower;
    refs.rope = rope;
    refs.ropeEnd = ropeEnd.GetTransform();
    refs.cableEndConstraint = constraint;
    refs.kunai = kunai.GetTransform();
    refs.kunaiRenderer = kunaiRenderer;
    refs.kunaiTrigger = listener;
    refs.dust = dust;
    refs.kunaiHit = kunaiHit;
    refs.fever = fever;
    return refs;
}
