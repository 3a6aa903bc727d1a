/*
 * Assembles the scene objects for the race HUD's standings, scores and off-screen radar, along
 * with the track arrows and the level's ground and sky. Each Add function opens a
 * ConstructionScope before it creates anything, builds its hierarchy, fills component fields from
 * its settings and returns refs to the result. AddStandings differs in that it decorates bars
 * already present under the HUD's bot panel. The added components do the later work with the
 * references and layout wired here.
 */
#include "game/presentation/StandingsTemplates.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/ArrowItem.h"
#include "game/presentation/ArrowsController.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/LevelColorChanger.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/ProgressColorChanger.h"
#include "game/presentation/ProgressFirstPlaceChanger.h"
#include "game/presentation/ProgressGroupColorChanger.h"
#include "game/presentation/ProgressGroupFirstPlaceHandler.h"
#include "game/presentation/RadarManager.h"
#include "game/presentation/ScoreGroupUIController.h"
#include "game/presentation/ScoreUIController.h"
#include "game/presentation/UiElements.h"
#include "game/presentation/ViewManager.h"

using Engine::Color;
using Engine::Image;
using Engine::RectTransform;

namespace {

const glm::vec2 Centre{0.5f, 0.5f};
const glm::vec2 TopRight{1.0f, 1.0f};

// The player's marker keeps these; the bots' take their racer colour.
const Color PlayerMarker{1, 1, 1};
const Color PlayerPointer{0.15f, 0.15f, 0.2f};
const Color LeaderHalo{1.0f, 0.82f, 0.15f};
const Color MarkerShadow{0, 0, 0, 0.35f};

using UiElements::Element;

using UiElements::Stretched;

// An image that never takes the pointer: none of these may swallow the player's first touch.
Image& AddImage(SceneObject& object, Color color, const char* sprite = "") {
    Image& image = object.AddComponent<Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    image.SetSprite(sprite);
    return image;
}

// The position marker riding on a bar's value, with the two leader looks behind it.
void DressBar(Scene& scene, LevelProgressController& bar, StandingsRefs& refs) {
    SceneObject& barObject = bar.GetSceneObject();
    // The slider may be missing; the marker and both components are still made, and just the links
    // that need the slider are skipped.
    Engine::Slider* slider = bar._levelSlider.Get();

    SceneObject& marker = scene.CreateObject("Marker", &barObject);
    RectTransform& markerRect = RectTransform::Ensure(marker);
    markerRect.SetSizeDelta({30, 8});
    // As the handle, this rect is moved by the slider with its value, and the looks below follow
    // because they are its children.
    if (slider) slider->SetHandleRect(&markerRect);

    // Siblings made first are drawn first, so the leader looks lie under the position disc. The
    // halo, 44 wide against a disc of 30, shows as a ring of 7 units; the shadow, 36 wide, shows
    // 3.
    SceneObject& firstPlace = Element(scene, "FirstPlace", marker, Centre, {0, 0}, {44, 44});
    AddImage(firstPlace, LeaderHalo, "Circle");
    SceneObject& otherPlace = Element(scene, "OtherPlace", marker, Centre, {0, 0}, {36, 36});
    AddImage(otherPlace, MarkerShadow, "Circle");
    SceneObject& position = Element(scene, "Position", marker, Centre, {0, 0}, {30, 30});
    Image& positionImage = AddImage(position, PlayerMarker, "Circle");
    // Turned by 45 degrees, the 10-unit square becomes a diamond reaching about 7 units from its
    // centre. Centred at -17 it spans roughly -24 to -10, so it overlaps the disc, whose edge is
    // at -15, and sticks out below as a tip.
    SceneObject& pointer = Element(scene, "Pointer", marker, Centre, {0, -17}, {10, 10});
    pointer.GetTransform().SetLocalRotation(Engine::Euler(0, 0, 45));
    Image& pointerImage = AddImage(pointer, PlayerPointer);

    auto& colorChanger = barObject.AddComponent<ProgressColorChanger>();
    if (slider && slider->GetFillRect()) {
        colorChanger._progressFillImage = slider->GetFillRect()->GetSceneObject().GetComponent<Image>();
    }
    colorChanger._progressPositionIndicator = positionImage;
    colorChanger._progressPositionSecondaryIndicator = pointerImage;

    auto& placeChanger = barObject.AddComponent<ProgressFirstPlaceChanger>();
    placeChanger._firstPlaceIndicator = firstPlace.GetTransform();
    placeChanger._otherPlaceIndicator = otherPlace.GetTransform();
    refs.markers.emplace_back(placeChanger);
}

// Gives the suffix of a label's object name: Coin makes "ScoreCoin". With no default case a
// compiler can warn about an enumerator left out; a value matching none yields "Score".
const char* ScoreName(ScoreType type) {
    switch (type) {
        case ScoreType::Coin:
            return "Coin";
        case ScoreType::Money:
            return "Money";
        case ScoreType::Gem:
            return "Gem";
        case ScoreType::Wood:
            return "Wood";
        case ScoreType::Heart:
            return "Heart";
    }
    return "Score";
}

Color ScoreIconColor(ScoreType type) {
    switch (type) {
        case ScoreType::Coin:
            return {1.0f, 0.8f, 0.15f};
        case ScoreType::Money:
            return {0.35f, 0.8f, 0.35f};
        case ScoreType::Gem:
            return {0.35f, 0.75f, 1.0f};
        case ScoreType::Wood:
            return {0.65f, 0.42f, 0.2f};
        case ScoreType::Heart:
            return {0.95f, 0.25f, 0.35f};
    }
    return Color::White();
}

std::shared_ptr<Engine::Material> SkyGradient(const char* name, Color top, Color bottom) {
    auto sky = Engine::Material::Create(name, Engine::ShaderKind::Sky);
    sky->SetColor("_TopColor", top);
    sky->SetColor("_BottomColor", bottom);
    return sky;
}

}  // namespace

