#pragma once
// Audio: the scene's sound service (scene.GetSystem<Engine::Audio>()). Sounds and music are loaded
// once by name; effects play on a fixed set of channels with a volume and pitch drawn within their
// variation, music loops with fades and can be ducked, and a master volume and a mute apply to all.
//
// Channels have priorities: a new effect takes a free channel, else the channel of the oldest
// effect of lower or equal priority; with every channel busy with higher ones it is dropped. A
// sound may cap how many copies of it play at once (a further play replaces its oldest copy).
// Nothing clips: the sum of every playing sound's peak level (its file's peak times its gain,
// music included) stays under Headroom; a new effect that would pass it first replaces effects of
// lower priority, then plays quieter, or not at all when too little is left.
//
// The service decides everything and keeps its own clock (real time, fed by the frame loop); a
// backend only makes the sound. By default that is a RecordingAudioBackend, which keeps what would
// have played, frame by frame (headless runs and tests); the window puts the SDL2_mixer backend in
// its place when there is an audio device. A file that is missing or damaged is logged with its
// path and stays silent; playing it does nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneSystem.h"

namespace Engine {

using SoundId = int;
using MusicId = int;
inline constexpr SoundId NoSound = -1;
inline constexpr MusicId NoMusic = -1;

struct SoundSettings {
    // Gain of every play, 0..1.
    float volume = 1;
    // Each play's volume is drawn from [volume × (1 - volumeVariation), volume].
    float volumeVariation = 0;
    // Each play's pitch is one of Audio::PitchVariantCount steps within 1 ± pitchVariation.
    float pitchVariation = 0;
    // A higher priority keeps its channel against lower ones.
    int priority = 0;
    // Copies of this sound playing at once; 0: no cap.
    int maxInstances = 0;
    // The file's peak sample level, 0..1 (the headroom rule counts it).
    float peak = 1;
};

struct MusicSettings {
    float volume = 1;
    float peak = 1;
};

// One effect playing on a channel; a handle whose effect has ended (or was replaced) is stale and
// harmless.
struct VoiceHandle {
    int channel = -1;
    std::uint32_t serial = 0;
    [[nodiscard]] explicit operator bool() const { return channel >= 0; }
};

// What a backend is asked to start.
struct VoiceStart {
    int channel = 0;
    SoundId sound = NoSound;
    // Index into the pitches the sound was loaded with.
    int variant = 0;
    float pitch = 1;
    float gain = 1;
    bool loop = false;
};

// What makes the sound. The service calls it only with channels below Audio::ChannelCount and with
// sounds and music it loaded successfully.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Decodes the file once and prepares one copy per pitch; false with `error` when it cannot.
    virtual bool LoadSound(SoundId sound, const std::string& path, std::span<const float> pitches,
                           std::string& error) = 0;
    virtual bool LoadMusic(MusicId music, const std::string& path, std::string& error) = 0;
    // Starts a sound on a channel, replacing whatever plays there.
    virtual void Play(const VoiceStart& voice) = 0;
    virtual void SetGain(int channel, float gain) = 0;
    virtual void Stop(int channel) = 0;
    // Starts the music from its beginning, looping.
    virtual void PlayMusic(MusicId music, float gain) = 0;
    virtual void SetMusicGain(float gain) = 0;
    virtual void StopMusic() = 0;
    // The engine frame counter, before the first call made during that frame.
    virtual void BeginFrame(int frame) {}
};

// Keeps the last commands it received, oldest first, in a ring reserved up front (recording never
// allocates).
class RecordingAudioBackend final : public AudioBackend {
public:
    enum class Command { Play, SetGain, Stop, PlayMusic, SetMusicGain, StopMusic };
    struct Record {
        int frame = 0;
        Command command = Command::Play;
        int channel = -1;
        // The sound (Play) or the music (PlayMusic); -1 otherwise.
        int id = -1;
        int variant = 0;
        float pitch = 1;
        float gain = 0;
        bool loop = false;
    };
    static constexpr std::size_t DefaultCapacity = 8192;

    explicit RecordingAudioBackend(std::size_t capacity = DefaultCapacity);

    bool LoadSound(SoundId sound, const std::string& path, std::span<const float> pitches,
                   std::string& error) override;
    bool LoadMusic(MusicId music, const std::string& path, std::string& error) override;
    void Play(const VoiceStart& voice) override;
    void SetGain(int channel, float gain) override;
    void Stop(int channel) override;
    void PlayMusic(MusicId music, float gain) override;
    void SetMusicGain(float gain) override;
    void StopMusic() override;
    void BeginFrame(int frame) override { _frame = frame; }

    // The records kept, oldest first (a copy).
    [[nodiscard]] std::vector<Record> Records() const;
    // Records pushed out of the ring by newer ones.
    [[nodiscard]] std::size_t Dropped() const { return _dropped; }
    void Clear();

private:
    void Push(const Record& record);

    std::vector<Record> _ring;
    std::size_t _start = 0;
    std::size_t _count = 0;
    std::size_t _dropped = 0;
    int _frame = 0;
};

class Audio final : public SceneSystem {
public:
    static constexpr int ChannelCount = 16;
    static constexpr int PitchVariantCount = 5;
    // The most the playing sounds' peak levels may add up to.
    static constexpr float Headroom = 1.0f;
    // A new effect that the headroom would cut below this share of its gain is dropped instead.
    static constexpr float MinHeadroomShare = 0.3f;

    explicit Audio(Scene& scene);
    ~Audio() override;

    // After the frame's tweens: ended effects free their channels, fades and ducking move on.
    [[nodiscard]] int FrameOrder() const override { return 300; }
    void FrameUpdate() override;

