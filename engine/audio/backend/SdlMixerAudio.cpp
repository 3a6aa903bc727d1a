/*
 * Plays the audio service's commands through SDL2_mixer. Open brings up SDL audio, the Ogg decoder
 * and the device in that order, undoing the earlier steps when a later one fails, and the
 * destructor takes them down in reverse. Sounds and music sit in vectors indexed by their ids,
 * each sound holding one chunk per pitch, so Play only picks a prepared chunk. SpeakerScope puts
 * this backend into the service for its own lifetime and leaves a recording one behind.
 */
#include "engine/audio/backend/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/Resample.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {

std::string g_lastOpenError;
bool g_saidSilent = false;

int MixVolume(float gain) {
    // The clamp also matters below 0, because SDL_mixer takes a negative volume as a query and
    // would leave the old one in place. Gain 0.5 becomes 64 of 128.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::shared_ptr<SdlMixerAudioBackend> NoDevice(const std::string& reason) {
    g_lastOpenError = reason;
    // The reason is stored on every failure, but the warning is logged only once per process.
    if (!g_saidSilent) {
        g_saidSilent = true;
        Log::Warning("Audio: no audio device (" + reason + "); the game plays silently");
    }
    return nullptr;
}

}  // namespace

const std::string& SdlMixerAudioBackend::LastOpenError() {
    return g_lastOpenError;
}

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(std::string("SDL: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver opens without trouble but makes no sound, so it counts as having no device.
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return NoDevice("the dummy audio driver");
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        // The error text is copied before the shutdown calls, which may change SDL's error state.
        const std::string reason = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return NoDevice(reason);
    }
    // 16-bit stereo whatever the device: SDL converts, and the pitch copies are made in this format.
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_S16SYS, OutputChannels, BufferFrames, nullptr, 0) != 0) {
        const std::string reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return NoDevice(reason);
    }
    // One mixer channel per service channel, so channel numbers pass through unchanged.
    Mix_AllocateChannels(Audio::ChannelCount);
    std::shared_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    backend->_driver = driver ? driver : "";
    g_lastOpenError.clear();
    Log::Info("Audio: playing through SDL2_mixer (" + backend->_driver + ")");
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops first, then chunks and music are freed while the mixer is still open, and
    // only then does the device close.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Sound& sound : _sounds) FreeSound(sound);
    for (Mix_Music* music : _musics) {
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::FreeSound(Sound& sound) {
    for (Variant& variant : sound.variants) {
        // The chunk goes before its Variant: a resampled chunk points into that variant's
        // `samples`, which clear() releases.
        if (variant.chunk) Mix_FreeChunk(variant.chunk);
        variant.chunk = nullptr;
    }
    sound.variants.clear();
}

bool SdlMixerAudioBackend::LoadSound(SoundId id, const std::string& path, std::span<const float> pitches,
                                     std::string& error) {
    if (id < 0) return false;
    if (static_cast<std::size_t>(id) >= _sounds.size()) _sounds.resize(static_cast<std::size_t>(id) + 1);
    Sound& sound = _sounds[static_cast<std::size_t>(id)];
    // Loading an id again drops its old copies first, so a failed load leaves the sound without
    // variants and Play ignores it.
    FreeSound(sound);
    Mix_Chunk* original = Mix_LoadWAV(path.c_str());
    if (!original) {
        error = Mix_GetError();
        return false;
    }
    // Mix_LoadWAV converts to the format the device was opened with, 16-bit stereo, so the bytes
    // can be read as int16 samples. `alen` counts bytes, hence the division.
    const std::span<const std::int16_t> decoded(reinterpret_cast<const std::int16_t*>(original->abuf),
                                                original->alen / sizeof(std::int16_t));
    for (const float pitch : pitches) {
        Variant variant;
        if (pitch == 1.0f) {
            // The decoded chunk itself serves as the pitch 1 variant and now belongs to `sound`;
            // clearing `original` keeps it from being freed twice. `decoded` stays valid for later
            // pitches because the chunk lives on.
            variant.chunk = original;
            original = nullptr;
        } else {
            variant.samples = ResampleForPitch(decoded, OutputChannels, pitch);
            // Mix_QuickLoad_RAW keeps a pointer to our samples: the vector must never move them.
            variant.chunk =
                Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(variant.samples.data()),
                                  static_cast<Uint32>(variant.samples.size() * sizeof(std::int16_t)));
            if (!variant.chunk) {
                error = Mix_GetError();
                if (original) Mix_FreeChunk(original);
                FreeSound(sound);
                return false;
            }
        }
        // Moving the variant hands over the vector's heap buffer without relocating the samples,
        // so the chunk's pointer still holds.
        sound.variants.push_back(std::move(variant));
    }
    // No pitch 1 among the variants: the original was only the source of the copies.
    if (original) Mix_FreeChunk(original);
    return true;
}