StandingsRefs AddStandings(Scene& scene, const HudRefs& hud, const HudSettings& looks) {
    Engine::ConstructionScope batch(scene);
    StandingsRefs refs;
    BotProgressGroupValueSetter* botBars = hud.botProgress.Get();
    // A HUD without the bot panel has nothing to dress: the refs come back empty, so callers must
    // check them before use.
    if (!botBars) return refs;
    SceneObject& panel = botBars->GetSceneObject();

    for (LevelProgressController* bar : panel.GetComponentsInChildren<LevelProgressController>()) {
        DressBar(scene, *bar, refs);
    }

    // The player's colour goes in before the bots', in the order of the bars. Starting from an
    // empty list, three bot colours give four entries, with bot i at index i + 1.
    auto& colors = panel.AddComponent<ProgressGroupColorChanger>();
    colors._colors.push_back(looks.playerBarColor);
    colors._colors.insert(colors._colors.end(), looks.botBarColors.begin(), looks.botBarColors.end());
    refs.colors = colors;
    refs.leader = panel.AddComponent<ProgressGroupFirstPlaceHandler>();
    return refs;
}

ScoreLabelRefs AddScoreLabels(Scene& scene, SceneObject& hudCanvas, const ScoreLabelSettings& settings) {
    Engine::ConstructionScope batch(scene);
    ScoreLabelRefs refs;
    // Below the race panel, clear of the fever gauge.
    SceneObject& panel = Element(scene, "ScorePanel", hudCanvas, TopRight, {-170, -400}, {280, 100});
    auto& group = panel.AddComponent<ScoreGroupUIController>();
    refs.group = group;

    // Labels stack downwards 100 units apart and are 90 tall, which leaves gaps of 10. Label 0 is
    // centred in the panel and label 1 sits at y -100, already below the 100-unit panel. An empty
    // list builds just the panel and its group; a repeated kind gets a second label of the same
    // name.
    for (size_t i = 0; i < settings.types.size(); ++i) {
        const ScoreType type = settings.types[i];
        const std::string name = std::string("Score") + ScoreName(type);
        SceneObject& label =
            Element(scene, name.c_str(), panel, Centre, {0, -100.0f * static_cast<float>(i)}, {280, 90});
        // The icon hangs from the label's left edge, the text from its right edge. With centred
        // pivots the icon covers 9 to 81 of the 280 units and the text 95 to 275, so 14 stay free
        // between them.
        SceneObject& icon = Element(scene, "Icon", label, {0, 0.5f}, {45, 0}, {72, 72});
        AddImage(icon, ScoreIconColor(type), "Circle");
        SceneObject& textObject = Element(scene, "Count", label, {1, 0.5f}, {-95, 0}, {180, 90});
        Engine::Text& text = textObject.AddComponent<Engine::Text>();
        text.SetText(settings.initialText);
        text.SetFontSize(60);
        text.SetColor(Color::White());
        text.SetAlignment(Engine::TextAlignment::MiddleLeft);
        text.SetRaycastTarget(false);

        auto& controller = label.AddComponent<ScoreUIController>();
        controller.type = type;
        controller._imageTransform = icon.GetTransform();
        controller._scoreText = text;
        controller._hiddenUntilSet = settings.hiddenUntilSet;
        refs.labels.emplace_back(controller);
    }
    // Has to follow the loop, since the group can collect just the labels that exist by now.
    group.CollectScoreUIs();
    return refs;
}

