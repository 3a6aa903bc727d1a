/*
 * Builds the race's dressing from scaled primitive meshes and sets it over objects that already
 * exist. ApplyLooks is the entry: it sets the light, gives the racers their figures and kunai
 * blades, hands particle settings to the camera's effects, then subscribes to LevelLoadedEvent.
 * From there ApplyLevelLook runs for each level loaded later, reads the track's size from its
 * Ground object and derives edges, lanes, scenery and finish from it. Anchors are found by
 * reference or by child name, and a missing one skips just the part that hangs on it. Materials
 * are function statics, shared by all levels.
 */
#include "game/looks/Looks.h"

#include <algorithm>
#include <string>

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/looks/CharacterFigure.h"
#include "game/looks/KunaiBlade.h"
#include "game/looks/RaceEffects.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/WinAnimPlayer.h"

namespace {

constexpr float EdgeWidth = 0.4f;
constexpr float EdgeHeight = 0.25f;
constexpr float LaneLineWidth = 0.12f;
constexpr float LaneLineHeight = 0.01f;
// A wished size: ApplyLevelLook stretches the cells so that a whole number of them fills the
// track's width.
constexpr float ChequerSize = 0.5f;
constexpr float PostHeight = 4.5f;
constexpr float BannerHeight = 0.8f;
constexpr float KunaiOutlineWidth = 0.012f;
// Set on the pivot, so blade, grip and ring grow together: the 0.55 blade becomes 0.77 long in the
// kunai's space.
constexpr float KunaiLookScale = 1.4f;
// Scenery: how far it reaches past the track's ends and sides, metres.
constexpr float SceneryReach = 60.0f;
constexpr float SeaDepth = 2.5f;
constexpr float BankWidth = 16.0f;
constexpr float BankDrop = 0.3f;
constexpr float TreeSpacing = 9.0f;

// Centre and size are local to the parent, so a scaled parent would stretch both. The size goes
// straight into the scale. For a cylinder the callers pass half the wished height as y, the same
// value as the centre's height: a 4.5 post gets 2.25 for both.
void AddBox(Scene& scene, SceneObject& parent, const char* name, const glm::vec3& centre,
            const glm::vec3& size, const std::shared_ptr<Engine::Material>& material,
            Engine::MeshKind mesh = Engine::MeshKind::Cube) {
    SceneObject& object = scene.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(centre);
    object.GetTransform().SetLocalScale(size);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterial(material);
    renderer.SetCastShadows(false);
}

// A number in [0, 1) from an integer, for placing scenery the same way every time without touching
// the game's random source.
float Scatter(int i) {
    // Unsigned arithmetic wraps by definition, so these multiplications may overflow freely and
    // give the same result on every run.
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    // Keeps 24 bits because a float holds that many exactly: the largest result is 16777215 /
    // 16777216, which cannot round up to 1.
    return static_cast<float>(x & 0xffffffu) / static_cast<float>(0x1000000u);
}

// What lies beyond the track: grass banks along both sides with trees on them, a sea out to the
// horizon and low hills past both ends, so the view never shows empty sky below the horizon.
void AddScenery(Scene& scene, SceneObject& levelRoot, float trackWidth, float trackTop, float middleZ,
                float length, const LookPalette& palette) {
    // Made on the first call from that call's palette; later calls reuse these materials whatever
    // palette they bring.
    static const auto sea = Engine::Material::Create("Sea", Engine::ShaderKind::Lit, palette.sea);
    static const auto bank = Engine::Material::Create("Bank", Engine::ShaderKind::Lit, palette.bank);
    static const auto trunk = Engine::Material::Create("Trunk", Engine::ShaderKind::Lit, palette.trunk);
    static const auto crown = Engine::Material::Create("Crown", Engine::ShaderKind::Lit, palette.crown);
    static const auto hill = Engine::Material::Create("Hill", Engine::ShaderKind::Lit, palette.hill);
    SceneObject& scenery = scene.CreateObject("Scenery", &levelRoot);

    // A 200 m track gives 320: the banks run 60 m past each end, and the sea another 60 m past the
    // banks.
    const float reach = length + 2 * SceneryReach;
    // The sea, well below the track, out past the fog's end on every side.
    AddBox(scene, scenery, "Sea", {0, trackTop - SeaDepth, middleZ},
           {SceneryReach * 4, 0.1f, reach + SceneryReach * 2}, sea, Engine::MeshKind::Cube);
    // The outer side of the track's edge, where the bank begins: 6.4 for a track 12 wide.
    const float bankInner = trackWidth * 0.5f + EdgeWidth;
    for (const float side : {-1.0f, 1.0f}) {
        // The bank's top lies 0.3 under the track's and its bottom 2.8 under it, while the sea's
        // surface is at 2.45. The bank thus dips into the water and shows no gap along the shore.
        AddBox(scene, scenery, "Bank",
               {side * (bankInner + BankWidth * 0.5f), trackTop - BankDrop - SeaDepth * 0.5f, middleZ},
               {BankWidth, SeaDepth, reach}, bank);
    }
    // Trees in two loose rows per side, every few metres, leaning on nothing the race uses.
    const int count = static_cast<int>(reach / TreeSpacing);
    const float firstZ = middleZ - reach * 0.5f;
    // Each step is a slot 9 m long with one tree per side somewhere in it. A reach of 320 gives 35
    // slots, and the last 5 m stay bare.
    for (int i = 0; i < count; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Even keys are the left side, odd ones the right. The large offsets added below read
            // z and height from other stretches of the sequence, so they don't follow x.
            const int key = i * 2 + side;
            const float sign = side == 0 ? -1.0f : 1.0f;
            // Leaves 2.5 m free at both sides of the bank: for a track 12 wide, x runs from 8.9 to
            // just under 19.9, on a bank from 6.4 to 22.4.
            const float x = sign * (bankInner + 2.5f + Scatter(key) * (BankWidth - 5.0f));
            const float z = firstZ + (static_cast<float>(i) + Scatter(key + 7919)) * TreeSpacing;
            const float height = 2.5f + 2.0f * Scatter(key + 104729);
            const float ground = trackTop - BankDrop;
            AddBox(scene, scenery, "Trunk", {x, ground + height * 0.25f, z}, {0.35f, height * 0.25f, 0.35f},
                   trunk, Engine::MeshKind::Cylinder);
            AddBox(scene, scenery, "Crown", {x, ground + height * 0.7f, z}, glm::vec3(height * 0.55f), crown,
                   Engine::MeshKind::Sphere);
        }
    }
    // Hills past both ends of the track, across the whole view.
    for (int i = 0; i < 7; ++i) {
        for (const float end : {-1.0f, 1.0f}) {
            // The keys leave out the end, so a hill and its partner at the other end share x and
            // size and lie mirrored about middleZ.
            const float x = (static_cast<float>(i) - 3.0f) * 28.0f + Scatter(i + 31) * 10.0f;
            const float z = middleZ + end * (reach * 0.5f + 25.0f + Scatter(i + 57) * 20.0f);
            const float size = 30.0f + Scatter(i + 83) * 25.0f;
            // Centred at the sea's height, so the water hides the lower half and a flattened dome
            // is left.
            AddBox(scene, scenery, "Hill", {x, trackTop - SeaDepth, z}, {size, size * 0.45f, size * 0.8f},
                   hill, Engine::MeshKind::Sphere);
        }
    }
}

