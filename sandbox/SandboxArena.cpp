/*
 * Lays out the ground, walls, obstacles, sky, HUD and pickups that a scene starts from, and runs
 * the pickup cycle. BuildArena makes its boxes with AddBlock and its labels with AddLabel, and
 * returns refs for the scene builders to work with. At run time a Player-layer body entering a
 * Pickup's trigger hides the gem, calls PickupCounter::Collect and books the gem's return.
 * AddStatusLine hangs its text on the canvas in those refs, so BuildArena comes first.
 */
#include "sandbox/SandboxArena.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/motion/FloatingAnimation.h"

namespace Sandbox {

namespace {

using Engine::Color;

constexpr Color GroundColor{0.46f, 0.62f, 0.42f};
constexpr Color WallColor{0.55f, 0.5f, 0.6f};
constexpr Color CrateColor{0.8f, 0.55f, 0.3f};
constexpr Color PillarColor{0.45f, 0.55f, 0.75f};
constexpr Color RampColor{0.85f, 0.8f, 0.55f};
constexpr Color GemColor{1.0f, 0.85f, 0.2f};

constexpr glm::vec3 PickupPlaces[] = {{6, 0, 6},     {-7, 0, 4}, {10, 0, -8},
                                      {-12, 0, -10}, {0, 0, 14}, {14, 0, 12}};

Engine::Text& AddLabel(Engine::Scene& scene, Engine::SceneObject& canvas, const char* name, glm::vec2 anchor,
                       float y, int fontSize, Engine::TextAlignment alignment) {
    Engine::SceneObject& object = scene.CreateObject(name, &canvas);
    auto& rect = Engine::RectTransform::Ensure(object);
    rect.SetAnchors({0, anchor.y}, {1, anchor.y});
    // The pivot sits on the same edge as the anchor, so y is the gap to that edge: -30 at anchor 1
    // starts the label 30 units below the top. The height of four font sizes gives the help text
    // 36 * 4 = 144 units, room for two lines of controls and the switch line.
    rect.SetPivot({0.5f, anchor.y});
    rect.SetSizeDelta({-60, static_cast<float>(fontSize) * 4});
    rect.SetAnchoredPosition({0, y});
    auto& text = object.AddComponent<Engine::Text>();
    text.SetFontSize(fontSize);
    text.SetColor(Color::White());
    text.SetAlignment(alignment);
    text.SetRaycastTarget(false);
    return text;
}

}  // namespace

// Counting goes on without a label. The text changes before the event is raised, so a listener
// finds both it and Count() at the new total.
void PickupCounter::Collect() {
    ++_count;
    if (Engine::Text* label = _label.Get()) label->SetText("Pickups: " + std::to_string(_count));
    CollectedEvent.Raise(_count);
}

bool Pickup::IsAvailable() const {
    return _gem && _gem->IsActiveSelf();
}

// The gem is hidden before the counter is told, so another collider entering during the wait finds
// IsAvailable false and adds nothing. Bodies on other layers, such as the loose crates, have no
// effect.
void Pickup::OnTriggerEnter(Engine::Collider& other) {
    if (!IsAvailable() || other.GetSceneObject().GetLayer() != Engine::Layers::Player) return;
    _gem->SetActive(false);
    if (PickupCounter* counter = _counter.Get()) counter->Collect();
    // The callback holds its own ref to the gem and tests it when it runs 4 s later, since the gem
    // may be gone by then.
    Engine::Ref<Engine::SceneObject> gem = _gem;
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .DelayedCall(RespawnSeconds,
                     [gem] {
                         if (gem) gem->SetActive(true);
                     })
        .SetLink(GetSceneObject());
}

Engine::SceneObject& AddBlock(Engine::Scene& scene, const char* name, const glm::vec3& position,
                              const glm::vec3& size, Color color, bool solid, Engine::SceneObject* parent) {
    Engine::SceneObject& object = scene.CreateObject(name, parent);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale(size);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Cube);
    renderer.GetMaterial().SetColor(color);
    if (solid) object.AddComponent<Engine::BoxCollider>();
    return object;
}

