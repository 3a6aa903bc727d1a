/*
 * Assembles the race scene from the level catalogue and the tuning: it creates objects one after
 * another, sets their components' fields by hand and records the main parts in a GameSceneRefs.
 * Earlier parts feed later ones, so the order is a chain of needs: the views give the catalogue
 * its ground material, the HUD gives the player its fever gauge, and the characters give the
 * radar, camera and sounds their targets. A link from an early object to a later one is set once
 * the later one exists. The level manager's load, win and fail events then drive the radar and the
 * praise word.
 */
#include "game/scene/GameScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/AimMarker.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayersManager.h"
#include "game/levels/DebugLogController.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelDataProvider.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/looks/RaceSounds.h"
#include "game/obstacles/CameraProjector.h"
#include "game/presentation/LevelColorChanger.h"
#include "game/presentation/RadarManager.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/StandingsTemplates.h"
#include "game/presentation/UIController.h"
#include "game/presentation/WinTextController.h"
#include "game/scene/KeyControls.h"
#include "game/scene/LevelBotsApplier.h"

namespace {

// The ViewManager's palette: the distinct ground colours of the catalogue's levels.
std::vector<LevelColors> GroundPalette(const LevelCatalogueDescription& catalogue) {
    // Keeps the levels' order and the first colour set seen for each ground: grounds A, B, A give
    // two entries, A and B. An empty catalogue gives an empty palette.
    std::vector<LevelColors> palette;
    for (const LevelDescription& level : catalogue.levels) {
        // Only the ground is compared, so a later level with the same ground but other colours
        // that differ adds nothing.
        const bool known = std::any_of(palette.begin(), palette.end(), [&](const LevelColors& colors) {
            return colors.ground == level.colors.ground;
        });
        if (!known) palette.push_back(level.colors);
    }
    return palette;
}

}  // namespace