void SetEffect(const Ref<Engine::ParticleEffect>& effect, const Engine::ParticleEffectSettings& settings) {
    if (Engine::ParticleEffect* target = effect.Get()) target->SetSettings(settings);
}

// Hangs a KunaiBlade pivot under the kunai and moves the existing Model onto it, changing the mesh
// but keeping the renderer. Code that already shows and hides that renderer therefore goes on
// working, and KunaiBlade copies its state to the other parts.
void DressKunai(Scene& scene, RopeThrower& thrower, const LookPalette& palette) {
    Transform* kunai = thrower._kunai.Get();
    if (!kunai) return;
    static const auto blade =
        Engine::Material::Create("Kunai Blade", Engine::ShaderKind::Lit, palette.kunaiBlade);
    static const auto grip =
        Engine::Material::Create("Kunai Grip", Engine::ShaderKind::Lit, palette.kunaiGrip);
    static const auto ring =
        Engine::Material::Create("Kunai Ring", Engine::ShaderKind::Lit, palette.kunaiRing);
    static const auto outline = [&palette] {
        auto material =
            Engine::Material::Create("Kunai Outline", Engine::ShaderKind::Outline, palette.kunaiOutline);
        material->SetFloat("_OutlineWidth", KunaiOutlineWidth);
        return material;
    }();

    // The blade's parts hang from a pivot the look turns along the flight.
    SceneObject& kunaiObject = kunai->GetSceneObject();
    SceneObject& pivot = scene.CreateObject("Blade", &kunaiObject);
    // Larger than life, so the blade reads at the far end of a throw.
    pivot.GetTransform().SetLocalScale(glm::vec3(KunaiLookScale));
    auto& look = pivot.AddComponent<KunaiBlade>();
    look._thrower = thrower;
    // Registers each renderer in _parts, which is how KunaiBlade::Aim hides it with the blade. The
    // blade itself stays out of that list, being the one the others follow.
    const auto part = [&](const char* name, const glm::vec3& at, const glm::vec3& euler,
                          const glm::vec3& scale, Engine::MeshKind mesh,
                          const std::shared_ptr<Engine::Material>& material) {
        SceneObject& object = scene.CreateObject(name, &pivot);
        object.GetTransform().SetLocalPosition(at);
        object.GetTransform().SetLocalEulerAngles(euler);
        object.GetTransform().SetLocalScale(scale);
        auto& renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetMaterials({material, outline});
        renderer.SetCastShadows(false);
        look._parts.emplace_back(&renderer);
    };
    // Grip along -z from the blade's base, and the ring the rope ties to at its end.
    part("Grip", {0, 0, -0.12f}, {90, 0, 0}, {0.05f, 0.12f, 0.05f}, Engine::MeshKind::Cylinder, grip);
    part("Ring", {0, 0, -0.29f}, {0, 0, 0}, {0.12f, 0.12f, 0.025f}, Engine::MeshKind::Sphere, ring);

    // Without a Model child _blade stays empty, and Aim then switches the grip and ring off.
    if (SceneObject* model = kunaiObject.FindChild("Model")) {
        model->SetParent(&pivot, false);
        // Clears the pose Model had under the kunai: the grip and ring are placed from the blade's
        // base, which must sit at the pivot's origin.
        model->GetTransform().SetLocalPosition(glm::vec3(0));
        model->GetTransform().SetLocalRotation(Engine::Identity());
        model->GetTransform().SetLocalScale(glm::vec3(1));
        if (auto* renderer = model->GetComponent<Engine::MeshRenderer>()) {
            renderer->SetMesh(KunaiBlade::BladeMesh());
            renderer->SetMaterials({blade, outline});
            look._blade = renderer;
        }
    }
}