ArenaRefs BuildArena(Engine::Scene& scene, std::string_view title, std::string_view help) {
    Engine::ConstructionScope batch(scene);
    ArenaRefs refs;

    auto& render = scene.GetSystem<Engine::RenderSettings>();
    auto sky = Engine::Material::Create("Sky", Engine::ShaderKind::Sky);
    sky->SetColor("_TopColor", Color(0.35f, 0.6f, 0.95f));
    sky->SetColor("_BottomColor", Color(0.85f, 0.92f, 1.0f));
    render.SetSkyMaterial(sky);
    render.SetAmbientColor(Color(0.5f, 0.5f, 0.55f));
    render.SetSunDirection({0.4f, -1.0f, 0.3f});

    Engine::SceneObject& arena = scene.CreateObject("Arena");
    Engine::SceneObject& ground = AddBlock(
        scene, "Ground", {0, -0.5f, 0}, {ArenaHalfSize * 2, 1, ArenaHalfSize * 2}, GroundColor, true, &arena);
    ground.SetLayer(Engine::Layers::Ground);
    // Low walls round the edge keep bodies in.
    const float edge = ArenaHalfSize + 0.5f;
    // An edge of 20.5 puts the inner faces of these 1 m thick walls exactly at 20. The north and
    // south walls are 42 m long to fill the corners that the 40 m east and west walls leave open.
    AddBlock(scene, "WallNorth", {0, 0.5f, edge}, {ArenaHalfSize * 2 + 2, 1, 1}, WallColor, true, &arena);
    AddBlock(scene, "WallSouth", {0, 0.5f, -edge}, {ArenaHalfSize * 2 + 2, 1, 1}, WallColor, true, &arena);
    AddBlock(scene, "WallEast", {edge, 0.5f, 0}, {1, 1, ArenaHalfSize * 2}, WallColor, true, &arena);
    AddBlock(scene, "WallWest", {-edge, 0.5f, 0}, {1, 1, ArenaHalfSize * 2}, WallColor, true, &arena);

    // Obstacles: crates and pillars.
    AddBlock(scene, "Crate", {4, 0.75f, -3}, {1.5f, 1.5f, 1.5f}, CrateColor, true, &arena);
    AddBlock(scene, "Crate", {-5, 0.5f, -6}, {1, 1, 1}, CrateColor, true, &arena);
    AddBlock(scene, "Crate", {-9, 1, 9}, {2, 2, 2}, CrateColor, true, &arena);
    AddBlock(scene, "Pillar", {9, 2, 3}, {1, 4, 1}, PillarColor, true, &arena);
    AddBlock(scene, "Pillar", {-3, 2, 9}, {1, 4, 1}, PillarColor, true, &arena);
    // Ramps: tilted slabs rising to a platform.
    AddBlock(scene, "Platform", {13, 1, -14}, {6, 2, 6}, WallColor, true, &arena);
    // Its top face runs from the ground at z -5 up to the platform's edge at z -11, 2 m up.
    Engine::SceneObject& ramp =
        AddBlock(scene, "Ramp", {13, 0.8f, -8}, {4, 0.4f, 6.3f}, RampColor, true, &arena);
    // At 18 degrees the 6.3 m slab covers 6.3 * cos 18 = 6.0 m and climbs 6.3 * sin 18 = 1.95 m.
    // Its top face then runs from about 0.02 to 1.96 m, so a new length or angle also needs a new
    // centre.
    ramp.GetTransform().SetRotation(Engine::AngleAxis(18, Engine::Right()));
    // A kicker: a slab tilted sideways, rising to 0.9 m at its east edge.
    Engine::SceneObject& kicker =
        AddBlock(scene, "Kicker", {-12, 0.35f, -3}, {4, 0.3f, 5}, RampColor, true, &arena);
    // The middle of the top face is at about 0.35 + 0.15 = 0.5 m, and 2 * sin 12 = 0.42 m either
    // way gives 0.08 at the west edge and 0.91 at the east.
    kicker.GetTransform().SetRotation(Engine::AngleAxis(12, Engine::Forward()));

    // The HUD.
    Engine::SceneObject& canvas = scene.CreateObject("HUD");
    Engine::RectTransform::Ensure(canvas);
    auto& canvasComponent = canvas.AddComponent<Engine::Canvas>();
    canvasComponent.SetReferenceResolution({1080, 1920});
    refs.canvas = canvas;
    refs.title = AddLabel(scene, canvas, "Title", {0.5f, 1}, -30, 56, Engine::TextAlignment::UpperCenter);
    refs.title->SetText(title);
    refs.help = AddLabel(scene, canvas, "Help", {0.5f, 0}, 30, 36, Engine::TextAlignment::LowerCenter);
    refs.help->SetText(std::string(help) + "\n" + std::string(SwitchHelp));
    Engine::Text& count =
        AddLabel(scene, canvas, "Count", {0.5f, 1}, -110, 44, Engine::TextAlignment::UpperCenter);
    count.SetText("Pickups: 0");
    auto& counter = canvas.AddComponent<PickupCounter>();
    counter._label = count;
    refs.counter = counter;

    // Pickups: a trigger on the ground with a bobbing gem above it.
    for (const glm::vec3& place : PickupPlaces) {
        // The collider and the Pickup sit on this parent and only the gem child is switched off,
        // so the trigger stays in place through the wait. A radius of 0.9 round y 1 spans heights
        // 0.1 to 1.9.
        Engine::SceneObject& pickupObject = scene.CreateObject("Pickup", &arena);
        pickupObject.GetTransform().SetPosition(place + glm::vec3(0, 1, 0));
        auto& trigger = pickupObject.AddComponent<Engine::SphereCollider>();
        trigger.SetRadius(0.9f);
        trigger.SetTrigger(true);
        auto& pickup = pickupObject.AddComponent<Pickup>();
        pickup._counter = counter;
        Engine::SceneObject& gem = AddBlock(scene, "Gem", place + glm::vec3(0, 0.8f, 0), {0.5f, 0.5f, 0.5f},
                                            GemColor, false, &pickupObject);
        gem.GetComponent<Engine::MeshRenderer>()->SetMesh(Engine::MeshKind::Sphere);
        auto& floating = gem.AddComponent<FloatingAnimation>();
        floating._direction = {0, 1, 0};
        floating._moveAmount = 0.4f;
        floating._stepDuration = 0.8f;
        pickup._gem = gem;
        refs.pickups.emplace_back(pickup);
    }
    return refs;
}

// Starts 170 units down, clear of the count, whose 44-unit text starts at 110 and ends near 154.
Engine::Text& AddStatusLine(Engine::Scene& scene, const ArenaRefs& arena) {
    Engine::SceneObject& object = scene.CreateObject("Status", arena.canvas.Get());
    auto& rect = Engine::RectTransform::Ensure(object);
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({-60, 60});
    rect.SetAnchoredPosition({0, -170});
    auto& status = object.AddComponent<Engine::Text>();
    status.SetFontSize(40);
    status.SetColor({1, 1, 0.7f, 1});
    status.SetAlignment(Engine::TextAlignment::UpperCenter);
    status.SetRaycastTarget(false);
    return status;
}

}  // namespace Sandbox