GameSceneRefs BuildGameScene(Scene& scene, const LevelCatalogueDescription& catalogue, const Tuning& tuning) {
    // Declared before the batch and so destroyed after it: this scene is still the active one
    // while the batch closes.
    Engine::ActiveSceneScope active(scene);
    // Fields are filled in after AddComponent returns, and the open batch keeps creation steps
    // from running on half-wired components. New wiring therefore belongs before the return.
    Engine::ConstructionScope batch(scene);
    GameSceneRefs refs;
    // The sensors and the finish line listen for walls and racers, never for the ground they sit in,
    // each other or the other racers' sensors.
    auto& physics = scene.GetSystem<Engine::PhysicsWorld>();
    physics.IgnoreLayerTriggers(Layers::WallSensor, Layers::Ground);
    physics.IgnoreLayerTriggers(Layers::FinishLine, Layers::Ground);
    physics.IgnoreLayerTriggers(Layers::WallSensor, Layers::WallSensor);
    physics.IgnoreLayerTriggers(Layers::WallSensor, Layers::FinishLine);

    SceneObject& containerObject = scene.CreateObject("Level Container");
    containerObject.GetTransform().SetPosition(tuning.levelContainerPosition);
    auto& container = containerObject.AddComponent<LevelEnvironment>();
    refs.levelContainer = container;

    // Every level's ground wears one material, coloured once per scene start by the ViewManager.
    LevelViewSettings views;
    views.ground = Engine::Material::Create("Ground", Engine::ShaderKind::Lit);
    // With no levels the settings keep their own default palette instead of being given an empty
    // one.
    if (auto palette = GroundPalette(catalogue); !palette.empty()) views.palette = std::move(palette);
    refs.views = AddLevelViews(scene, nullptr, views);

    // The level manager's object carries the loader, the catalogue and the detector.
    SceneObject& managerObject = scene.CreateObject("Level Manager");
    managerObject.SetTag(std::string(Tags::GameController));
    auto& loader = managerObject.AddComponent<LevelLoader>();
    loader._levelContainer = container;
    auto& provider = managerObject.AddComponent<LevelDataProvider>();
    // Takes the ground material from the views' refs, so AddLevelViews has to run first. Levels
    // and views then share one material, and a colour set on it shows on every level's ground.
    provider._levelData = MakeLevelCatalogue(catalogue, refs.views.ground);
    provider._repeatLevelIndex = catalogue.repeatLevelIndex;
    provider._fixedLevelIndex = catalogue.fixedLevelIndex;
    auto& detector = managerObject.AddComponent<LevelCompleteDetector>();
    auto& levelManager = managerObject.AddComponent<LevelManager>();
    levelManager._levelLoader = loader;
    levelManager._levelDataProvider = provider;
    levelManager._levelCompleteDetector = detector;
    refs.levelLoader = loader;
    refs.levelDataProvider = provider;
    refs.levelCompleteDetector = detector;
    refs.levelManager = levelManager;

    SceneObject& gameObject = scene.CreateObject("Game Manager");
    auto& gameManager = gameObject.AddComponent<GameManager>();
    gameObject.AddComponent<DebugLogController>();
    // The detector was made before the game manager, so this link has to wait until here; its
    // camera link waits longer still, until the camera is built.
    detector._gameManager = gameManager;
    refs.gameManager = gameManager;

    HudSettings hud;
    hud.playerBarColor = tuning.playerColor;
    // Copied in bot index order, the same index BuildBotCharacter gets, so a bar and its bot keep
    // matching colours.
    hud.botBarColors.assign(tuning.botColors.begin(), tuning.botColors.end());
    // Built ahead of the characters because BuildPlayerCharacter needs the fever bar it makes.
    refs.hud = BuildHud(scene, nullptr, hud);
    refs.ui = refs.hud.ui;
    // Racer colours and the leader marker on the multi-racer panel; the coin counter.
    AddStandings(scene, refs.hud, hud);
    AddScoreLabels(scene, *refs.hud.root);

    // One controller is shared by the player and the bots, so the tuned throw release is set in a
    // single place.
    const auto controller = MakeCharacterController(tuning);
    refs.playerParts = BuildPlayerCharacter(scene, tuning, controller, refs.hud.feverBar);
    PlayableCharacter& player = *refs.playerParts.character;
    refs.player = player;
    // Both lists grow in the same pass, so index i is the same bot in `botParts` and `bots`. The
    // radar further down takes the first bot without a check, which needs BotCount to be at least
    // 1.
    for (int i = 0; i < Tuning::BotCount; ++i) {
        refs.botParts.push_back(BuildBotCharacter(scene, tuning, i, controller));
        refs.bots.push_back(refs.botParts.back().character);
    }

    SceneObject& playersObject = scene.CreateObject("Players Manager");
    auto& players = playersObject.AddComponent<PlayersManager>();
    players._player = player;
    players._bots = refs.bots;
    refs.playersManager = players;
    auto& botsApplier = playersObject.AddComponent<LevelBotsApplier>();
    botsApplier._levelManager = levelManager;
    botsApplier._bots = refs.botParts;
    // Speeds and throw distances go in by bot index, like `_bots`: entry 0 of each list belongs to
    // bot 0. Reordering one list alone would give bots each other's values.
    botsApplier._runSpeeds.assign(tuning.botRunSpeeds.begin(), tuning.botRunSpeeds.end());
    botsApplier._throwDistances.assign(tuning.botThrowDistances.begin(), tuning.botThrowDistances.end());
    botsApplier._sensorNear = tuning.botWallSensorNear;
    // The radar points at the first rival when it is off screen, while a race runs: after the
    // player's finish the end framing and the pop-up need no pointer to a rival.
    const RadarRefs radar = AddRadar(scene, *refs.hud.root,
                                     {.target = &refs.bots.front()->GetTransform(),
                                      .player = &player.GetTransform(),
                                      .color = tuning.botColors.front()});
    if (RadarManager* radarManager = radar.radar.Get()) {
        // Captures the plain pointer by value, as do the handlers below: they run after this
        // function's locals are gone, so a reference capture would dangle.
        const auto stop = [radarManager] {
            radarManager->DisableRadars();
            radarManager->SetEnabled(false);
        };
        // LevelUpEvent passes an int that `stop` does not take, hence the wrapper;
        // LevelFailedEvent passes nothing and takes `stop` directly.
        levelManager.LevelUpEvent.Subscribe(*radarManager, [stop](int) { stop(); });
        levelManager.LevelFailedEvent.Subscribe(*radarManager, stop);
        // Undoes `stop` on each level load; without it the radar would stay off after the first
        // finished race.
        levelManager.LevelLoadedEvent.Subscribe(
            *radarManager, [radarManager](LevelEnvironment&) { radarManager->SetEnabled(true); });
    }

    CameraSettings camera;
    // The camera follows the player's transform, so it can be built only once the player exists.
    camera.target = &player.GetTransform();
    camera.position = tuning.cameraPosition;
    camera.eulerAngles = tuning.cameraEulerAngles;
    camera.startOffset = tuning.cameraStartOffset;
    camera.endOffset = tuning.cameraEndOffset;
    camera.endLookOffset = tuning.cameraEndLookOffset;
    CameraRefs cameraParts = BuildMainCamera(scene, nullptr, camera);
    refs.camera = cameraParts.follower;
    refs.winText = cameraParts.winText;
    // A win's praise word shows with the confetti and goes with the next level load.
    if (WinTextController* winText = cameraParts.winText.Get()) {
        // Only the win event shows the word, so a lost race gets none from here. Hiding on load
        // covers the next level and a replay alike.
        levelManager.LevelUpEvent.Subscribe(*winText, [winText](int) { winText->ShowText(); });
        levelManager.LevelLoadedEvent.Subscribe(*winText,
                                                [winText](LevelEnvironment&) { winText->HideText(); });
    }
    refs.mainCamera = cameraParts.camera;
    detector._cameraFollower = refs.camera;
    PlayerFeverController& fever = *refs.playerParts.fever;
    // The camera and the colour changer listen to the same pair of events from the player's fever
    // controller, so both enter and leave the fever look on the same signals.
    refs.camera->SubscribeFever(fever.FeverStartEvent, fever.FeverEndEvent);
    refs.views.colorChanger->SubscribeFever(fever.FeverStartEvent, fever.FeverEndEvent);
    auto& projector = cameraParts.root->AddComponent<CameraProjector>();
    projector.camera = cameraParts.camera;
    refs.cameraProjector = projector;

    // Last, so its toggle handlers run after the HUD's own.
    SceneObject& soundsObject = scene.CreateObject("Race Sounds");
    auto& sounds = soundsObject.AddComponent<RaceSounds>();
    sounds._soundsDirectory = tuning.soundsDirectory;
    sounds._gameManager = gameManager;
    sounds._levelManager = levelManager;
    sounds._ui = refs.ui;
    sounds._playerFever = refs.playerParts.fever;
    // The racer's parts go in the order character, thrower, animator controller, the same for the
    // player and the rivals.
    sounds._player = {refs.playerParts.character, refs.playerParts.thrower, refs.playerParts.anim};
    for (const BotCharacterRefs& bot : refs.botParts)
        sounds._rivals.push_back({bot.character, bot.thrower, bot.anim});
    refs.sounds = sounds;

    // The keyboard's and the controller's finger, after the HUD so its buttons are there to press.
    SceneObject& aimObject = scene.CreateObject("Aim Marker");
    aimObject.GetTransform().SetEulerAngles({90, 0, 0});  // the ring's face (-z) looks up
    auto& ring = aimObject.AddComponent<Engine::SpriteRenderer>();
    ring.SetSprite("aim_marker");
    ring.SetSize({tuning.aimMarkerSize, tuning.aimMarkerSize});
    auto& aim = aimObject.AddComponent<AimMarker>();
    aim._playerControl = refs.playerParts.control;
    aim._marker = ring;
    aim._levelManager = levelManager;
    aim._restDistance = tuning.aimRestDistance;
    refs.aim = aim;
    // Sits on the marker's own object and gets the marker through `_aim`, which it shows, hides
    // and reads the press point from.
    auto& keys = aimObject.AddComponent<KeyControls>();
    keys._aim = aim;
    keys._gameManager = gameManager;
    keys._nextLevelButton = refs.hud.nextLevelButton;
    keys._replayButton = refs.hud.replayButton;
    keys._hapticToggle = refs.hud.hapticToggle;
    keys._soundToggle = refs.hud.soundToggle;
    refs.keyControls = keys;
    return refs;
}
