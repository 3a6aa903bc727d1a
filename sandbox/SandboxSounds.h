#pragma once
// The sandbox's sounds, from the game's own sound files (assets/sounds, made by tools/make_sounds.sh):
// a chime for each pickup, a click when another scene comes in, and the music looping from the first
// frame. They play through the scene's audio, so a headless run records them and the window plays
// them through the speakers.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/platform/Assets.h"

namespace Sandbox {

class PickupCounter;

class SandboxSounds : public Engine::Component {
public:
    std::string _soundsDirectory = Engine::AssetsDirectory() + "/sounds";
    float _musicVolume = 0.2f;
    float _musicFadeInSeconds = 1.0f;

    // Chimes on this scene's pickups (the counter goes with its scene, and so does the subscription).
    void Listen(PickupCounter& counter);
    // Another scene came in.
    void OnSceneChanged();

    [[nodiscard]] Engine::SoundId PickupSound() const { return _pickup; }
    [[nodiscard]] Engine::SoundId SwitchSound() const { return _switch; }
    [[nodiscard]] Engine::MusicId Music() const { return _music; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    [[nodiscard]] Engine::Audio& GetAudio() const;

    Engine::SoundId _pickup = Engine::NoSound;
    Engine::SoundId _switch = Engine::NoSound;
    Engine::MusicId _music = Engine::NoMusic;
};

}  // namespace Sandbox
