#include "game/scene/GameSession.h"

#include "engine/audio/Audio.h"
#include "engine/core/Memory.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenSystem.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/serialization/checkpoint/GameStateCheckpointLoader.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/FinishLine.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/looks/Looks.h"
#include "game/obstacles/Wall.h"
#include "game/presentation/ArrowsController.h"
#include "game/presentation/RacePanelRows.h"
#include "game/presentation/RaceResultView.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/StandingsTemplates.h"
#include "game/presentation/UIController.h"

namespace {

// Tweens made ready when the session is built: a race's busiest moment (four racers' throws,
// the arrows' flashes, the orbs and the HUD) held 23 float, 16 vector, 10 rotation and 14
// colour tweens, 36 sequences and 7 delayed calls at once on the longest level.
constexpr Engine::TweenSystem::Readiness RaceTweens{
    .floats = 32, .vec3s = 24, .quats = 16, .colors = 24, .sequences = 48, .delayedCalls = 12};

// Energy orbs at once at a race's busiest moment: four racers' kunai hits, each orb flying for a
// quarter of a second, with room to spare.
constexpr int RaceOrbs = 8;

// Builds one orb in a scene of its own and makes ready that many blocks for RaceOrbs of them: the
// kunai hits otherwise find the lists short when other work holds blocks of the orb's sizes.
void PrepareOrbs(Engine::Scene& scene, const Engine::Template& orb) {
    if (orb) Engine::Memory::Prepare(scene.PeaksOfInstantiate(orb), RaceOrbs);
}

}  // namespace

GameSession::GameSession(Options options)
    : _scene(std::make_unique<Scene>(options.seed)), _autoContinue(options.autoContinue) {
    if (options.prefs) _scene->SetPrefs(options.prefs);
    _loop = std::make_unique<Engine::FrameLoop>(*_scene);
    _races.reserve(ExpectedRaces);
    {
        // One batch, so the checkpoint loader's early order puts its writes before every other
        // component's creation.
        Engine::ConstructionScope batch(*_scene);
        if (options.checkpoint) {
            _scene->CreateObject("GameStateCheckpointLoader")
                .AddComponent<OsprelGames::GameStateCheckpoint::GameStateCheckpointLoader>()
                .SetCheckpoint(options.checkpoint);
        }
        _refs = BuildGameScene(*_scene, options.catalogue, options.tuning);
        _analytics = OsprelGames::Analytics::BuildAnalytics(*_scene, nullptr, options.analytics);
        _analytics.levelEvents->Connect(*_refs.gameManager, *_refs.levelManager);
        LookTargets dressed{.racers = {}, .camera = _refs.camera, .levelManager = _refs.levelManager};
        dressed.racers.push_back({_refs.playerParts.character, _refs.playerParts.thrower});
        for (const BotCharacterRefs& bot : _refs.botParts)
            dressed.racers.push_back({bot.character, bot.thrower});
        _looks = ApplyLooks(*_scene, dressed, options.looks);
    }
    _scene->GetSystem<Engine::TweenSystem>().Prepare(RaceTweens);
    if (RopeThrower* thrower = _refs.playerParts.thrower.Get())
        PrepareOrbs(*_scene, thrower->_energyCollectiblePrefab);
    if (options.mute) _scene->GetSystem<Engine::Audio>().SetMasterVolume(0);
    // The camera follows the level flow. Connected once every component is created, so it hears a
    // level load after the characters have gone back to their start.
    if (SimpleCameraFollower* camera = _refs.camera.Get()) {
        LevelManager& levels = *_refs.levelManager;
        levels.LevelLoadedEvent.Subscribe(*camera, [camera](LevelEnvironment&) { camera->OnLevelLoaded(); });
        levels.LevelFailedEvent.Subscribe(*camera, [camera] { camera->OnRaceEnded(); });
        levels.LevelUpEvent.Subscribe(*camera, [camera](int) { camera->OnRaceEnded(); });
    }
    // Each level gets its row of target arrows from its start line to its finish line, and the racer
    // panel a row for each of its racers.
    _refs.levelManager->LevelLoadedEvent.Subscribe([this](LevelEnvironment& level) {
        AddArrows(level);
        if (RacePanelRows* rows = _refs.hud.rows.Get()) rows->ShowRows(level.botCount);
    });

    GameManager& game = *_refs.gameManager;
    game.LevelStartEvent.Subscribe([this](int) { _raceStartTime = _scene->GetTime().TimeSinceStart(); });
    game.LevelCompletedEvent.Subscribe([this](int) { OnRaceEnded(); });
    game.LevelFailEvent.Subscribe([this](int) { OnRaceEnded(); });
}

