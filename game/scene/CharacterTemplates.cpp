/*
 * Assembles the racers' object trees in code and wires their components to one another. BuildRacer
 * makes the parts that player and bots share and fills the common references. BuildPlayerCharacter
 * and BuildBotCharacter call it first, then add their own controls, sensors and looks to the root
 * it returns and connect them through those references. The animator controller comes from the
 * caller, so several racers can use the same one. SetBotReach completes a bot and can also be
 * applied to a finished one, as it needs only the references.
 */
#include "game/scene/CharacterTemplates.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Bot.h"
#include "game/characters/BotControl.h"
#include "game/characters/BotWallSensor.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerControl.h"
#include "game/characters/PlayerEnemySensor.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/PlayerProgressUpdater.h"
#include "game/characters/PlayerWallSensor.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "game/characters/RopeRig.h"
#include "game/characters/RopeThrower.h"
#include "game/characters/SwipeDetector.h"
#include "game/levels/PlayableCharacter.h"
#include "game/looks/FlatGroundRing.h"
#include "game/looks/Looks.h"
#include "game/looks/RaceEffects.h"
#include "game/obstacles/EnergyCollectible.h"
#include "game/presentation/HighlightLook.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"

namespace {

constexpr Engine::Color EnergyColor{0.4f, 0.95f, 1.0f};

// The energy orb that a kunai strike sends into the camera, as a template sharing one material.
Engine::Template MakeEnergyOrbTemplate() {
    // Created outside the lambda and captured by shared pointer, so the template keeps it alive
    // and orbs from one template reuse it. Each racer builds its own template, hence its own
    // material.
    std::shared_ptr<Engine::Material> material =
        Engine::Material::Create("Energy", Engine::ShaderKind::Unlit, EnergyColor);
    return Engine::Template("Energy", [material](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& orb = scene.CreateObject("Energy", parent);
        orb.GetTransform().SetLocalScale(glm::vec3(0.5f));
        auto& renderer = orb.AddComponent<Engine::MeshRenderer>();
        renderer.SetMesh(Engine::MeshKind::Sphere);
        renderer.SetSharedMaterial(material);
        renderer.SetCastShadows(false);
        orb.AddComponent<EnergyCollectible>();
        return orb;
    });
}

Engine::ParticleEffect& AddEffect(Scene& scene, SceneObject& parent, const char* name,
                                  const Engine::ParticleEffectSettings& settings) {
    SceneObject& object = scene.CreateObject(name, &parent);
    auto& effect = object.AddComponent<Engine::ParticleEffect>();
    effect.SetSettings(settings);
    // Added effects start inactive, so nothing shows until their object is switched on.
    object.SetActive(false);
    return effect;
}

// Gives a sensor its own child object with a trigger sphere, which detects overlaps without
// pushing bodies. The collider is returned so that the caller can add the sensor component to the
// same object.
Engine::SphereCollider& AddSensorSphere(Scene& scene, SceneObject& root, const char* name,
                                        const glm::vec3& at, float radius) {
    SceneObject& object = scene.CreateObject(name, &root);
    object.SetLayer(Layers::WallSensor);
    object.GetTransform().SetLocalPosition(at);
    auto& sphere = object.AddComponent<Engine::SphereCollider>();
    sphere.SetTrigger(true);
    sphere.SetRadius(radius);
    return sphere;
}

struct Body {
    SceneObject* root = nullptr;
    Engine::Rigidbody* rigidbody = nullptr;
    Engine::MeshRenderer* model = nullptr;
    Engine::MeshRenderer* ring = nullptr;
};

// Each racer's ring floats at a height of its own (`order` 0 lowest), so overlapping rings never
// flicker through each other; the player's lies on top.
void SetRingHeight(const Body& body, int order) {
    // The offset is added to the clearance already there, so this must run once per racer; order 3
    // lifts a ring by 0.018.
    body.ring->GetSceneObject().GetComponent<FlatGroundRing>()->clearance +=
        0.006f * static_cast<float>(order);
}

// The parts every racer shares: body, look, hub, rope rig, animation and movement.
Body BuildRacer(Scene& scene, const std::string& name, std::string_view tag, int layer,
                const glm::vec3& start, Engine::Color color, bool main, float runSpeed, const Tuning& tuning,
                const std::shared_ptr<const Engine::AnimatorController>& controller, CharacterRefs& refs) {
    // Half the height is the distance from the root, at the capsule's centre, down to the feet.
    // With a height of 2 and a start at y 0, the root stands at y 1.
    const float feetHeight = tuning.characterHeight * 0.5f;
    SceneObject& root = scene.CreateObject(name);
    root.SetTag(std::string(tag));
    root.SetLayer(layer);
    root.GetTransform().SetPosition(start + glm::vec3(0, feetHeight, 0));

    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.SetMass(tuning.characterMass);
    auto& capsule = root.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(tuning.characterRadius);
    capsule.SetHeight(tuning.characterHeight);
    capsule.SetFriction(tuning.characterFriction);
    root.AddComponent<RigidbodyRotationStabilizer>();

    // The name Model is relied on: Autoplayer finds the character's renderer through it.
    SceneObject& model = scene.CreateObject("Model", &root);
    // The factors suit a capsule mesh 1 wide and 2 tall, which then fills the collider: radius 0.4
    // and height 1.8 give 0.8, 0.9, 0.8.
    model.GetTransform().SetLocalScale(
        {tuning.characterRadius * 2, tuning.characterHeight * 0.5f, tuning.characterRadius * 2});
    auto& renderer = model.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Capsule);
    renderer.SetSharedMaterial(Engine::Material::Create(name, Engine::ShaderKind::Lit, color));

