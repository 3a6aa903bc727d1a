#pragma once
// Sound on a desktop: the audio service's backend on SDL2_mixer.
//
//   if (auto mixer = Engine::SdlMixerAudioBackend::Open())
//   scene.GetSystem<Engine::Audio>().SetBackend(mixer);
//
// Open() returns nullptr when there is no audio device (or SDL_AUDIODRIVER=dummy, which plays
// nothing anyway) and says so once in the log; the service's recorder then stays in place and the
// game plays silently.
//
// SDL2_mixer has no per-channel pitch. Each sound is decoded once at load, in the device's
// format, and one resampled copy is made per pitch variant; playing a variant is then an ordinary
// Mix_PlayChannel, with nothing to compute or allocate while the game runs. (An effect callback
// per channel cannot resample: it gets the mixed stream of fixed length, not the sound's samples.)
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Engine {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int OutputChannels = 2;
    // Frames per mixing buffer: about 23 ms at 44.1 kHz.
    static constexpr int BufferFrames = 1024;

    // Opens the audio device; nullptr (logged once per process) when there is none.
    [[nodiscard]] static std::shared_ptr<SdlMixerAudioBackend> Open();
    // The reason the last Open() failed ("" after a success).
    [[nodiscard]] static const std::string& LastOpenError();

    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool LoadSound(SoundId sound, const std::string& path, std::span<const float> pitches,
                   std::string& error) override;
    bool LoadMusic(MusicId music, const std::string& path, std::string& error) override;
    void Play(const VoiceStart& voice) override;
    void SetGain(int channel, float gain) override;
    void Stop(int channel) override;
    void PlayMusic(MusicId music, float gain) override;
    void SetMusicGain(float gain) override;
    void StopMusic() override;

    // The driver SDL opened ("pulseaudio", "alsa", "disk", ...).
    [[nodiscard]] const std::string& DriverName() const { return _driver; }
    // Samples (all channels) held for `sound`, over all its variants.
    [[nodiscard]] std::size_t SampleCount(SoundId sound) const;

private:
    SdlMixerAudioBackend() = default;

    struct Variant {
        Mix_Chunk* chunk = nullptr;
        // The resampled copy's samples; empty for the decoded original, which SDL owns.
        std::vector<std::int16_t> samples;
    };
    struct Sound {
        std::vector<Variant> variants;
    };
    void FreeSound(Sound& sound);

    std::vector<Sound> _sounds;
    std::vector<Mix_Music*> _musics;
    std::string _driver;
};

// Plays a scene's audio through the speakers for as long as it lives: the mixer goes behind the
// scene's audio unless `mute` or there is no device, and the recorder comes back when the scope ends.
// Keep it inside the window's lifetime, so the mixer closes before the window does.
//
//   Engine::SpeakerScope speakers(scene.GetSystem<Engine::Audio>(), options.mute);
class SpeakerScope {
public:
    SpeakerScope(Audio& audio, bool mute);
    ~SpeakerScope();
    SpeakerScope(const SpeakerScope&) = delete;
    SpeakerScope& operator=(const SpeakerScope&) = delete;

    // The mixer is playing the scene's audio.
    [[nodiscard]] bool IsOpen() const { return _open; }

private:
    Audio& _audio;
    bool _open = false;
};

}  // namespace Engine
