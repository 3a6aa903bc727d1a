#pragma once
// The scene wiring: builds the one game scene as the game starts it, with every editor-set value
// taken from Tuning. Built in one construction batch, so every component's creation step runs
// after the whole scene is wired, in this order: the level container, the level views (ground
// colour and skies), the level manager's object
// (loader, catalogue, completion detector, level manager), the game manager, the HUD, the player's
// character, the bots, the players' manager, the race camera, the race's sounds, the keyboard and
// controller's aim marker and controls.
#include <vector>

#include "game/Common.h"
#include "game/levels/LevelFile.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/StandingsTemplates.h"
#include "game/scene/CharacterTemplates.h"
#include "game/scene/Tuning.h"

class AimMarker;
class GameManager;
class KeyControls;
class LevelCompleteDetector;
class LevelDataProvider;
class LevelEnvironment;
class LevelLoader;
class LevelManager;
class PlayableCharacter;
class PlayersManager;
class RaceSounds;
class SimpleCameraFollower;
class WinTextController;
class UIController;
class CameraProjector;

// What the wiring built, for the executable and tests.
struct GameSceneRefs {
    Ref<GameManager> gameManager;
    Ref<LevelManager> levelManager;
    Ref<LevelCompleteDetector> levelCompleteDetector;
    Ref<LevelDataProvider> levelDataProvider;
    Ref<LevelLoader> levelLoader;
    Ref<LevelEnvironment> levelContainer;
    Ref<PlayersManager> playersManager;
    Ref<PlayableCharacter> player;
    std::vector<Ref<PlayableCharacter>> bots;
    Ref<UIController> ui;
    Ref<SimpleCameraFollower> camera;
    // The praise word of a win.
    Ref<WinTextController> winText;
    // The characters' behaviours, the whole HUD and the main camera.
    PlayerCharacterRefs playerParts;
    std::vector<BotCharacterRefs> botParts;
    HudRefs hud;
    Ref<Engine::Camera> mainCamera;
    Ref<CameraProjector> cameraProjector;
    // The levels' shared ground material, the skies and the components that colour them.
    LevelViewRefs views;
    Ref<RaceSounds> sounds;
    Ref<AimMarker> aim;
    Ref<KeyControls> keyControls;
};

// Builds the game scene into `scene` with the levels of `catalogue` in play order.
GameSceneRefs BuildGameScene(Scene& scene, const LevelCatalogueDescription& catalogue,
                             const Tuning& tuning = {});