    SceneObject& ringObject = scene.CreateObject("Ring", &root);
    ringObject.GetTransform().SetLocalPosition({0, -feetHeight + 0.02f, 0});
    ringObject.GetTransform().SetLocalScale({1.3f, 0.01f, 1.3f});
    auto& ring = ringObject.AddComponent<Engine::MeshRenderer>();
    ring.SetMesh(Engine::MeshKind::Cylinder);
    // Moves the body colour 30 percent of the way to white: a channel of 0.2 becomes 0.44.
    ring.SetSharedMaterial(Engine::Material::Create(
        name + " Ring", Engine::ShaderKind::Unlit, Engine::Color::Lerp(color, Engine::Color::White(), 0.3f)));
    ring.SetCastShadows(false);
    ringObject.AddComponent<FlatGroundRing>();

    auto& character = root.AddComponent<PlayableCharacter>();
    character.isMainCharacter = main;

    RopeRigRefs rig = BuildRopeRig(scene, root,
                                   {.feetHeight = feetHeight,
                                    .dust = RaceEffects().dust,
                                    .kunaiHit = RaceEffects().strikeBurst,
                                    .fever = RaceEffects().feverGlow});
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(controller);
    auto& anim = root.AddComponent<PlayerAnimController>();
    anim._body = body;
    anim._animator = animator;
    anim._kunai = Ref<Engine::Renderer>(rig.kunaiRenderer);
    auto& movement = root.AddComponent<PlayerMovement>();
    movement._playerAnimController = anim;
    movement._rigidbody = body;
    movement._runSpeed = runSpeed;
    movement._feverRunSpeed = tuning.feverRunSpeed;

    // The rig has already made the thrower; here it is linked to this racer's other parts. The
    // fever controller is added later by the player's builder alone.
    RopeThrower& thrower = *rig.thrower;
    thrower._animController = anim;
    thrower._playerMovement = movement;
    thrower._ringView = Ref<Engine::Renderer>(&ring);
    thrower._energyCollectiblePrefab = MakeEnergyOrbTemplate();

    refs.character = character;
    refs.thrower = rig.thrower;
    refs.anim = anim;
    refs.movement = movement;
    return {&root, &body, &renderer, &ring};
}

}  // namespace