RadarRefs AddRadar(Scene& scene, SceneObject& hudCanvas, const RadarSettings& settings) {
    Engine::ConstructionScope batch(scene);
    RadarRefs refs;
    SceneObject& root = Stretched(scene, "Radar", hudCanvas);

    // A rival off screen: a badge in its racer colour on a white rim, with an arrow pointing its way
    // and a sweep turning over it.
    SceneObject& indicator = Element(scene, "RadarIndicator", root, Centre, {0, 0}, {120, 120});
    refs.indicator = indicator;
    Image& rim = AddImage(Stretched(scene, "Rim", indicator), Color::White(), "Circle");
    // The 96-unit disc on the 120-unit rim leaves 12 units of white all round. The sweep is
    // stretched over the disc, not the indicator, so it stays off the rim.
    SceneObject& badge = Element(scene, "Disc", indicator, Centre, {0, 0}, {96, 96});
    Image& disc = AddImage(badge, settings.color, "Circle");
    Image& sweep = AddImage(Stretched(scene, "Sweep", badge), {1, 1, 1, 0.35f}, "Circle");
    // Radial fill draws the circle as a pie slice whose angle follows the image's fill amount; the
    // radar receives this same image as _progress.
    sweep.SetType(Image::Type::Filled);
    sweep.SetFillMethod(Image::FillMethod::Radial360);
    // The arrow sprite points up; the indicator turns so that its right points at the target.
    SceneObject& pointer = Element(scene, "Pointer", indicator, {1, 0.5f}, {22, 0}, {54, 60});
    // A turn of -90 about z takes the sprite's up (0, 1) to right (1, 0). Its 60 units of length
    // then lie along x, centred 22 past the indicator's right edge: from 8 inside that edge to 52
    // outside.
    pointer.GetTransform().SetLocalRotation(Engine::Euler(0, 0, -90));
    Image& pointerImage = AddImage(pointer, settings.color, "arrow");

    auto& radar = root.AddComponent<RadarManager>();
    radar._target = settings.target;
    radar._player = settings.player;
    radar._images = {rim, disc, sweep, pointerImage};
    radar._radarParent = RectTransform::Ensure(indicator);
    radar._progress = sweep;
    refs.radar = radar;
    return refs;
}

TargetArrowRefs AddTargetArrows(Scene& scene, SceneObject* parent, const TargetArrowSettings& settings) {
    Engine::ConstructionScope batch(scene);
    TargetArrowRefs refs;
    SceneObject& root = scene.CreateObject("Target Arrows", parent);
    refs.root = root;
    SceneObject& start = scene.CreateObject("ArrowsStart", &root);
    // Both ends are local to the root, which hangs under the parent, so the row moves with its
    // level. They share x and height, which keeps the row parallel to z.
    start.GetTransform().SetLocalPosition({settings.x, settings.height, settings.startZ});
    SceneObject& end = scene.CreateObject("ArrowsEnd", &root);
    end.GetTransform().SetLocalPosition({settings.x, settings.height, settings.endZ});

    auto& controller = root.AddComponent<ArrowsController>();
    controller._start = start.GetTransform();
    controller._end = end.GetTransform();
    controller._green = settings.green;
    controller._feverColor = settings.feverColor;
    controller._arrowDistance = settings.spacing;
    refs.controller = controller;
    // A supplied template is used as it is, and settings.size and settings.defaultColor are then
    // ignored. The controller ref is already set, so both exits return complete refs.
    if (settings.arrowItem) {
        controller._arrowItemPrefab = settings.arrowItem;
        return refs;
    }
    // Copied to locals so the template captures them by value: it may run after this function
    // returns, when `settings`, possibly a temporary, no longer exists.
    const glm::vec2 size = settings.size;
    const Color unlit = settings.defaultColor;
    controller._arrowItemPrefab =
        Engine::Template("Arrow", [size, unlit](Scene& s, SceneObject* under) -> SceneObject& {
            SceneObject& arrow = s.CreateObject("Arrow", under);
            // Lying on the track (facing up), the image's top pointing along +z.
            arrow.GetTransform().SetLocalRotation(Engine::Euler(90, 0, 0));
            auto& sprite = arrow.AddComponent<Engine::SpriteRenderer>();
            sprite.SetSprite("arrow");
            sprite.SetSize(size);
            sprite.SetColor(unlit);
            sprite.SetCastShadows(false);
            auto& item = arrow.AddComponent<ArrowItem>();
            item._sprite = sprite;
            item._defaultColor = unlit;
            return arrow;
        });
    return refs;
}

LevelViewRefs AddLevelViews(Scene& scene, SceneObject* parent, const LevelViewSettings& settings) {
    Engine::ConstructionScope batch(scene);
    LevelViewRefs refs;
    // The ViewManager and the caller must hold the same material instance: a colour set on it
    // shows on the grounds that share it, while a copy would stay unchanged.
    refs.ground =
        settings.ground ? settings.ground : Engine::Material::Create("Ground", Engine::ShaderKind::Lit);
    refs.sky = SkyGradient("Sky Gradient", settings.skyTop, settings.skyBottom);
    refs.feverSky = SkyGradient("Sky Gradient Fever", settings.feverSkyTop, settings.feverSkyBottom);
    // The scene starts on the very instance the changer gets as its normal gradient, so leaving
    // the fever sky can bring back this same material.
    scene.GetSystem<Engine::RenderSettings>().SetSkyMaterial(refs.sky);

    SceneObject& object = scene.CreateObject("Level Views", parent);
    auto& view = object.AddComponent<ViewManager>();
    view._ground = refs.ground;
    view._colors = settings.palette;
    refs.viewManager = view;
    auto& changer = object.AddComponent<LevelColorChanger>();
    changer._skyboxGradient = refs.sky;
    changer._skyboxGradientFever = refs.feverSky;
    refs.colorChanger = changer;
    return refs;
}
