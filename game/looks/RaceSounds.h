#pragma once
// The race's sounds. Loads them once (assets/sounds/<name>.ogg, made by tools/make_sounds.sh) into
// the scene's audio and plays them on the game's events: every racer's throw release, rope out,
// strike on a wall or a rival with the pull, reel-in and miss, and wall smash; the player's fever
// start, loop and end and finish crossing; the race start at the first touch, which also starts the
// music (it loops from then on and is ducked while a pop-up shows); the win fanfare and the loss
// sting with their pop-ups; the pop-ups' buttons, the HUD's toggles and the tutorial.
//
// Rivals sound quieter the farther they are from the player and give way to the player's sounds.
// Every file peaks below SoundPeak, which the audio's headroom rule counts on: four racers
// smashing walls at once over the music never clip.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/Assets.h"
#include "game/Common.h"

class GameManager;
class LevelEnvironment;
class LevelManager;
class PlayableCharacter;
class PlayerAnimController;
class PlayerFeverController;
class RopeThrower;
class UIController;

class RaceSounds : public Component {
public:
    enum class Cue {
        Throw,
        RopeOut,
        RopePull,
        StrikeWall,
        StrikeRival,
        ReelIn,
        Miss,
        WallCrash,
        FeverStart,
        FeverLoop,
        FeverEnd,
        RaceStart,
        Finish,
        Win,
        Lose,
        Button,
        Toggle,
        Tutorial,
    };
    static constexpr int CueCount = static_cast<int>(Cue::Tutorial) + 1;
    static constexpr std::string_view MusicName = "music";
    // The highest peak of any sound file, linear (tools/make_sounds.sh keeps them under -1.8 dBFS).
    static constexpr float SoundPeak = 0.82f;
    // A rival's sounds rank this far below the player's.
    static constexpr int RivalPriorityDrop = 15;

    // One racer whose throws sound.
    struct Racer {
        Ref<PlayableCharacter> character;
        Ref<RopeThrower> thrower;
        Ref<PlayerAnimController> anim;
    };

    // Editor fields, set by the scene wiring
    std::string _soundsDirectory = Engine::AssetsDirectory() + "/sounds";
    Ref<GameManager> _gameManager;
    Ref<LevelManager> _levelManager;
    Ref<UIController> _ui;
    Ref<PlayerFeverController> _playerFever;
    Racer _player;
    std::vector<Racer> _rivals;
    float _musicVolume = 0.25f;
    float _musicFadeInSeconds = 1.0f;
    // The music's level under a pop-up, and the time it takes to get there and back.
    float _duckLevel = 0.35f;
    float _duckSeconds = 0.3f;
    // A rival's volume beside the player, and far away (at _rivalFarDistance metres or more).
    float _rivalNearVolume = 0.6f;
    float _rivalFarVolume = 0.15f;
    float _rivalFarDistance = 40;

    // The file name (without .ogg) of a cue.
    [[nodiscard]] static std::string_view CueName(Cue cue);
    // How a cue is mixed: volume, variation, priority, copies at once.
    [[nodiscard]] static Engine::SoundSettings CueSettings(Cue cue);
    [[nodiscard]] Engine::SoundId CueSound(Cue cue) const { return _sounds[static_cast<std::size_t>(cue)]; }
    [[nodiscard]] Engine::MusicId Music() const { return _music; }

protected:
    void OnCreate() override;
    // Follows the pop-ups and the tutorial: they have no events of their own.
    void OnFrameTick() override;

private:
    void Listen(const Racer& racer, bool isPlayer);
    void Play(Cue cue);
    void PlayFrom(Cue cue, const Racer& racer, bool isPlayer);
    void OnLevelLoaded(LevelEnvironment& level);
    void StopFeverLoop();
    [[nodiscard]] Engine::Audio& GetAudio() const;

    std::array<Engine::SoundId, CueCount> _sounds{};
    Engine::MusicId _music = Engine::NoMusic;
    Engine::VoiceHandle _feverLoop;
    bool _levelUpShown = false;
    bool _gameOverShown = false;
    bool _tutorialShown = false;
};