// The controller is shared and const, so one can serve several animators; the throw's release time
// is taken from the tuning at this point.
std::shared_ptr<const Engine::AnimatorController> MakeCharacterController(const Tuning& tuning) {
    return std::make_shared<const Engine::AnimatorController>(
        BuildCharacterAnimatorController(tuning.throwReleaseTime));
}

PlayerCharacterRefs BuildPlayerCharacter(Scene& scene, const Tuning& tuning,
                                         const std::shared_ptr<const Engine::AnimatorController>& controller,
                                         const Ref<OsprelGames::InGameLinearAbstractProgressBar>& feverBar) {
    Engine::ConstructionScope batch(scene);
    PlayerCharacterRefs refs;
    Body body = BuildRacer(scene, "Player", Tags::Player, Layers::Player, tuning.playerStart,
                           tuning.playerColor, true, tuning.playerRunSpeed, tuning, controller, refs);
    SceneObject& root = *body.root;
    // Bots take orders 0 to BotCount - 1, so BotCount puts the player's ring one step, 0.006,
    // above the highest of them.
    SetRingHeight(body, Tuning::BotCount);

    auto& control = root.AddComponent<PlayerControl>();
    control._ropeThrower = refs.thrower;
    control._playerAnimController = refs.anim;
    control._throwDistance = tuning.playerThrowDistance;
    control._throwMaxY = tuning.playerThrowMaxY;
    root.AddComponent<SwipeDetector>();

    auto& fever = root.AddComponent<PlayerFeverController>();
    fever._feverProgressBarVertical = feverBar;
    fever._ropeThrower = refs.thrower;
    fever._glowParticle = AddEffect(scene, root, "Fever Glow", RaceEffects().feverGlow);
    fever._smokeParticle = AddEffect(scene, root, "Fever Smoke", RaceEffects().feverSmoke);
    // Fever and the shared parts refer to each other: the fever controller takes the thrower
    // above, and the control, movement and thrower receive the controller here, once it exists.
    control._feverController = fever;
    refs.movement->_feverController = fever;
    refs.thrower->_playerFeverController = fever;
    root.AddComponent<PlayerProgressUpdater>();

    Engine::SphereCollider& wallSphere =
        AddSensorSphere(scene, root, "Wall Sensor", glm::vec3(0), tuning.playerWallSensorRadius);
    auto& wallSensor = wallSphere.GetSceneObject().AddComponent<PlayerWallSensor>();
    wallSensor._feverController = fever;
    // Comes from the same tuning value as the sphere's starting radius, so the normal size and the
    // starting size agree; change both together.
    wallSensor._normalScale = tuning.playerWallSensorRadius;
    wallSensor._biggerScale = tuning.playerFeverWallSensorRadius;
    wallSensor._sensor = wallSphere;

    Engine::SphereCollider& rivalSphere =
        AddSensorSphere(scene, root, "Rival Sensor", glm::vec3(0), tuning.playerRivalSensorRadius);
    auto& rivalSensor = rivalSphere.GetSceneObject().AddComponent<PlayerEnemySensor>();
    rivalSensor._playerTransform = root.GetTransform();
    rivalSensor._sensor = rivalSphere;

    refs.control = control;
    refs.fever = fever;
    refs.wallSensor = wallSensor;
    refs.rivalSensor = rivalSensor;
    return refs;
}