GameSession::~GameSession() = default;

void GameSession::AddArrows(LevelEnvironment& level) {
    const FinishLine* finish = level._finishLine.Get();
    if (!finish || !finish->_startTransform) return;
    const Transform& root = level.GetTransform();
    TargetArrowSettings row;
    row.startZ = root.InverseTransformPoint(finish->_startTransform->GetPosition()).z + row.spacing;
    row.endZ = root.InverseTransformPoint(finish->GetTransform().GetPosition()).z;
    row.arrowItem = _arrowItem;
    const TargetArrowRefs arrows = AddTargetArrows(*_scene, &level.GetSceneObject(), row);
    if (!arrows.controller) return;
    _arrowItem = arrows.controller->_arrowItemPrefab;
    if (PlayableCharacter* player = _refs.player.Get()) arrows.controller->_player = player->GetTransform();
    if (PlayerFeverController* fever = _refs.playerParts.fever.Get()) {
        arrows.controller->SubscribeFever(fever->FeverStartEvent, fever->FeverEndEvent);
    }
}

void GameSession::RunFrame(float deltaTime) {
    _finger.Feed(_scene->GetInput(), FrameCount());
    _loop->RunFrame(deltaTime);
    if (_continuePending) ContinueAfterPopup();
}

void GameSession::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

int GameSession::FrameCount() const {
    return _scene->GetTime().FrameCount();
}

void GameSession::Teleport(PlayableCharacter& character, const glm::vec3& position) {
    if (auto* body = character.GetSceneObject().GetComponent<Engine::Rigidbody>()) {
        body->SetPosition(position);
    } else {
        character.GetTransform().SetPosition(position);
    }
}

void GameSession::OnRaceEnded() {
    const LevelManager& levels = *_refs.levelManager;
    RaceResult result;
    result.levelNumber = levels.GetCurrentLevel();
    // The player was just added to the level's finishers, so their count is its place.
    result.place = levels.CurrentLevelEnvironment() ? levels.CurrentLevelEnvironment()->FinishedCount() : 0;
    result.seconds = _scene->GetTime().TimeSinceStart() - _raceStartTime;
    result.frame = FrameCount();
    _races.push_back(result);
    if (RaceResultView* view = _refs.hud.result.Get()) view->ShowResult(result.place, result.levelNumber);
    // The race is over for the player: the end camera looks back along the track, where crashed
    // walls would otherwise rise again.
    if (LevelEnvironment* level = levels.CurrentLevelEnvironment()) {
        level->GetSceneObject().ForEachComponentInChildren<Wall>([](Wall& wall) { wall.StopRespawning(); },
                                                                 true);
    }
    _continuePending = _autoContinue;
    RaceFinishedEvent.Raise(_races.back());
}

void GameSession::ContinueAfterPopup() {
    UIController& ui = *_refs.ui;
    if (!ui.IsLevelUpShown() && !ui.IsGameOverShown()) return;
    _continuePending = false;
    if (ui.IsLevelUpShown()) {
        ui.OnNextLevelBtnClick();
    } else {
        ui.OnReplayBtnClick();
    }
}

bool GameSession::Quit() {
    _scene->NotifyApplicationQuit();
    return _scene->GetPrefs().Save(Engine::PrefsStore::QuitLockWait);
}