// A racer whose character is empty adds no figure, so figures lines up with racers by index when
// every character is present.
void DressCharacter(Scene& scene, const LookTargets::Racer& parts, const LookPalette& palette,
                    LookRefs& looks) {
    PlayableCharacter* character = parts.character.Get();
    if (!character) return;
    SceneObject& root = character->GetSceneObject();
    // The root sits at the body's centre, half the capsule above the feet.
    const auto* capsule = root.GetComponent<Engine::CapsuleCollider>();
    // A capsule 1.8 tall gives 0.9, the same as the fallback.
    const float feetHeight = capsule ? capsule->GetHeight() * 0.5f : 0.9f;
    looks.figures.push_back(
        CharacterFigure::Build(scene, root, feetHeight, capsule ? capsule->GetRadius() : 0));
    if (RopeThrower* thrower = parts.thrower.Get()) DressKunai(scene, *thrower, palette);
}

}  // namespace

// Adds new objects on every call, so it must run once per level instance. Without a Ground the
// edges, lanes and scenery are left out, but the finish is still built for a width of 12.
void ApplyLevelLook(Scene& scene, LevelEnvironment& level, const LookPalette& palette) {
    Engine::ConstructionScope batch(scene);
    SceneObject& root = level.GetSceneObject();
    static const auto edge =
        Engine::Material::Create("Track Edge", Engine::ShaderKind::Lit, palette.trackEdge);
    static const auto lane =
        Engine::Material::Create("Lane Line", Engine::ShaderKind::Unlit, palette.laneLine);
    static const auto dark =
        Engine::Material::Create("Finish Dark", Engine::ShaderKind::Unlit, palette.finishDark);
    static const auto light =
        Engine::Material::Create("Finish Light", Engine::ShaderKind::Unlit, palette.finishLight);
    static const auto post =
        Engine::Material::Create("Finish Post", Engine::ShaderKind::Lit, palette.finishPost);

    SceneObject* track = root.FindChild("Track");
    SceneObject* ground = track ? track->FindChild("Ground") : nullptr;
    float width = 12;
    if (ground) {
        // Local values suffice here, since the edges and lane lines are created beside Ground
        // under the same Track.
        const glm::vec3 size = ground->GetTransform().GetLocalScale();
        const glm::vec3 centre = ground->GetTransform().GetLocalPosition();
        width = size.x;
        const float top = centre.y + size.y * 0.5f;
        for (const float side : {-1.0f, 1.0f}) {
            // Reaches from 0.2 below the surface to 0.25 above it; the sunk part closes the joint
            // with the ground.
            AddBox(scene, *track, "Edge",
                   {side * (width + EdgeWidth) * 0.5f, top + EdgeHeight * 0.5f - 0.1f, centre.z},
                   {EdgeWidth, EdgeHeight + 0.2f, size.z}, edge);
            // Lines at a sixth of the width make three equal lanes: at x = -2 and 2 on a track 12
            // wide, each lane 4 wide.
            AddBox(scene, *track, "Lane Line", {side * width / 6, top + LaneLineHeight * 0.5f, centre.z},
                   {LaneLineWidth, LaneLineHeight, size.z}, lane);
        }
        AddScenery(scene, root, width, top, centre.z, size.z, palette);
    }

    SceneObject* finish = root.FindChild("FinishLine");
    if (!finish) return;
    if (SceneObject* stripe = finish->FindChild("Finish Stripe")) {
        if (auto* renderer = stripe->GetComponent<Engine::MeshRenderer>()) renderer->SetEnabled(false);
    }
    SceneObject& chequers = scene.CreateObject("Chequers", finish);
    // A width of 12.3 gives 24 columns of 0.5125. The minimum of one keeps the division below from
    // meeting zero on a very narrow track.
    const int columns = std::max(1, static_cast<int>(width / ChequerSize));
    const float cell = width / static_cast<float>(columns);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = -width * 0.5f + cell * (static_cast<float>(column) + 0.5f);
            // Half a cell to either side, so the two rows meet exactly on the finish's own z.
            const float z = (static_cast<float>(row) - 0.5f) * cell;
            AddBox(scene, chequers, "Chequer", {x, 0.015f, z}, {cell, 0.03f, cell},
                   (row + column) % 2 == 0 ? dark : light);
        }
    }
    for (const float side : {-1.0f, 1.0f}) {
        AddBox(scene, *finish, "Post", {side * (width * 0.5f + 0.3f), PostHeight * 0.5f, 0},
               {0.35f, PostHeight * 0.5f, 0.35f}, post, Engine::MeshKind::Cylinder);
    }
    SceneObject& banner = scene.CreateObject("Banner", finish);
    banner.GetTransform().SetLocalPosition({0, PostHeight - BannerHeight * 0.5f, 0});
    const int bannerColumns = columns / 2;
    // Spans from one post's centre to the other's, hence the 0.6. For a width of 12 that is 12.6
    // over 12 columns, cells of 1.05.
    const float bannerCell = (width + 0.6f) / static_cast<float>(bannerColumns);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < bannerColumns; ++column) {
            const float x = -(width + 0.6f) * 0.5f + bannerCell * (static_cast<float>(column) + 0.5f);
            const float y = (static_cast<float>(row) - 0.5f) * BannerHeight * 0.5f;
            AddBox(scene, banner, "Chequer", {x, y, 0}, {bannerCell, BannerHeight * 0.5f, 0.1f},
                   (row + column) % 2 == 0 ? dark : light);
        }
    }
}

