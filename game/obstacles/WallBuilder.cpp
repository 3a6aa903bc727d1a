/*
 * Builds wall objects from a description and gives each the template it respawns from. Both public
 * entry points first pass the description through Complete(), which fills in missing materials,
 * and then wrap it in a template whose builder calls Build(). The completed description is
 * constant and shared by the first wall and its replacements, so a respawn creates no new
 * materials.
 */
#include "game/obstacles/WallBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/BreakableBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallMover.h"
#include "game/obstacles/WallsPlacer.h"
#include "game/presentation/HighlightLook.h"

namespace {

// The outline hull is this much larger than the wall.
constexpr float OutlineGrowth = 0.06f;
// Kilograms per cubic metre of wall (light: the pieces should fly).
constexpr float WallDensity = 25.0f;
// Metres of wall per automatic fragment along an axis.
constexpr float FragmentEdge = 1.0f;
constexpr int MaxAutoFragments = 6;
// Forward speed of a smashed wall's pieces, m/s.
constexpr float FragmentPushSpeed = 4.0f;
constexpr float ArrowHeight = 1.0f;
constexpr float ArrowSize = 0.5f;

// Forward: the wall built keeps `respawn`, its own template, to rise again.
SceneObject& Build(Scene& scene, SceneObject* parent, const std::shared_ptr<const WallDescription>& def,
                   Engine::Template respawn);

// Keeps the caller's material and falls back to the made one only when the entry is null.
std::shared_ptr<Engine::Material> Or(const std::shared_ptr<Engine::Material>& given,
                                     const std::shared_ptr<Engine::Material>& made) {
    return given ? given : made;
}

// A positive count is used as given, even above MaxAutoFragments. Otherwise the length is rounded
// and clamped: 0.6 m gives 1, 4 m gives 4, 9 m gives 6, and 0.3 m rounds to 0 but is raised to 1.
int AutoFragments(int given, float length) {
    if (given > 0) return given;
    return std::clamp(static_cast<int>(std::lround(length / FragmentEdge)), 1, MaxAutoFragments);
}

constexpr const char* WallName = "Wall";

// The template a wall keeps to rise again, and the one the scene wiring hands out. Every wall it
// builds gets this same template (its builder shared, not copied), so a respawn makes nothing new.
Engine::Template TemplateOf(std::shared_ptr<const WallDescription> def) {
    auto builder = std::make_shared<Engine::Template::Builder>();
    // The builder refers to itself through a weak pointer: a shared one would form a cycle, and
    // neither the builder nor its description would ever be freed.
    std::weak_ptr<const Engine::Template::Builder> self = builder;
    *builder = [def = std::move(def), self](Scene& scene, SceneObject* parent) -> SceneObject& {
        // Locking gives the new wall a shared hold on the builder, so its respawn template stays
        // usable for as long as the wall keeps it.
        return Build(scene, parent, def, Engine::Template::Sharing(WallName, self.lock()));
    };
    return Engine::Template::Sharing(WallName, std::move(builder));
}

// Expects a description completed by Complete(), since the materials are used without null checks.
// The position set here is final only for a first build; on a respawn, DelayedRespawn() overwrites
// it with the crashed wall's place.
SceneObject& Build(Scene& scene, SceneObject* parent, const std::shared_ptr<const WallDescription>& def,
                   Engine::Template respawn) {
    Engine::ConstructionScope batch(scene);
    const glm::vec3 size = def->size;
    // Cubes are placed by their centre, so lifting them by half the height puts the bottom on the
    // root: a 3 m wall has its middle at 1.5 m.
    const glm::vec3 middle{0.0f, size.y * 0.5f, 0.0f};

    SceneObject& root = scene.CreateObject(WallName, parent);
    root.SetLayer(Layers::Wall);
    root.GetTransform().SetLocalPosition(def->position);
    auto& wall = root.AddComponent<Wall>();
    if (def->mover) root.AddComponent<WallMover>();

    SceneObject& body = scene.CreateObject("Body", &root);
    body.SetLayer(Layers::Wall);
    body.SetTag(std::string(Tags::Wall));
    body.GetTransform().SetLocalPosition(middle);
    // The size goes on the body, not the root, so the root's scale stays free for the squash and
    // stretch of the rise and the arrow is not distorted by the wall's size.
    body.GetTransform().SetLocalScale(size);
    auto& collider = body.AddComponent<Engine::BoxCollider>();
    auto& renderer = body.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Cube);
    renderer.SetSharedMaterial(def->materials.normal);
    auto& breakable = body.AddComponent<Engine::BreakableBody>();
    breakable.SetFragmentGrid({AutoFragments(def->fragments.x, size.x),
                               AutoFragments(def->fragments.y, size.y),
                               AutoFragments(def->fragments.z, size.z)});
    // A 4 x 3 x 0.6 m wall is 7.2 cubic metres and weighs 180 kg; the floor of 1 kg only matters
    // for walls under 0.04 cubic metres.
    breakable.SetMass(std::max(1.0f, size.x * size.y * size.z * WallDensity));
    // Taken from the description's colour even when materials were given, so the two need to match
    // for the pieces to look like the wall.
    breakable.SetFragmentColor(def->color);
    // Racers smash walls running down the track: the pieces fly on ahead, off the racer and out of
    // the camera's line to it.
    breakable.SetPushVelocity({0, 0, FragmentPushSpeed});
    // The pieces outlive the wall (it is replaced before they are gone) but not the level.
    breakable.SetFragmentParent(parent);

