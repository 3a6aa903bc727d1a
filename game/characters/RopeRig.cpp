/*
 * Builds the objects for a character's hand, rope, kunai and effects, then adds a RopeThrower to
 * the root and points it at them. Parts are created from parent to child, and the thrower comes
 * last because its fields refer to the finished parts. The root's body, stabilizer and colliders
 * are looked up once during the call, so they have to exist beforehand. The same parts are
 * returned for the caller's own wiring.
 */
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

namespace {

// Gives each effect an object of its own under the parent, so one can be moved or switched off
// without its siblings; the fever effect depends on this.
Engine::ParticleEffect& AddEffect(Scene& scene, SceneObject& parent, const char* name,
                                  const Engine::ParticleEffectSettings& settings) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& effect = object.AddComponent<Engine::ParticleEffect>();
    effect.SetSettings(settings);
    return effect;
}

}  // namespace

RopeRigRefs BuildRopeRig(Scene& scene, SceneObject& characterRoot, const RopeRigSettings& settings) {
    // Lives until the function returns, so the creation of the parts and the wiring at the end
    // fall within one batch.
    Engine::ConstructionScope batch(scene);
    RopeRigRefs refs;
    // Turns positions measured from the feet into root-local ones: with the defaults, the hand's
    // height becomes 1.2 - 0.9 = 0.3.
    const glm::vec3 feet(0, -settings.feetHeight, 0);

    SceneObject& hand = scene.CreateObject("Hand", &characterRoot);
    hand.GetTransform().SetLocalPosition(feet + settings.handPosition);
    auto& rope = hand.AddComponent<Engine::RopeCable>();
    rope.SetCableLength(settings.cableLength);
    rope.SetColor(settings.ropeColor);
    rope.SetWidth(settings.ropeWidth);
    rope.SetOutline(settings.ropeBorderColor, settings.ropeBorderWidth);

    SceneObject& feetObject = scene.CreateObject("Feet", &characterRoot);
    feetObject.GetTransform().SetLocalPosition(feet);

    SceneObject& ropeEnd = scene.CreateObject("Rope End", &feetObject);
    // No feet offset here, since the parent already stands at the feet: -0.9 + 1.2 = 0.3 puts the
    // rope end exactly at the hand.
    ropeEnd.GetTransform().SetLocalPosition(settings.handPosition);
    auto& constraint = ropeEnd.AddComponent<Engine::TransformConstraint>();
    constraint.SetSource(hand.GetTransform());
    rope.SetEnd(ropeEnd.GetTransform());
    // Idle: line hidden, simulation off.
    rope.SetCableEnabled(false);

    SceneObject& kunai = scene.CreateObject("Kunai", &ropeEnd);
    kunai.SetLayer(Layers::Ignore_Raycast);
    // Relative to the rope end, so the kunai follows wherever that is moved.
    kunai.GetTransform().SetLocalPosition(settings.kunaiPosition);
    kunai.GetTransform().SetLocalEulerAngles(settings.kunaiRotation);
    auto& trigger = kunai.AddComponent<Engine::SphereCollider>();
    trigger.SetTrigger(true);
    trigger.SetRadius(settings.kunaiTriggerRadius);
    auto& listener = kunai.AddComponent<KunaiTriggerListener>();
    listener._collider = trigger;

    SceneObject& model = scene.CreateObject("Model", &kunai);
    // The stretch sits on this child, which leaves the Kunai object, with its trigger, at its own
    // scale.
    model.GetTransform().SetLocalScale({0.06f, 0.06f, 0.35f});
    auto& kunaiRenderer = model.AddComponent<Engine::MeshRenderer>();
    kunaiRenderer.SetMesh(Engine::MeshKind::Cube);
    kunaiRenderer.SetSharedMaterial(
        Engine::Material::Create("Kunai", Engine::ShaderKind::Lit, settings.kunaiColor));

    SceneObject& effects = scene.CreateObject("Effects", &feetObject);
    auto& dust = AddEffect(scene, effects, "Dust", settings.dust);
    auto& kunaiHit = AddEffect(scene, effects, "Kunai Hit", settings.kunaiHit);
    // Parented to the root rather than to "Effects", unlike the other two, so it doesn't depend on
    // the feet object.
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
    // Takes the first solid collider: with a trigger sphere followed by a solid capsule, the
    // capsule is chosen. If all are triggers, the thrower's _collider is left unset here.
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
    // The one part handed to the caller without also being given to the thrower above.
    refs.kunaiRenderer = kunaiRenderer;
    refs.kunaiTrigger = listener;
    refs.dust = dust;
    refs.kunaiHit = kunaiHit;
    refs.fever = fever;
    return refs;
}
