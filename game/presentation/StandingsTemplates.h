#pragma once
// Templates of the standings, score labels, radar, target arrows and level views, for the scene
// wiring. Each builder opens its own construction batch (nested in the caller's, if any), so the
// components' creation steps run after every field is set.
//
//   HudRefs hud = BuildHud(scene, nullptr, hudSettings);
//   AddStandings(scene, hud, hudSettings);  // racer colours, position and leader markers
//   ScoreLabelRefs scores = AddScoreLabels(scene, *hud.root);  // one label per score kind
//   RadarRefs radar = AddRadar(scene, *hud.root, {.target = &finish, .player = &playerTransform});
//   TargetArrowRefs arrows = AddTargetArrows(scene, &levelRoot, {.startZ = 0, .endZ = 95});
//   LevelViewRefs views = AddLevelViews(scene, nullptr);  // views.ground: the level grounds' material
//   // once the player's fever controller exists (see ArrowsController, LevelColorChanger):
//   arrows.controller->SubscribeFever(fever.FeverStartEvent, fever.FeverEndEvent);
//   views.colorChanger->SubscribeFever(fever.FeverStartEvent, fever.FeverEndEvent);
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/Common.h"
#include "game/presentation/LevelColors.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/ScoreType.h"

class ArrowsController;
class LevelColorChanger;
class ProgressFirstPlaceChanger;
class ProgressGroupColorChanger;
class ProgressGroupFirstPlaceHandler;
class RadarManager;
class ScoreGroupUIController;
class ScoreUIController;
class ViewManager;

// What AddStandings made.
struct StandingsRefs {
    Ref<ProgressGroupColorChanger> colors;
    Ref<ProgressGroupFirstPlaceHandler> leader;
    // One per bar, in hierarchy order (the player's first).
    std::vector<Ref<ProgressFirstPlaceChanger>> markers;
};

// Dresses the multi-racer panel of a HUD made by BuildHud: every bar gets a position marker riding
// on its value (the slider's handle) with a leader halo, a ProgressColorChanger and a
// ProgressFirstPlaceChanger; the panel gets the ProgressGroupColorChanger (the player's colour,
// then the bots', from `looks`) and the ProgressGroupFirstPlaceHandler.
StandingsRefs AddStandings(Scene& scene, const HudRefs& hud, const HudSettings& looks = {});

// Which score labels to show.
struct ScoreLabelSettings {
    std::vector<ScoreType> types{ScoreType::Coin};
    // What every counter shows until it is first set.
    std::string initialText = "0";
    // The counters show nothing until something sets them (the race feeds no score).
    bool hiddenUntilSet = true;
};

// What AddScoreLabels made.
struct ScoreLabelRefs {
    Ref<ScoreGroupUIController> group;
    // In the order of ScoreLabelSettings::types.
    std::vector<Ref<ScoreUIController>> labels;
};

// Builds the score panel under the HUD canvas (upper right): one label per kind, an icon and a
// counter showing the initial text, and the ScoreGroupUIController with its list collected.
ScoreLabelRefs AddScoreLabels(Scene& scene, SceneObject& hudCanvas, const ScoreLabelSettings& settings = {});

// What the radar points at, from where.
struct RadarSettings {
    // The object to point at (nullptr: the radar stays hidden until the field is set).
    Transform* target = nullptr;
    // The player's transform.
    Transform* player = nullptr;
    // The target's racer colour: the indicator is a badge in it, pointing the target's way.
    Engine::Color color{0.95f, 0.3f, 0.3f};
};

// What AddRadar made.
struct RadarRefs {
    Ref<RadarManager> radar;
    Ref<SceneObject> indicator;
};

// Builds the radar under the HUD canvas: the RadarManager and its indicator (a disc, the sweeping
// fill and a pointer towards +x of the indicator), hidden until the target leaves the view.
RadarRefs AddRadar(Scene& scene, SceneObject& hudCanvas, const RadarSettings& settings = {});

// Placement and looks of a row of target arrows.
struct TargetArrowSettings {
    // z of the first arrow; the row ends before endZ. Local to the parent.
    float startZ = 0;
    float endZ = 100;
    // Sideways position and height above the track of the row.
    float x = 0;
    float height = 0.02f;
    // Spacing of the arrows along z.
    float spacing = 4;
    // Size of one arrow sprite, world units.
    glm::vec2 size{1.2f, 1.6f};
    Engine::Color defaultColor{1, 1, 1, 0.25f};
    Engine::Color green{0.3f, 0.95f, 0.45f, 0.85f};
    Engine::Color feverColor{1, 0.4f, 0.1f, 0.9f};
    // The arrows' template; none: one is made of `size` and `defaultColor`. A row built again with
    // the same looks can pass the one its controller was given, so the build makes no template.
    Engine::Template arrowItem{};
};

// What AddTargetArrows made (the arrows themselves appear on the controller's first frame).
struct TargetArrowRefs {
    Ref<SceneObject> root;
    Ref<ArrowsController> controller;
};

// Builds a row of target arrows under `parent` (a level's root, so the row matches its track; or
// nullptr): the ArrowsController with its start and end markers and a template of flat arrow
// sprites lying on the track, pointing along +z.
TargetArrowRefs AddTargetArrows(Scene& scene, SceneObject* parent, const TargetArrowSettings& settings = {});

// The ground material, its palette and the two skies.
struct LevelViewSettings {
    // The material every level's ground shares (nullptr: a new lit one is made).
    std::shared_ptr<Engine::Material> ground;
    // Candidates for the ground colour (the level files' colour record; only the ground is read).
    std::vector<LevelColors> palette{
        LevelColors{.ground = {0.37f, 0.70f, 0.90f}}, LevelColors{.ground = {0.45f, 0.80f, 0.62f}},
        LevelColors{.ground = {0.66f, 0.60f, 0.88f}}, LevelColors{.ground = {0.95f, 0.70f, 0.52f}}};
    // Top and bottom of the sky gradients.
    Engine::Color skyTop{0.33f, 0.60f, 0.98f};
    Engine::Color skyBottom{0.80f, 0.92f, 1.0f};
    Engine::Color feverSkyTop{0.55f, 0.12f, 0.45f};
    Engine::Color feverSkyBottom{1.0f, 0.55f, 0.25f};
};

// What AddLevelViews made.
struct LevelViewRefs {
    Ref<ViewManager> viewManager;
    Ref<LevelColorChanger> colorChanger;
    // Hand this to the level templates: the ViewManager colours it.
    std::shared_ptr<Engine::Material> ground;
    std::shared_ptr<Engine::Material> sky;
    std::shared_ptr<Engine::Material> feverSky;
};

// Builds the "Level Views" object with the ViewManager and the LevelColorChanger, makes the two sky
// gradients and puts the normal one in the scene's RenderSettings (the changer only swaps them on
// the fever events).
LevelViewRefs AddLevelViews(Scene& scene, SceneObject* parent, const LevelViewSettings& settings = {});
