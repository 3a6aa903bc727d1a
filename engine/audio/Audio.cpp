/*
 * Loads sounds and music by name and turns play requests into commands for an audio backend. An
 * effect takes one of a fixed set of channels, and Start fits it under a shared peak limit by
 * replacing, stopping or refusing voices. One music track runs beside them, its level shaped by a
 * fade and a duck. FrameUpdate must run each frame: it moves the clock, frees finished channels
 * and advances the fade and duck. Gains are stored without Output(), which is multiplied in when
 * they are sent. Until SetBackend is called, a recorder that keeps recent commands in a ring
 * buffer is the backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/OggInfo.h"
#include "engine/audio/Resample.h"
#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Log.h"

namespace Engine {

// ---- The recorder ----

RecordingAudioBackend::RecordingAudioBackend(std::size_t capacity)
    : _ring(std::max<std::size_t>(capacity, 1)) {}

// Accepts any sound without reading it, so Audio marks it as loaded and its play commands reach
// the recording.
bool RecordingAudioBackend::LoadSound(SoundId, const std::string&, std::span<const float>, std::string&) {
    return true;
}

bool RecordingAudioBackend::LoadMusic(MusicId, const std::string&, std::string&) {
    return true;
}

// _start is the slot of the oldest record and _count the number held. When the ring is full, the
// new record overwrites the oldest and _start moves on. With 3 slots holding A, B, C, pushing D
// writes slot 0 and sets _start to 1, so Records returns B, C, D. The constructor's minimum of one
// slot keeps the modulo from dividing by zero.
void RecordingAudioBackend::Push(const Record& record) {
    if (_count == _ring.size()) {
        _ring[_start] = record;
        _start = (_start + 1) % _ring.size();
        ++_dropped;
        return;
    }
    _ring[(_start + _count) % _ring.size()] = record;
    ++_count;
}

void RecordingAudioBackend::Play(const VoiceStart& voice) {
    Push({_frame, Command::Play, voice.channel, voice.sound, voice.variant, voice.pitch, voice.gain,
          voice.loop});
}

// Fields that a command has no use for get neutral values, here -1 for the sound, variant 0 and
// pitch 1.
void RecordingAudioBackend::SetGain(int channel, float gain) {
    Push({_frame, Command::SetGain, channel, -1, 0, 1, gain, false});
}

void RecordingAudioBackend::Stop(int channel) {
    Push({_frame, Command::Stop, channel, -1, 0, 1, 0, false});
}

// Music has no channel, so that field is -1, and the sound field carries the music id.
void RecordingAudioBackend::PlayMusic(MusicId music, float gain) {
    Push({_frame, Command::PlayMusic, -1, music, 0, 1, gain, true});
}

void RecordingAudioBackend::SetMusicGain(float gain) {
    Push({_frame, Command::SetMusicGain, -1, -1, 0, 1, gain, false});
}

void RecordingAudioBackend::StopMusic() {
    Push({_frame, Command::StopMusic, -1, -1, 0, 1, 0, false});
}

std::vector<RecordingAudioBackend::Record> RecordingAudioBackend::Records() const {
    std::vector<Record> records;
    records.reserve(_count);
    for (std::size_t i = 0; i < _count; ++i) records.push_back(_ring[(_start + i) % _ring.size()]);
    return records;
}

// Resets only the counters. The old records stay in the ring, but Records no longer reaches them.
void RecordingAudioBackend::Clear() {
    _start = _count = _dropped = 0;
}

// ---- The service ----

Audio::Audio(Scene& scene) : SceneSystem(scene), _backend(std::make_shared<RecordingAudioBackend>()) {}

Audio::~Audio() = default;

// Playback commands go through here rather than straight to _backend, so that the first one in a
// frame is preceded by BeginFrame. The result is null when no backend is set, so callers test for
// that first.
AudioBackend* Audio::Backend() {
    if (!_backend) return nullptr;
    const int frame = GetScene().GetTime().FrameCount();
    if (frame != _frameSent) {
        _frameSent = frame;
        _backend->BeginFrame(frame);
    }
    return _backend.get();
}

// A name that is already taken returns its id, and the path and settings passed now are ignored.
// Ids are positions in _sounds. A file that cannot be read still gets an entry, so the caller
// holds a valid id whose plays do nothing, and later loads by that name do not try the file again.
SoundId Audio::LoadSound(std::string_view name, const std::string& path, const SoundSettings& settings) {
    if (const SoundId found = FindSound(name); found != NoSound) return found;
    Sound sound;
    sound.name.assign(name);
    sound.path = path;
    sound.settings = settings;
    sound.settings.peak = Clamp01(settings.peak);
    sound.pitches = PitchVariants(std::clamp(settings.pitchVariation, 0.0f, 0.5f), PitchVariantCount);
    std::string error;
    if (const auto info = ReadOggVorbisInfo(path, error)) {
        sound.seconds = info->Seconds();
    } else {
        Log::Error("Audio: cannot load sound \"" + sound.name + "\" from '" + path + "': " + error +
                   "; it stays silent");
        sound.seconds = -1;  // marks a bad file: never handed to a backend
    }
    _sounds.push_back(std::move(sound));
    const auto id = static_cast<SoundId>(_sounds.size() - 1);
    LoadIntoBackend(id);
    return id;
}

MusicId Audio::LoadMusic(std::string_view name, const std::string& path, const MusicSettings& settings) {
    if (const MusicId found = FindMusic(name); found != NoMusic) return found;
    Music music;
    music.name.assign(name);
    music.path = path;
    music.settings = settings;
    music.settings.peak = Clamp01(settings.peak);
    std::string error;
    const bool fileOk = ReadOggVorbisInfo(path, error).has_value();
    if (!fileOk) {
        Log::Error("Audio: cannot load music \"" + music.name + "\" from '" + path + "': " + error +
                   "; it stays silent");
        music.path.clear();  // marks a bad file
    }
    _musics.push_back(std::move(music));
    const auto id = static_cast<MusicId>(_musics.size() - 1);
    LoadMusicIntoBackend(id);
    return id;
}

// Clears the flag first, so that a failure or a missing backend cannot leave it true from an
// earlier backend. SetBackend runs this again for each known sound.
void Audio::LoadIntoBackend(SoundId id) {
    Sound& sound = _sounds[static_cast<std::size_t>(id)];
    sound.loaded = false;
    if (sound.seconds < 0 || !_backend) return;
    std::string error;
    if (!_backend->LoadSound(id, sound.path, sound.pitches, error)) {
        Log::Error("Audio: cannot load sound \"" + sound.name + "\" from '" + sound.path + "': " + error +
                   "; it stays silent");
        return;
    }
    sound.loaded = true;
}

void Audio::LoadMusicIntoBackend(MusicId id) {
    Music& music = _musics[static_cast<std::size_t>(id)];
    music.loaded = false;
    if (music.path.empty() || !_backend) return;
    std::string error;
    if (!_backend->LoadMusic(id, music.path, error)) {
        Log::Error("Audio: cannot load music \"" + music.name + "\" from '" + music.path + "': " + error +
                   "; it stays silent");
        return;
    }
    music.loaded = true;
}

SoundId Audio::FindSound(std::string_view name) const {
    for (std::size_t i = 0; i < _sounds.size(); ++i) {
        if (_sounds[i].name == name) return static_cast<SoundId>(i);
    }
    return NoSound;
}

MusicId Audio::FindMusic(std::string_view name) const {
    for (std::size_t i = 0; i < _musics.size(); ++i) {
        if (_musics[i].name == name) return static_cast<MusicId>(i);
    }
    return NoMusic;
}

bool Audio::IsLoaded(SoundId sound) const {
    return sound >= 0 && static_cast<std::size_t>(sound) < _sounds.size() &&
           _sounds[static_cast<std::size_t>(sound)].loaded;
}

bool Audio::IsMusicLoaded(MusicId music) const {
    return music >= 0 && static_cast<std::size_t>(music) < _musics.size() &&
           _musics[static_cast<std::size_t>(music)].loaded;
}

std::string_view Audio::SoundName(SoundId sound) const {
    if (sound < 0 || static_cast<std::size_t>(sound) >= _sounds.size()) return {};
    return _sounds[static_cast<std::size_t>(sound)].name;
}

std::string_view Audio::MusicName(MusicId music) const {
    if (music < 0 || static_cast<std::size_t>(music) >= _musics.size()) return {};
    return _musics[static_cast<std::size_t>(music)].name;
}

// Gives 0 for a sound that is not loaded, which also hides the -1 that marks a bad file.
double Audio::SoundSeconds(SoundId sound) const {
    return IsLoaded(sound) ? _sounds[static_cast<std::size_t>(sound)].seconds : 0.0;
}

const SoundSettings* Audio::GetSoundSettings(SoundId sound) const {
    if (sound < 0 || static_cast<std::size_t>(sound) >= _sounds.size()) return nullptr;
    return &_sounds[static_cast<std::size_t>(sound)].settings;
}

// ---- Effects ----

VoiceHandle Audio::Play(SoundId sound, float volumeScale, int priorityOffset) {
    // IsLoaded checks the range too, so it must come before the indexing below.
    if (!IsLoaded(sound)) return {};
    return Start(sound, volumeScale,
                 _sounds[static_cast<std::size_t>(sound)].settings.priority + priorityOffset, false);
}

VoiceHandle Audio::PlayLooped(SoundId sound, float volumeScale, int priorityOffset) {
    if (!IsLoaded(sound)) return {};
    return Start(sound, volumeScale,
                 _sounds[static_cast<std::size_t>(sound)].settings.priority + priorityOffset, true);
}

int Audio::PlayingCount() const {
    int count = 0;
    for (const Channel& channel : _channels) count += channel.sound != NoSound ? 1 : 0;
    return count;
}

int Audio::PlayingCount(SoundId sound) const {
    int count = 0;
    // The second test keeps a query for NoSound from counting the free channels.
    for (const Channel& channel : _channels) count += channel.sound == sound && sound != NoSound ? 1 : 0;
    return count;
}

float Audio::MusicReserve() const {
    if (_music == NoMusic) return 0;
    const MusicSettings& settings = _musics[static_cast<std::size_t>(_music)].settings;
    // The music's full level, not its faded or ducked one: it may come back up while effects play.
    return settings.peak * settings.volume * Output();
}

// Adds the peaks as if all voices reached theirs at the same moment, the worst case for the mix.
// Start leaves out the channel whose voice it is about to replace; PeakLevel passes -1, which
// leaves out none.
float Audio::LevelWithout(int except) const {
    float level = MusicReserve();
    for (int i = 0; i < ChannelCount; ++i) {
        const Channel& channel = _channels[i];
        if (i != except && channel.sound != NoSound) level += channel.peak * channel.gain * Output();
    }
    return level;
}

float Audio::PeakLevel() const {
    return LevelWithout(-1);
}

int Audio::PickChannel(SoundId sound, int priority) const {
    const int cap = _sounds[static_cast<std::size_t>(sound)].settings.maxInstances;
    // Picks, among the busy channels that qualify, the lowest priority and then the earliest
    // start. With priorities 2, 1, 1 and starts 0.5, 3, 2 it picks the third. Gives -1 when none
    // qualifies.
    auto oldest = [this](auto&& eligible) {
        int found = -1;
        for (int i = 0; i < ChannelCount; ++i) {
            const Channel& channel = _channels[i];
            if (channel.sound == NoSound || !eligible(channel)) continue;
            if (found < 0 || channel.priority < _channels[found].priority ||
                (channel.priority == _channels[found].priority && channel.start < _channels[found].start)) {
                found = i;
            }
        }
        return found;
    };
    // At its cap, a sound replaces its own oldest copy.
    if (cap > 0 && PlayingCount(sound) >= cap) {
        return oldest([sound](const Channel& channel) { return channel.sound == sound; });
    }
    for (int i = 0; i < ChannelCount; ++i) {
        if (_channels[i].sound == NoSound) return i;
    }
    // An equal priority may be replaced here, while the headroom step in Start stops only strictly
    // lower ones. If every voice ranks higher, the result is -1 and Start gives up.
    return oldest([priority](const Channel& channel) { return channel.priority <= priority; });
}

VoiceHandle Audio::Start(SoundId sound, float volumeScale, int priority, bool loop) {
    if (!IsLoaded(sound) || _muted || !_backend) return {};
    const Sound& info = _sounds[static_cast<std::size_t>(sound)];
    const SoundSettings& settings = info.settings;
    // The variation takes a random share off the volume: with volume 0.8, scale 1, variation 0.25
    // and a draw of 0.5, the gain is 0.8 * (1 - 0.125) = 0.7.
    float gain =
        Clamp01(settings.volume * volumeScale * (1.0f - Clamp01(settings.volumeVariation) * _random.Value()));
    const int variant = info.pitches.size() > 1 ? _random.Range(0, static_cast<int>(info.pitches.size())) : 0;
    if (gain <= 0 || Output() <= 0) return {};
    const int channel = PickChannel(sound, priority);
    if (channel < 0) return {};

    // Headroom: make room by replacing lower priorities (oldest first), then play quieter.
    const float wanted = settings.peak * gain * Output();
    float others = LevelWithout(channel);
    if (others + wanted > Headroom) {
        float reclaimable = 0;
        for (int i = 0; i < ChannelCount; ++i) {
            const Channel& c = _channels[i];
            if (i != channel && c.sound != NoSound && c.priority < priority) {
                reclaimable += c.peak * c.gain * Output();
            }
        }
        // Decided before any voice is stopped, so a sound that is refused here costs no other
        // voice. It assumes that all lower priorities are gone and asks whether the smallest
        // acceptable share of the new sound would then fit.
        if (others - reclaimable + wanted * MinHeadroomShare > Headroom) return {};
        // Stops one victim at a time and measures again, so that voices are kept once the new
        // sound fits.
        while (others + wanted > Headroom) {
            int victim = -1;
            for (int i = 0; i < ChannelCount; ++i) {
                const Channel& c = _channels[i];
                if (i == channel || c.sound == NoSound || c.priority >= priority) continue;
                if (victim < 0 || c.priority < _channels[victim].priority ||
                    (c.priority == _channels[victim].priority && c.start < _channels[victim].start)) {
                    victim = i;
                }
            }
            if (victim < 0) break;
            StopChannel(victim);
            others = LevelWithout(channel);
        }
        // Reached with no victims left. Were Headroom 1, others 0.7 and wanted 0.4, the gain would
        // be multiplied by 0.3 / 0.4 = 0.75. The refusal test above keeps this factor from falling
        // below MinHeadroomShare, rounding aside.
        if (others + wanted > Headroom) gain *= (Headroom - others) / wanted;
    }

    const float pitch = info.pitches[static_cast<std::size_t>(variant)];
    Channel& slot = _channels[channel];
    slot.sound = sound;
    slot.priority = priority;
    // Stored without Output(), so that SetMasterVolume can work out the new level of a running
    // voice.
    slot.gain = gain;
    slot.peak = settings.peak;
    slot.start = _now;
    // A higher pitch plays faster and ends sooner: 2 seconds at pitch 1.25 last 1.6. Looped voices
    // get an end as well, but FrameUpdate does not apply it to them.
    slot.end = _now + info.seconds / pitch;
    slot.loop = loop;
    // A new serial for each start makes handles to the channel's earlier voices stale, so they
    // cannot stop this one.
    slot.serial = _nextSerial++;
    Backend()->Play({channel, sound, variant, pitch, gain * Output(), loop});
    return {channel, slot.serial};
}

void Audio::StopChannel(int channel) {
    _channels[channel].sound = NoSound;
    if (AudioBackend* backend = Backend()) backend->Stop(channel);
}

void Audio::Stop(VoiceHandle voice) {
    if (IsPlaying(voice)) StopChannel(voice.channel);
}

void Audio::StopAll() {
    for (int i = 0; i < ChannelCount; ++i) {
        if (_channels[i].sound != NoSound) StopChannel(i);
    }
}

bool Audio::IsPlaying(VoiceHandle voice) const {
    if (voice.channel < 0 || voice.channel >= ChannelCount) return false;
    const Channel& channel = _channels[voice.channel];
    return channel.sound != NoSound && channel.serial == voice.serial;
}

// ---- Music ----

void Audio::PlayMusic(MusicId music, float fadeInSeconds) {
    // A track that is not loaded leaves the current music playing.
    if (!IsMusicLoaded(music) || !_backend) return;
    _fadeTarget = 1;
    _fadeRate = fadeInSeconds > 0 ? 1.0f / fadeInSeconds : 0;
    // Asking for the current track does not restart it, but turns a running fade-out around from
    // where it stands. At fade 0.4, a fade-in of 2 seconds has a rate of 0.5 and reaches 1 after
    // 1.2 seconds.
    if (_music == music) {
        if (fadeInSeconds <= 0) _fade = 1;
        SendMusicGain(false);
        return;
    }
    // There is no cross-fade: the old track is cut, and only the new one fades in.
    if (_music != NoMusic) Backend()->StopMusic();
    _music = music;
    _fade = fadeInSeconds > 0 ? 0 : 1;
    const MusicSettings& settings = _musics[static_cast<std::size_t>(music)].settings;
    _musicGainSent = settings.volume * _fade * _duck * Output();
    Backend()->PlayMusic(music, _musicGainSent);
}

void Audio::StopMusic(float fadeOutSeconds) {
    if (_music == NoMusic) return;
    if (fadeOutSeconds <= 0) {
        Backend()->StopMusic();
        _music = NoMusic;
        _fade = _fadeTarget = 0;
        _musicGainSent = 0;
        return;
    }
    // Only sets the goal. FrameUpdate lowers the fade and calls StopMusic(0) once it reaches 0;
    // until then the track still counts as the current music.
    _fadeTarget = 0;
    _fadeRate = 1.0f / fadeOutSeconds;
}

void Audio::SetMusicDuck(float level, float seconds) {
    _duckTarget = Clamp01(level);
    if (seconds <= 0) {
        _duck = _duckTarget;
        _duckRate = 0;
        SendMusicGain(false);
        return;
    }
    // The rate comes from the distance left, so the change takes the given time from any starting
    // level: from 1 to 0.3 in 0.5 seconds is 1.4 per second.
    _duckRate = std::abs(_duckTarget - _duck) / seconds;
}

void Audio::SendMusicGain(bool force) {
    if (_music == NoMusic || !_backend) return;
    const MusicSettings& settings = _musics[static_cast<std::size_t>(_music)].settings;
    const float gain = settings.volume * _fade * _duck * Output();
    if (gain == _musicGainSent) return;
    // The mixer has 128 steps: a fade sends only changes it can hear, and its end value.
    const bool settled = _fade == _fadeTarget && _duck == _duckTarget;
    // 1/256 is half a mixer step. The gain is compared with the last one sent, not with the last
    // frame's, so slow fades add up: at 0.001 per frame, about every fourth frame sends.
    if (!force && !settled && std::abs(gain - _musicGainSent) < 1.0f / 256.0f) return;
    _musicGainSent = gain;
    Backend()->SetMusicGain(gain);
}

// ---- Master volume and mute ----

void Audio::SetMasterVolume(float volume) {
    _master = Clamp01(volume);
    for (int i = 0; i < ChannelCount; ++i) {
        if (_channels[i].sound != NoSound && _backend) Backend()->SetGain(i, _channels[i].gain * Output());
    }
    // Forced, so that a small volume change in the middle of a fade is sent at once.
    SendMusicGain(true);
}

void Audio::SetMuted(bool muted) {
    if (_muted == muted) return;
    _muted = muted;
    // Sets the same volume again, only to resend the levels of running voices and music. Voices
    // keep their channels while muted, but Start refuses new ones.
    SetMasterVolume(_master);
}

// ---- Frames and backends ----

void Audio::FrameUpdate() {
    // Unscaled time, so that voices end and fades run at their real pace when game time is slowed
    // or paused.
    const float delta = GetScene().GetTime().UnscaledDeltaTime();
    _now += delta;
    for (Channel& channel : _channels) {
        // Frees the channel by the computed end time and sends no Stop. Looped voices stay until
        // they are stopped or replaced.
        if (channel.sound != NoSound && !channel.loop && channel.end <= _now) channel.sound = NoSound;
    }
    // Without music the duck does not advance either; an unfinished one goes on when a track
    // plays.
    if (_music == NoMusic) return;
    _fade = _fadeRate > 0 ? MoveTowards(_fade, _fadeTarget, _fadeRate * delta) : _fadeTarget;
    _duck = _duckRate > 0 ? MoveTowards(_duck, _duckTarget, _duckRate * delta) : _duckTarget;
    // The target is tested too, because a fade-in also starts at 0 and must not be taken for a
    // finished fade-out.
    if (_fadeTarget <= 0 && _fade <= 0) {
        StopMusic(0);
        return;
    }
    SendMusicGain(false);
}

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
    // Voices do not carry over: their channels are freed here without a Stop, and old handles no
    // longer count as playing.
    for (Channel& channel : _channels) channel.sound = NoSound;
    _backend = std::move(backend);
    // Forgets the frame last announced, so that the new backend gets BeginFrame before its first
    // command.
    _frameSent = -1;
    // Reloads under the same ids, so ids held by callers stay valid across backends.
    for (std::size_t i = 0; i < _sounds.size(); ++i) LoadIntoBackend(static_cast<SoundId>(i));
    for (std::size_t i = 0; i < _musics.size(); ++i) LoadMusicIntoBackend(static_cast<MusicId>(i));
    if (_music == NoMusic) return;
    // Also covers a null backend, since nothing counts as loaded then; the Backend() call at the
    // end therefore has a backend to use.
    if (!IsMusicLoaded(_music)) {
        _music = NoMusic;
        _musicGainSent = 0;
        return;
    }
    const MusicSettings& settings = _musics[static_cast<std::size_t>(_music)].settings;
    // The track is started anew on this backend, but at the fade and duck levels reached so far.
    _musicGainSent = settings.volume * _fade * _duck * Output();
    Backend()->PlayMusic(_music, _musicGainSent);
}

}  // namespace Engine