    SceneObject& outline = scene.CreateObject("Outline", &root);
    outline.GetTransform().SetLocalPosition(middle);
    // Growth is added rather than multiplied, so the margin is 0.06 m on every side whatever the
    // wall's shape: 4 x 3 x 0.6 becomes 4.12 x 3.12 x 0.72.
    outline.GetTransform().SetLocalScale(size + glm::vec3(OutlineGrowth * 2.0f));
    auto& outlineRenderer = outline.AddComponent<Engine::MeshRenderer>();
    outlineRenderer.SetMesh(Engine::MeshKind::Cube);
    outlineRenderer.SetSharedMaterial(def->materials.outline);
    outlineRenderer.SetCastShadows(false);
    outline.SetActive(false);

    wall._wallPrefab = std::move(respawn);
    wall._colliders = {Ref<Engine::Collider>(collider)};
    wall._rfRigidbodies = {Ref<Engine::BreakableBody>(breakable)};
    // This list and the two material lists below are matched by index in Wall::Highlight(), so a
    // further renderer needs an entry in all three.
    wall._highlightedRenderers = {Ref<Engine::Renderer>(renderer)};
    wall._normalMaterials = {def->materials.normal};
    wall._highlightMaterials = {def->materials.highlight};
    wall._blackOutline = def->materials.outline;
    wall._blackOutlineFever = def->materials.outlineFever;
    wall._highlightObject = outline;
    wall._delayRange = def->delayRange;

    if (def->arrow) {
        SceneObject& arrow = scene.CreateObject("Arrow", &root);
        // The offset is measured from the wall's top to the marker's centre: 4 m above the root
        // for a 3 m wall.
        arrow.GetTransform().SetLocalPosition({0.0f, size.y + ArrowHeight, 0.0f});
        arrow.GetTransform().SetLocalScale(glm::vec3(ArrowSize));
        auto& arrowRenderer = arrow.AddComponent<Engine::MeshRenderer>();
        arrowRenderer.SetMesh(Engine::MeshKind::Sphere);
        arrowRenderer.SetSharedMaterial(def->materials.highlight);
        wall._arrow = arrow;
    }
    return root;
}

// Materials are made only if at least one is missing, and those already given are kept. Passing a
// full set therefore lets many walls share it, while an incomplete one costs each call new
// materials.
std::shared_ptr<const WallDescription> Complete(WallDescription def) {
    WallMaterials& given = def.materials;
    if (given.normal && given.highlight && given.outline && given.outlineFever) {
        return std::make_shared<const WallDescription>(std::move(def));
    }
    const WallMaterials made = MakeWallMaterials(def.color);
    given.normal = Or(given.normal, made.normal);
    given.highlight = Or(given.highlight, made.highlight);
    given.outline = Or(given.outline, made.outline);
    given.outlineFever = Or(given.outlineFever, made.outlineFever);
    return std::make_shared<const WallDescription>(std::move(def));
}

}  // namespace

WallMaterials MakeWallMaterials(Engine::Color color) {
    WallMaterials materials;
    materials.normal = Engine::Material::Create("Wall", Engine::ShaderKind::Lit, color);
    materials.highlight =
        Engine::Material::Create("Wall Highlight", Engine::ShaderKind::Lit,
                                 Engine::Color::Lerp(color, Engine::Color::White(), HighlightLook::Tint));
    materials.outline =
        Engine::Material::Create("Wall Outline", Engine::ShaderKind::Outline, HighlightLook::Outline);
    // Both outline materials get the same width, so switching to the fever outline changes only
    // the colour.
    materials.outline->SetFloat("_OutlineWidth", HighlightLook::OutlineWidth);
    materials.outlineFever = Engine::Material::Create("Wall Outline Fever", Engine::ShaderKind::Outline,
                                                      HighlightLook::OutlineFever);
    materials.outlineFever->SetFloat("_OutlineWidth", HighlightLook::OutlineWidth);
    return materials;
}

// Works on a copy, so the caller's description keeps its empty material entries. The first wall is
// built directly, and later ones come from the template it holds.
SceneObject& BuildWall(Scene& scene, SceneObject* parent, const WallDescription& def) {
    std::shared_ptr<const WallDescription> completed = Complete(def);
    Engine::Template respawn = TemplateOf(completed);
    return Build(scene, parent, completed, std::move(respawn));
}

Engine::Template MakeWallTemplate(WallDescription def) {
    return TemplateOf(Complete(std::move(def)));
}

// Sets only the list and the range; placing the walls is left to the placer.
WallsPlacer& AddWallsPlacer(SceneObject& object, const std::vector<Wall*>& walls, FloatRange range) {
    auto& placer = object.AddComponent<WallsPlacer>();
    placer._walls.assign(walls.begin(), walls.end());
    placer._range = range;
    return placer;
}