    // Loads a sound under `name` (a second load of the name returns the first one). A missing or
    // damaged file is logged with its path; the sound stays silent. Returns the sound's id either way.
    SoundId LoadSound(std::string_view name, const std::string& path, const SoundSettings& settings = {});
    MusicId LoadMusic(std::string_view name, const std::string& path, const MusicSettings& settings = {});
    [[nodiscard]] SoundId FindSound(std::string_view name) const;
    [[nodiscard]] MusicId FindMusic(std::string_view name) const;
    // Loaded and playable.
    [[nodiscard]] bool IsLoaded(SoundId sound) const;
    [[nodiscard]] bool IsMusicLoaded(MusicId music) const;
    [[nodiscard]] std::string_view SoundName(SoundId sound) const;
    [[nodiscard]] std::string_view MusicName(MusicId music) const;
    // Seconds one play lasts at pitch 1 (0 when not loaded).
    [[nodiscard]] double SoundSeconds(SoundId sound) const;
    [[nodiscard]] const SoundSettings* GetSoundSettings(SoundId sound) const;

    // Plays an effect once, its volume times `volumeScale` and its priority moved by
    // `priorityOffset` (a far-away source may give way to a near one); an empty handle when it did
    // not play (muted, not loaded, no channel or no headroom left).
    VoiceHandle Play(SoundId sound, float volumeScale = 1, int priorityOffset = 0);
    // Plays an effect in a loop until stopped.
    VoiceHandle PlayLooped(SoundId sound, float volumeScale = 1, int priorityOffset = 0);
    void Stop(VoiceHandle voice);
    void StopAll();
    [[nodiscard]] bool IsPlaying(VoiceHandle voice) const;
    // Effects playing now, and those of one sound.
    [[nodiscard]] int PlayingCount() const;
    [[nodiscard]] int PlayingCount(SoundId sound) const;
    // The sum of the playing sounds' peak levels, the music's share included.
    [[nodiscard]] float PeakLevel() const;

    // Starts the music, fading in over `fadeInSeconds`; the music already playing just fades back in.
    void PlayMusic(MusicId music, float fadeInSeconds = 0);
    // Fades the music out over `fadeOutSeconds`, then stops it.
    void StopMusic(float fadeOutSeconds = 0);
    // The music playing (fading out counts until it stopped), or NoMusic.
    [[nodiscard]] MusicId CurrentMusic() const { return _music; }
    // Moves the music's level to `level` (0..1) of its volume over `seconds`: 1 is undimmed.
    void SetMusicDuck(float level, float seconds);
    [[nodiscard]] float MusicDuck() const { return _duck; }
    // The gain the backend plays the music at now.
    [[nodiscard]] float MusicGain() const { return _musicGainSent; }

    void SetMasterVolume(float volume);
    [[nodiscard]] float GetMasterVolume() const { return _master; }
    // Muted: no effect starts, playing ones and the music go silent (and come back on unmute).
    void SetMuted(bool muted);
    [[nodiscard]] bool IsMuted() const { return _muted; }

    // Replaces the backend and loads every sound and the music into it; the effects playing are
    // dropped, the music starts again in the new one. nullptr: no sound at all.
    void SetBackend(std::shared_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend* GetBackend() const { return _backend.get(); }
    // The default backend, or nullptr once another was set.
    [[nodiscard]] RecordingAudioBackend* GetRecorder() const {
        return dynamic_cast<RecordingAudioBackend*>(_backend.get());
    }
    // The source of the volume and pitch draws (the game's own draws are never touched).
    void SetSeed(std::uint32_t seed) { _random.SetSeed(seed); }

private:
    struct Sound {
        std::string name;
        std::string path;
        SoundSettings settings;
        std::vector<float> pitches;
        double seconds = 0;
        bool loaded = false;
    };
    struct Music {
        std::string name;
        std::string path;
        MusicSettings settings;
        bool loaded = false;
    };
    struct Channel {
        SoundId sound = NoSound;
        int priority = 0;
        // Gain before the master volume and the mute.
        float gain = 0;
        float peak = 0;
        double start = 0;
        double end = 0;
        bool loop = false;
        std::uint32_t serial = 0;
    };

    VoiceHandle Start(SoundId sound, float volumeScale, int priority, bool loop);
    // A channel for a sound of `priority`, or -1.
    int PickChannel(SoundId sound, int priority) const;
    void StopChannel(int channel);
    // The sum of the peak levels of the effects on every channel but `except`, plus the music's.
    [[nodiscard]] float LevelWithout(int except) const;
    [[nodiscard]] float MusicReserve() const;
    [[nodiscard]] float Output() const { return _muted ? 0.0f : _master; }
    void LoadIntoBackend(SoundId sound);
    void LoadMusicIntoBackend(MusicId music);
    void SendMusicGain(bool force);
    // Tells the backend the frame number once per frame, before its first command.
    AudioBackend* Backend();

    std::shared_ptr<AudioBackend> _backend;
    std::vector<Sound> _sounds;
    std::vector<Music> _musics;
    Channel _channels[ChannelCount];
    Random _random{0x5eed};
    double _now = 0;
    std::uint32_t _nextSerial = 1;
    int _frameSent = -1;
    float _master = 1;
    bool _muted = false;

    MusicId _music = NoMusic;
    // Fade 0..1 towards its target at _fadeRate per second; the music stops when a fade out ends.
    float _fade = 0;
    float _fadeTarget = 0;
    float _fadeRate = 0;
    float _duck = 1;
    float _duckTarget = 1;
    float _duckRate = 0;
    float _musicGainSent = 0;
};

}  // namespace Engine
