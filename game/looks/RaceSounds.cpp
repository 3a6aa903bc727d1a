/*
 * Turns what happens in the race into sound. OnCreate loads the cues and the music, then
 * subscribes to the racers, the fever, the game, the levels and the HUD; their handlers end in
 * Play, or in PlayFrom where a rival's distance counts. The win, lose and tutorial panels are
 * instead watched in OnFrameTick, which compares them with the flags kept from the frame before.
 * One handle, _feverLoop, tracks the looping fever sound, and it is stopped through StopFeverLoop
 * alone.
 */
#include "game/looks/RaceSounds.h"

#include "engine/math/MathUtil.h"
#include "engine/ui/Toggle.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/presentation/UIController.h"

namespace {

struct CueEntry {
    std::string_view name;
    Engine::SoundSettings settings;
};

// One cue's mixing. Every file peaks below SoundPeak.
constexpr CueEntry Entry(std::string_view name, float volume, float volumeVariation, float pitchVariation,
                         int priority, int copies) {
    return {name,
            {.volume = volume,
             .volumeVariation = volumeVariation,
             .pitchVariation = pitchVariation,
             .priority = priority,
             .maxInstances = copies,
             .peak = RaceSounds::SoundPeak}};
}

// Priorities: the race's outcome over the HUD's feedback over the race's moments and fever over the
// throws, so a wall smash never cuts the fanfare. Volumes leave room for the music and a few effects
// at once under the audio's headroom.
const std::array<CueEntry, RaceSounds::CueCount> Cues{{
    // name, volume, volume variation, pitch variation, priority, copies at once
    Entry("throw", 0.25f, 0.15f, 0.08f, 20, 3),
    Entry("rope_out", 0.2f, 0.1f, 0.06f, 20, 3),
    Entry("rope_pull", 0.22f, 0.1f, 0.06f, 22, 3),
    Entry("strike_wall", 0.3f, 0.1f, 0.08f, 25, 3),
    Entry("strike_rival", 0.3f, 0.1f, 0.08f, 25, 3),
    Entry("reel_in", 0.25f, 0.1f, 0.05f, 20, 2),
    Entry("miss", 0.22f, 0.1f, 0.05f, 20, 2),
    Entry("wall_crash", 0.35f, 0.15f, 0.1f, 30, 3),
    Entry("fever_start", 0.35f, 0, 0, 60, 1),
    Entry("fever_loop", 0.15f, 0, 0, 55, 1),
    Entry("fever_end", 0.3f, 0, 0, 60, 1),
    Entry("race_start", 0.3f, 0, 0, 70, 1),
    Entry("finish", 0.3f, 0, 0, 70, 1),
    Entry("win", 0.5f, 0, 0, 100, 1),
    Entry("lose", 0.45f, 0, 0, 100, 1),
    Entry("button", 0.3f, 0, 0.04f, 80, 2),
    Entry("toggle", 0.28f, 0, 0.04f, 80, 2),
    Entry("tutorial", 0.28f, 0, 0, 70, 1),
}};

}  // namespace

// The cue's value is the row number in Cues, so the rows must stand in the enum's order. A surplus
// row fails to compile, but a forgotten one doesn't: the array's last entry would just have an
// empty name.
std::string_view RaceSounds::CueName(Cue cue) {
    return Cues[static_cast<std::size_t>(cue)].name;
}

Engine::SoundSettings RaceSounds::CueSettings(Cue cue) {
    return Cues[static_cast<std::size_t>(cue)].settings;
}

Engine::Audio& RaceSounds::GetAudio() const {
    return GetScene().GetSystem<Engine::Audio>();
}

void RaceSounds::OnCreate() {
    Engine::Audio& audio = GetAudio();
    for (int i = 0; i < CueCount; ++i) {
        const auto cue = static_cast<Cue>(i);
        // The cue's name is also its file's name: "throw" loads throw.ogg from the sounds
        // directory. Renaming a row means renaming the file.
        _sounds[static_cast<std::size_t>(i)] = audio.LoadSound(
            CueName(cue), _soundsDirectory + "/" + std::string(CueName(cue)) + ".ogg", CueSettings(cue));
    }
    _music = audio.LoadMusic(MusicName, _soundsDirectory + "/" + std::string(MusicName) + ".ogg",
                             {.volume = _musicVolume, .peak = SoundPeak});

    Listen(_player, true);
    for (const Racer& rival : _rivals) Listen(rival, false);
    if (PlayerFeverController* fever = _playerFever.Get()) {
        fever->FeverStartEvent.Subscribe(*this, [this] {
            Play(Cue::FeverStart);
            // If a fever starts while another still runs, the old loop must stop before its handle
            // is overwritten, or nothing could stop it any more.
            StopFeverLoop();
            _feverLoop = GetAudio().PlayLooped(CueSound(Cue::FeverLoop));
        });
        fever->FeverEndEvent.Subscribe(*this, [this] {
            StopFeverLoop();
            Play(Cue::FeverEnd);
        });
    }
    if (GameManager* game = _gameManager.Get()) {
        game->LevelStartEvent.Subscribe(*this, [this](int) {
            Play(Cue::RaceStart);
            GetAudio().PlayMusic(_music, _musicFadeInSeconds);
        });
    }
    if (LevelManager* levels = _levelManager.Get()) {
        levels->LevelLoadedEvent.Subscribe(*this, [this](LevelEnvironment& level) { OnLevelLoaded(level); });
    }
    if (UIController* ui = _ui.Get()) {
        ui->NextLevelBtnClickedEvent.Subscribe(*this, [this] { Play(Cue::Button); });
        ui->ReplayBtnClickedEvent.Subscribe(*this, [this] { Play(Cue::Button); });
        // After the HUD's own handlers: switching the sound on is heard, switching it off is not.
        for (const Ref<Engine::Toggle>& toggle : {ui->_hapticBtn, ui->_soundBtn}) {
            if (toggle) toggle->OnValueChanged.Subscribe(*this, [this](bool) { Play(Cue::Toggle); });
        }
    }
}