std::size_t SdlMixerAudioBackend::SampleCount(SoundId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _sounds.size()) return 0;
    std::size_t count = 0;
    for (const Variant& variant : _sounds[static_cast<std::size_t>(id)].variants) {
        // Counts single samples over all pitch copies, so a stereo frame adds two.
        if (variant.chunk) count += variant.chunk->alen / sizeof(std::int16_t);
    }
    return count;
}

bool SdlMixerAudioBackend::LoadMusic(MusicId id, const std::string& path, std::string& error) {
    if (id < 0) return false;
    if (static_cast<std::size_t>(id) >= _musics.size())
        _musics.resize(static_cast<std::size_t>(id) + 1, nullptr);
    Mix_Music*& music = _musics[static_cast<std::size_t>(id)];
    if (music) Mix_FreeMusic(music);
    // A failed load stores null here, which PlayMusic and the destructor both test for.
    music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::Play(const VoiceStart& voice) {
    if (voice.sound < 0 || static_cast<std::size_t>(voice.sound) >= _sounds.size()) return;
    const Sound& sound = _sounds[static_cast<std::size_t>(voice.sound)];
    if (voice.variant < 0 || static_cast<std::size_t>(voice.variant) >= sound.variants.size()) return;
    // A mixer channel keeps its volume between plays, so the new gain is set first; otherwise the
    // effect could start at the previous one's loudness.
    Mix_Volume(voice.channel, MixVolume(voice.gain));
    Mix_PlayChannel(voice.channel, sound.variants[static_cast<std::size_t>(voice.variant)].chunk,
                    voice.loop ? -1 : 0);
}

void SdlMixerAudioBackend::SetGain(int channel, float gain) {
    Mix_Volume(channel, MixVolume(gain));
}

void SdlMixerAudioBackend::Stop(int channel) {
    Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::PlayMusic(MusicId id, float gain) {
    if (id < 0 || static_cast<std::size_t>(id) >= _musics.size() || !_musics[static_cast<std::size_t>(id)])
        return;
    Mix_VolumeMusic(MixVolume(gain));
    Mix_PlayMusic(_musics[static_cast<std::size_t>(id)], -1);
}

void SdlMixerAudioBackend::SetMusicGain(float gain) {
    Mix_VolumeMusic(MixVolume(gain));
}

void SdlMixerAudioBackend::StopMusic() {
    Mix_HaltMusic();
}

SpeakerScope::SpeakerScope(Audio& audio, bool mute) : _audio(audio) {
    if (mute) {
        Log::Info("Audio: muted for this run (--mute)");
        return;
    }
    // When no device opens, the service keeps the backend it already has and `_open` is not set,
    // so the destructor leaves it alone too.
    if (auto backend = SdlMixerAudioBackend::Open()) {
        _audio.SetBackend(std::move(backend));
        _open = true;
    }
}

SpeakerScope::~SpeakerScope() {
    // Replacing the backend makes the service let go of this one; the device closes once no other
    // shared_ptr holds it. `_audio` is a reference, so the service must outlive this scope.
    if (_open) _audio.SetBackend(std::make_shared<RecordingAudioBackend>());
}

}  // namespace Engine
