#pragma once
// Templates of the race presentation for the scene wiring: the HUD canvas and the race camera.
// Each builder opens its own construction batch (nested in the caller's, if any), so the
// components' creation steps run after every field is set; call them inside the scene's batch to
// keep the start-up order the wiring chooses.
//
//   HudRefs hud = BuildHud(scene, nullptr);                       // canvas, bars, pop-ups, toggle
//   CameraRefs camera = BuildMainCamera(scene, nullptr, {.target = &player.GetTransform()});
//   camera.follower->SubscribeFever(fever.FeverStartEvent, fever.FeverEndEvent);  // once fever exists
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/Common.h"

class BotProgressGroupValueSetter;
class MainPlayerProgressHandler;
class PauseController;
class RacePanelRows;
class RaceResultView;
class SimpleCameraFollower;
class UIController;
class VibrationManager;
class WinAnimPlayer;
class WinTextController;
namespace OsprelGames {
class InGameLinearAbstractProgressBar;
}

// Looks of the HUD.
struct HudSettings {
    // Fill colour of the player's bar.
    Engine::Color playerBarColor{0.2f, 0.55f, 1.0f};
    // One bar per bot, in bot order, with its fill colour.
    std::vector<Engine::Color> botBarColors{
        {0.95f, 0.3f, 0.3f}, {0.3f, 0.8f, 0.35f}, {0.7f, 0.4f, 0.9f}, {0.95f, 0.6f, 0.2f}};
};

// What BuildHud made, for the wiring and tests.
struct HudRefs {
    Ref<SceneObject> root;
    Ref<UIController> ui;
    Ref<VibrationManager> vibration;
    Ref<MainPlayerProgressHandler> playerProgress;
    Ref<BotProgressGroupValueSetter> botProgress;
    // The player's fever gauge (hidden until the first completed pull shows it).
    Ref<OsprelGames::InGameLinearAbstractProgressBar> feverBar;
    Ref<Engine::Button> nextLevelButton;
    Ref<Engine::Button> replayButton;
    Ref<Engine::Toggle> hapticToggle;
    Ref<Engine::Toggle> soundToggle;
    // Writes the player's place and the level into the pop-ups.
    Ref<RaceResultView> result;
    // Shows the racer panel's rows of the racers in the level.
    Ref<RacePanelRows> rows;
    // Stops the race while the application is away (focus lost, minimised).
    Ref<PauseController> pause;
};

// Builds the HUD under `parent` (nullptr: a root object): a screen-space canvas for a 1080 x 1920
// portrait layout with the UIController and the VibrationManager on it, the level label, the
// multi-racer panel (the player's bar first, then one bar per bot), the fever gauge, the haptics and sound
// toggles, each with its two icons, the tutorial panel with the swipe hand (inactive: the flow shows it) and
// the level-up and game-over pop-ups (inactive) whose next-level and replay buttons call the UIController.
HudRefs BuildHud(Scene& scene, SceneObject* parent, const HudSettings& settings = {});

// Placement and framings of the race camera.
struct CameraSettings {
    // The followed object (the player's character); may be set later through the follower.
    Transform* target = nullptr;
    // The camera's pose when the scene starts; every level load snaps back to it.
    glm::vec3 position{0, 11, -10};
    glm::vec3 eulerAngles{35, 0, 0};
    // Offsets from the character during and after a race.
    glm::vec3 startOffset{0, 11, -10};
    glm::vec3 endOffset{0, 4, 7};
    // The end framing's aim, added to the unit direction to the character.
    glm::vec3 endLookOffset{0, 0.2f, 0};
    // Where collected energy flies to, in the camera's local space (upper right of the view).
    glm::vec3 energyCollectPoint{1.6f, 2.6f, 6};
    float fieldOfView = 60;
};

// What BuildMainCamera made.
struct CameraRefs {
    Ref<SceneObject> root;
    Ref<Engine::Camera> camera;
    Ref<SimpleCameraFollower> follower;
    Ref<WinAnimPlayer> confetti;
    // The praise word over the end framing (hidden until a win).
    Ref<WinTextController> winText;
};

// Builds the main camera (tagged "MainCamera") with its SimpleCameraFollower, the two offset
// markers, the energy target, the warp effect (inactive), the three win confetti effects and the
// praise word (hidden) high in the view, above the pop-ups' card.
CameraRefs BuildMainCamera(Scene& scene, SceneObject* parent, const CameraSettings& settings = {});
