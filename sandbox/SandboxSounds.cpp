/*
 * Loads two effects and a music track into the scene's audio at creation, starts the music on the
 * first frame, and plays an effect for each collected pickup and each scene change. The ids stored
 * at creation are what the later calls play, so loading has to come first.
 */
#include "sandbox/SandboxSounds.h"

#include "engine/core/Scene.h"
#include "sandbox/SandboxArena.h"

namespace Sandbox {

namespace {
// tools/make_sounds.sh keeps every file's peak under -1.8 dBFS; the audio's headroom rule counts it.
constexpr float SoundPeak = 0.82f;
}  // namespace

Engine::Audio& SandboxSounds::GetAudio() const {
    return GetScene().GetSystem<Engine::Audio>();
}

void SandboxSounds::OnCreate() {
    Engine::Audio& audio = GetAudio();
    // path("button") gives "<_soundsDirectory>/button.ogg", so the directory must be set before
    // creation.
    const auto path = [this](const char* name) { return _soundsDirectory + "/" + name + ".ogg"; };
    _pickup = audio.LoadSound(
        "button", path("button"),
        {.volume = 0.35f, .pitchVariation = 0.1f, .priority = 20, .maxInstances = 2, .peak = SoundPeak});
    _switch = audio.LoadSound("toggle", path("toggle"), {.volume = 0.3f, .priority = 30, .peak = SoundPeak});
    _music = audio.LoadMusic("music", path("music"), {.volume = _musicVolume, .peak = SoundPeak});
}

void SandboxSounds::OnFirstFrame() {
    GetAudio().PlayMusic(_music, _musicFadeInSeconds);
}

void SandboxSounds::Listen(PickupCounter& counter) {
    counter.CollectedEvent.Subscribe(*this, [this](int) { GetAudio().Play(_pickup); });
}

void SandboxSounds::OnSceneChanged() {
    GetAudio().Play(_switch);
}

}  // namespace Sandbox