// The handlers copy the racer, so they stay valid if _rivals is later changed or reallocated.
// PlayFrom still reads _player afresh to measure the distance.
void RaceSounds::Listen(const Racer& racer, bool isPlayer) {
    if (PlayerAnimController* anim = racer.anim.Get()) {
        anim->ShootEvent.Subscribe(*this, [this, racer, isPlayer] { PlayFrom(Cue::Throw, racer, isPlayer); });
    }
    RopeThrower* thrower = racer.thrower.Get();
    if (!thrower) return;
    thrower->RopeOutEvent.Subscribe(*this,
                                    [this, racer, isPlayer] { PlayFrom(Cue::RopeOut, racer, isPlayer); });
    // One strike gives two sounds: the hit, chosen by what was struck, and the rope starting to
    // pull.
    thrower->KunaiStrikeEvent.Subscribe(*this, [this, racer, isPlayer](bool atRival) {
        PlayFrom(atRival ? Cue::StrikeRival : Cue::StrikeWall, racer, isPlayer);
        PlayFrom(Cue::RopePull, racer, isPlayer);
    });
    thrower->ReelInEvent.Subscribe(*this,
                                   [this, racer, isPlayer] { PlayFrom(Cue::ReelIn, racer, isPlayer); });
    thrower->MissShootEvent.Subscribe(*this,
                                      [this, racer, isPlayer] { PlayFrom(Cue::Miss, racer, isPlayer); });
    thrower->WallSmashEvent.Subscribe(*this,
                                      [this, racer, isPlayer] { PlayFrom(Cue::WallCrash, racer, isPlayer); });
}

void RaceSounds::Play(Cue cue) {
    GetAudio().Play(CueSound(cue));
}

void RaceSounds::PlayFrom(Cue cue, const Racer& racer, bool isPlayer) {
    if (isPlayer) {
        Play(cue);
        return;
    }
    const PlayableCharacter* rival = racer.character.Get();
    const PlayableCharacter* player = _player.character.Get();
    // With either character missing, the rival counts as far away and plays at the far volume.
    float distance = _rivalFarDistance;
    if (rival && player) {
        distance = glm::distance(rival->GetTransform().GetPosition(), player->GetTransform().GetPosition());
    }
    // The last argument is 0 beside the player and 1 at _rivalFarDistance, so a rival half that
    // far plays midway between the two volumes. _rivalFarDistance must not be zero.
    const float volume = Engine::Lerp(_rivalNearVolume, _rivalFarVolume, distance / _rivalFarDistance);
    GetAudio().Play(CueSound(cue), volume, -RivalPriorityDrop);
}

void RaceSounds::OnLevelLoaded(LevelEnvironment& level) {
    // The fever ends with the race it was in.
    StopFeverLoop();
    // The event belongs to the level instance, so every newly loaded level needs its own
    // subscription.
    level.OnPlayerReachFinishEvent.Subscribe(*this, [this](int) { Play(Cue::Finish); });
}

// Also called when no loop is running, as on a level load, so Stop regularly gets an empty handle.
// Clearing it here keeps a later call from passing on the handle of a sound already stopped.
void RaceSounds::StopFeverLoop() {
    GetAudio().Stop(_feverLoop);
    _feverLoop = {};
}

void RaceSounds::OnFrameTick() {
    const UIController* ui = _ui.Get();
    if (!ui) return;
    const bool levelUp = ui->IsLevelUpShown();
    const bool gameOver = ui->IsGameOverShown();
    const bool tutorial = ui->IsTutorialShown();
    // Each cue plays in the one frame where its panel goes from hidden to shown, not for as long
    // as it stays open.
    if (levelUp && !_levelUpShown) Play(Cue::Win);
    if (gameOver && !_gameOverShown) Play(Cue::Lose);
    if (tutorial && !_tutorialShown) Play(Cue::Tutorial);
    // Treats the two end panels as one state: the music ducks when the first opens and returns to
    // full when none is left. A direct change from one panel to the other leaves it alone.
    if ((levelUp || gameOver) != (_levelUpShown || _gameOverShown)) {
        GetAudio().SetMusicDuck(levelUp || gameOver ? _duckLevel : 1.0f, _duckSeconds);
    }
    // Stored last, since the comparisons above need the previous frame's values.
    _levelUpShown = levelUp;
    _gameOverShown = gameOver;
    _tutorialShown = tutorial;
}