BotCharacterRefs BuildBotCharacter(Scene& scene, const Tuning& tuning, int index,
                                   const std::shared_ptr<const Engine::AnimatorController>& controller) {
    Engine::ConstructionScope batch(scene);
    BotCharacterRefs refs;
    const auto i = static_cast<size_t>(index);
    // The at calls check the index: one outside the tuning lists throws instead of reading past
    // the end, negative ones included, since they turn into huge sizes.
    const Engine::Color color = tuning.botColors.at(i);
    Body body =
        BuildRacer(scene, "Bot " + std::to_string(index), Tags::Bot, Layers::Bot, tuning.botStarts.at(i),
                   color, false, tuning.botRunSpeeds.at(i), tuning, controller, refs);
    SceneObject& root = *body.root;
    SetRingHeight(body, index);

    auto& bot = root.AddComponent<Bot>();
    bot.index = index;
    // A bot has one body renderer, so this list and the three material lists below hold one entry
    // each. The normal list takes the very material BuildRacer assigned, not a new one.
    bot._highlightedRenderers = {Ref<Engine::Renderer>(body.model)};
    bot._normalMaterials = {body.model->GetSharedMaterial()};
    bot._highlightMaterials = {Engine::Material::Create(
        root.GetName() + " Highlight", Engine::ShaderKind::Lit,
        Engine::Color::Lerp(color, Engine::Color::White(), HighlightLook::RivalTint))};
    bot._highlightFeverMaterials = {Engine::Material::Create(
        root.GetName() + " Highlight Fever", Engine::ShaderKind::Lit,
        Engine::Color::Lerp(color, HighlightLook::OutlineFever, HighlightLook::RivalTint))};
    bot._blackOutline =
        Engine::Material::Create("Bot Outline", Engine::ShaderKind::Outline, HighlightLook::Outline);
    // Both outline materials get the same width, so switching between them does not change the
    // thickness.
    bot._blackOutline->SetFloat("_OutlineWidth", HighlightLook::OutlineWidth);
    bot._blackOutlineFever = Engine::Material::Create("Bot Outline Fever", Engine::ShaderKind::Outline,
                                                      HighlightLook::OutlineFever);
    bot._blackOutlineFever->SetFloat("_OutlineWidth", HighlightLook::OutlineWidth);
    // As a child of the model it inherits the body's stretch, so the same capsule mesh needs no
    // scale of its own. It starts hidden; Autoplayer takes a shown outline to mean that the rival
    // is in reach.
    SceneObject& outline = scene.CreateObject("Outline", &body.model->GetSceneObject());
    auto& outlineRenderer = outline.AddComponent<Engine::MeshRenderer>();
    outlineRenderer.SetMesh(Engine::MeshKind::Capsule);
    outlineRenderer.SetSharedMaterial(bot._blackOutline);
    outlineRenderer.SetCastShadows(false);
    outline.SetActive(false);
    bot._highlightObject = outline;

    // The centre and radius given here hold only until SetBotReach replaces them at the end.
    Engine::SphereCollider& sphere = AddSensorSphere(scene, root, "Wall Sensor", glm::vec3(0), 1);
    auto& wallSensor = sphere.GetSceneObject().AddComponent<BotWallSensor>();

    auto& control = root.AddComponent<BotControl>();
    control._botWallSensor = wallSensor;
    control._ropeThrower = refs.thrower;
    control._playerAnimController = refs.anim;
    control._throwMaxY = tuning.botThrowMaxY;

    refs.bot = bot;
    refs.control = control;
    refs.wallSensor = wallSensor;
    // Has to follow the assignments above: SetBotReach works through refs and silently skips a
    // control or sensor that is not set.
    SetBotReach(refs, tuning.botThrowDistances.at(i), tuning.botWallSensorNear);
    return refs;
}

// Sets the throw distance and the sensor sphere together, so that the two stay in step. A missing
// control does not stop the sensor from being set.
void SetBotReach(const BotCharacterRefs& bot, float throwDistance, float sensorNear) {
    if (BotControl* control = bot.control.Get()) control->_throwDistance = throwDistance;
    BotWallSensor* sensor = bot.wallSensor.Get();
    if (!sensor) return;
    // The sphere spans the track from `sensorNear` ahead of the bot to its throw range.
    const float radius = std::max(0.5f, (throwDistance - sensorNear) * 0.5f);
    // For a near edge of 2 and a throw range of 12 the radius is 5 and the centre 7, covering 2 to
    // 12. The 0.5 minimum keeps the radius positive when the two are close or swapped: 2 and 2.5
    // give 2 to 3, slightly past the throw range.
    sensor->GetTransform().SetLocalPosition({0, 0, sensorNear + radius});
    if (auto* sphere = sensor->GetSceneObject().GetComponent<Engine::SphereCollider>())
        sphere->SetRadius(radius);
}