LookRefs ApplyLooks(Scene& scene, const LookTargets& targets, const LookPalette& palette) {
    Engine::ConstructionScope batch(scene);
    LookRefs looks;
    auto& render = scene.GetSystem<Engine::RenderSettings>();
    render.SetAmbientColor(palette.ambient);
    render.SetSunDirection({0.35f, -1.0f, 0.6f});

    SceneObject& object = scene.CreateObject("Looks");
    for (const LookTargets::Racer& racer : targets.racers) DressCharacter(scene, racer, palette, looks);

    if (SimpleCameraFollower* camera = targets.camera.Get()) {
        SetEffect(camera->_warpParticle, RaceEffects().warpLines);
        if (WinAnimPlayer* confetti = camera->_confettiParticle.Get()) {
            for (int i = 0; i < 3; ++i)
                SetEffect(confetti->_threeSources[static_cast<size_t>(i)],
                          RaceEffects().confetti[static_cast<size_t>(i)]);
        }
    }

    if (LevelManager* levels = targets.levelManager.Get()) {
        // The handler runs long after this function has returned, so it holds the scene by pointer
        // and the palette by copy: the palette parameter may be the default argument, a temporary
        // that dies with the call. The scene has to outlive the subscription.
        Scene* owner = &scene;
        levels->LevelLoadedEvent.Subscribe(
            object, [owner, palette](LevelEnvironment& level) { ApplyLevelLook(*owner, level, palette); });
    }
    return looks;
}
