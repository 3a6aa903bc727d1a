#include "game/scene/GameScene.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/PlayableCharacter.h"
#include "game/characters/PlayerProgressUpdater.h"
#include "game/characters/PlayersManager.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "game/levels/DebugLogController.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelDataProvider.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/UIController.h"

namespace {

// A racer: a capsule body standing on the track, kept upright, with its hub.
PlayableCharacter& BuildCharacter(Scene& scene, const std::string& name, std::string_view tag, int layer,
                                  const glm::vec3& position, Engine::Color color, bool main,
                                  const Tuning& tuning) {
    SceneObject& root = scene.CreateObject(name);
    root.SetTag(std::string(tag));
    root.SetLayer(layer);
    root.GetTransform().SetPosition(position + glm::vec3(0, tuning.characterHeight * 0.5f, 0));

    auto& body = root.AddComponent<Engine::Rigidbody>();
    body.SetMass(tuning.characterMass);
    auto& capsule = root.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(tuning.characterRadius);
    capsule.SetHeight(tuning.characterHeight);
    root.AddComponent<RigidbodyRotationStabilizer>();

    SceneObject& model = scene.CreateObject("Model", &root);
    model.GetTransform().SetLocalScale(
        {tuning.characterRadius * 2, tuning.characterHeight * 0.5f, tuning.characterRadius * 2});
    auto& renderer = model.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Capsule);
    renderer.SetSharedMaterial(Engine::Material::Create(name, Engine::ShaderKind::Lit, color));

    auto& character = root.AddComponent<PlayableCharacter>();
    character.isMainCharacter = main;
    return character;
}

}  // namespace

GameSceneRefs BuildGameScene(Scene& scene, const LevelCatalogueSpec& catalogue, const Tuning& tuning) {
    Engine::ActiveSceneScope active(scene);
    Engine::ConstructionScope batch(scene);
    GameSceneRefs refs;

    SceneObject& containerObject = scene.CreateObject("Level Container");
    containerObject.GetTransform().SetPosition(tuning.levelContainerPosition);
    auto& container = containerObject.AddComponent<LevelEnvironment>();
    refs.levelContainer = container;

    // The level manager's object carries the loader, the catalogue and the detector.
    SceneObject& managerObject = scene.CreateObject("Level Manager");
    managerObject.SetTag(std::string(Tags::GameController));
    auto& loader = managerObject.AddComponent<LevelLoader>();
    loader._levelContainer = container;
    auto& provider = managerObject.AddComponent<LevelDataProvider>();
    provider._levelData = MakeLevelCatalogue(catalogue);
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
    detector._gameManager = gameManager;
    refs.gameManager = gameManager;

    HudSettings hud;
    hud.playerBarColor = tuning.playerColor;
    hud.botBarColors.assign(tuning.botColors.begin(), tuning.botColors.end());
    refs.ui = BuildHud(scene, nullptr, hud).ui;

    PlayableCharacter& player = BuildCharacter(scene, "Player", Tags::Player, Layers::Player,
                                               tuning.playerStart, tuning.playerColor, true, tuning);
    player.GetSceneObject().AddComponent<PlayerProgressUpdater>();
    refs.player = player;
    for (int i = 0; i < Tuning::BotCount; ++i) {
        refs.bots.emplace_back(BuildCharacter(scene, "Bot " + std::to_string(i), Tags::Bot, Layers::Bot,
                                              tuning.botStarts[i], tuning.botColors[i], false, tuning));
    }

    SceneObject& playersObject = scene.CreateObject("Players Manager");
    auto& players = playersObject.AddComponent<PlayersManager>();
    players._player = player;
    players._bots = refs.bots;
    refs.playersManager = players;

    CameraSettings camera;
    camera.target = &player.GetTransform();
    camera.position = tuning.cameraPosition;
    camera.eulerAngles = tuning.cameraEulerAngles;
    camera.startOffset = tuning.cameraStartOffset;
    camera.endOffset = tuning.cameraEndOffset;
    refs.camera = BuildMainCamera(scene, nullptr, camera).follower;
    detector._cameraFollower = refs.camera;
    return refs;
}
