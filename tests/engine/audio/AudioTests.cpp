// The audio service over its recording backend: channel priorities, caps, the headroom rule,
// volume and pitch variation, music fades and ducking, mute, bad files and backend swaps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "support/TestScene.h"

namespace {

using Engine::Audio;
using Engine::SoundSettings;
using Record = Engine::RecordingAudioBackend::Record;
using Command = Engine::RecordingAudioBackend::Command;

// Plays shipped sound files through the audio service of a test scene and checks both the
// service's answers and the commands its recording backend received. The fixture's Load registers
// a file under settings made up for the test, while Plays and Commands filter the recorder's
// history. Time passes only when a test runs frames of its scene, which is what ends effects and
// moves fades. The last test swaps the recorder for a small backend that keeps counts of its own.
std::string Asset(const char* name) {
    return std::string(KUNAI_ASSETS_DIR) + "/sounds/" + name;
}

class AudioTest : public ::testing::Test {
protected:
    // A sound from a shipped file under a name and settings of the test's own.
    Engine::SoundId Load(const char* name, SoundSettings settings, const char* file = "throw.ogg") {
        return audio.LoadSound(name, Asset(file), settings);
    }
    // Returns copies in the order of starting, covering the test's whole history, including sounds
    // that have since ended. The last entry is therefore the latest start, which several tests
    // read right after Play.
    std::vector<Record> Plays() const {
        std::vector<Record> plays;
        for (const Record& record : audio.GetRecorder()->Records()) {
            if (record.command == Command::Play) plays.push_back(record);
        }
        return plays;
    }
    // The same filter for a chosen command, used to count calls as well as to read their channel
    // or gain.
    std::vector<Record> Commands(Command command) const {
        std::vector<Record> found;
        for (const Record& record : audio.GetRecorder()->Records()) {
            if (record.command == command) found.push_back(record);
        }
        return found;
    }

    // Must stay above audio, which is a reference into this scene.
    TestSupport::TestScene test;
    Audio& audio = test.scene.GetSystem<Audio>();
};

TEST_F(AudioTest, ChannelsGoToHigherPrioritiesAndNeverToLowerOnes) {
    // Quiet sounds, so the headroom never decides here.
    const auto fanfare = Load("fanfare", {.volume = 0.01f, .priority = 10}, "win.ogg");
    // win.ogg is used for the three sounds here because the occupants have to keep playing while
    // the remaining channels are filled one frame at a time.
    const auto smash = Load("smash", {.volume = 0.01f, .priority = 1}, "win.ogg");
    const auto tap = Load("tap", {.volume = 0.01f, .priority = 5}, "win.ogg");

    struct Case {
        const char* name;
        // What fills every channel first, in start order (the last entry repeats to fill them all).
        std::vector<Engine::SoundId> occupants;
        Engine::SoundId incoming;
        // The channel it takes, or -1 when it is dropped.
        int expectedChannel;
        // Added to the incoming sound's priority (a far-away source).
        int incomingOffset = 0;
    };
    // Offsets are added before priorities are compared: smash at 1 - 1 = 0 loses to the near
    // copies at 1 and is dropped, while tap at 5 - 3 = 2 still beats them and takes channel 0, the
    // oldest.
    const Case cases[] = {
        {"a smash never cuts the fanfare", {fanfare}, smash, -1},
        {"equal priority replaces the oldest", {smash}, smash, 0},
        {"higher priority replaces the lowest first", {tap, smash, tap}, fanfare, 1},
        {"among the lowest, the oldest goes", {fanfare, smash, smash}, tap, 1},
        {"a far copy gives way to near ones", {smash}, smash, -1, -1},
        {"a lowered priority still beats a lower one", {smash}, tap, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the channels so that each case fills them again from 0 upwards, which makes the
        // start index and the channel number the same.
        audio.StopAll();
        std::vector<Engine::VoiceHandle> voices;
        for (int i = 0; i < Audio::ChannelCount; ++i) {
            // Holds the index at the last entry: {tap, smash, tap} puts smash on channel 1 and tap
            // on the others, so the fanfare has one lowest voice to replace.
            const Engine::SoundId sound = c.occupants[std::min<std::size_t>(i, c.occupants.size() - 1)];
            voices.push_back(audio.Play(sound));
            ASSERT_TRUE(voices.back());
            test.RunFrame();  // one start per frame: the start order is unambiguous
        }
        const Engine::VoiceHandle incoming = audio.Play(c.incoming, 1, c.incomingOffset);
        EXPECT_EQ(incoming.channel, c.expectedChannel);
        EXPECT_EQ(audio.PlayingCount(), Audio::ChannelCount);
        // Exactly the voice on the expected channel may have stopped. With -1 the comparison is
        // true for each index, so all the occupants must still be playing.
        for (int i = 0; i < Audio::ChannelCount; ++i) {
            EXPECT_EQ(audio.IsPlaying(voices[i]), i != c.expectedChannel) << "channel " << i;
        }
    }
}

TEST_F(AudioTest, ACappedSoundReplacesItsOwnOldestCopy) {
    const auto crash = Load("crash", {.volume = 0.1f, .maxInstances = 2}, "win.ogg");
    const auto first = audio.Play(crash);
    // A frame between the starts gives the copies different ages, so "oldest" has one answer.
    test.RunFrame();
    const auto second = audio.Play(crash);
    test.RunFrame();
    const auto third = audio.Play(crash);
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    EXPECT_TRUE(audio.IsPlaying(third));
    // The new copy takes over the very channel of the one it replaced, and the count stays at the
    // cap of 2.
    EXPECT_EQ(third.channel, first.channel);
    EXPECT_EQ(audio.PlayingCount(crash), 2);
}

TEST_F(AudioTest, AnEffectFreesItsChannelWhenItEndsAndALoopDoesNot) {
    // throw.ogg lasts 0.30 s; at pitch 1 exactly.
    const auto once = Load("once", {.volume = 0.2f});
    const auto loop = Load("loop", {.volume = 0.2f}, "fever_loop.ogg");
    const auto shot = audio.Play(once);
    const auto looped = audio.PlayLooped(loop);
    // The two checks enclose the 0.30 s length: at 0.25 s the effect still plays, at 0.35 s its
    // channel is free.
    test.RunSeconds(0.25f);
    EXPECT_TRUE(audio.IsPlaying(shot));
    test.RunSeconds(0.1f);
    EXPECT_FALSE(audio.IsPlaying(shot));
    test.RunSeconds(3.0f);
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    // The single Stop belongs to the loop. The effect that ran out by itself was released without
    // a command to the backend.
    ASSERT_EQ(Commands(Command::Stop).size(), 1u);
    EXPECT_EQ(Commands(Command::Stop)[0].channel, looped.channel);
    // A stale handle stops nothing, even once its channel plays something else.
    const auto next = audio.Play(once);
    // A handle has to stand for one particular start rather than just a channel, or this call
    // could cut off the newer sound.
    audio.Stop(shot);
    EXPECT_TRUE(audio.IsPlaying(next));
}

TEST_F(AudioTest, HigherPitchPlaysShorter) {
    const auto varied = Load("varied", {.volume = 0.05f, .pitchVariation = 0.2f});
    std::set<float> pitches;
    for (int i = 0; i < 40; ++i) {
        const auto voice = audio.Play(varied);
        ASSERT_TRUE(voice);
        const Record played = Plays().back();
        pitches.insert(played.pitch);
        // Ends after 0.3 s / pitch: check it is still on just before and gone just after.
        const float seconds = 0.3f / played.pitch;
        test.RunSeconds(seconds - 0.03f);
        EXPECT_TRUE(audio.IsPlaying(voice)) << played.pitch;
        test.RunSeconds(0.05f);
        EXPECT_FALSE(audio.IsPlaying(voice)) << played.pitch;
    }
    // Pitch comes in five even steps across the variation, not as a free value between the limits.
    // The draws are seeded, so whether forty of them meet all five does not change from run to
    // run. The comparison is exact, so the service must arrive at the same floats as these
    // literals.
    EXPECT_EQ(pitches, (std::set<float>{0.8f, 0.9f, 1.0f, 1.1f, 1.2f}));
}

TEST_F(AudioTest, VolumeVariesWithinItsRangeAndTheSameSeedGivesTheSameDraws) {
    const auto varied = Load("varied", {.volume = 0.08f, .volumeVariation = 0.5f, .pitchVariation = 0.1f});
    std::vector<Record> first;
    for (int i = 0; i < 30; ++i) {
        audio.Play(varied);
        first.push_back(Plays().back());
        // Stops the voice before the next draw, so that neither the channels nor the headroom can
        // affect the gains being compared.
        audio.StopAll();
    }
    float low = 1, high = 0;
    for (const Record& record : first) {
        low = std::min(low, record.gain);
        high = std::max(high, record.gain);
    }
    // Variation only takes volume away: 0.5 of 0.08 allows 0.04 up to 0.08 and nothing louder than
    // the setting.
    EXPECT_GE(low, 0.04f - 1e-6f);
    EXPECT_LE(high, 0.08f + 1e-6f);
    EXPECT_GT(high - low, 0.02f);  // it really varies

    // Repeating the seed must repeat the whole sequence, gain and pitch variant alike. A change in
    // how many random numbers a Play uses, or in which order, shifts the later draws but stays
    // hidden here as long as both runs share it.
    audio.SetSeed(0x5eed);  // the service's own first seed
    for (int i = 0; i < 30; ++i) {
        audio.Play(varied);
        const Record record = Plays().back();
        EXPECT_EQ(record.gain, first[static_cast<std::size_t>(i)].gain);
        EXPECT_EQ(record.variant, first[static_cast<std::size_t>(i)].variant);
        audio.StopAll();
    }
}

TEST_F(AudioTest, NothingClipsWhenManyLoudSoundsStartTogether) {
    // Four racers' wall crashes and strikes in one frame, over the music: every file peaks at 0.8.
    const auto music = audio.LoadMusic("music", Asset("music.ogg"), {.volume = 0.3f, .peak = 0.8f});
    const auto crash = Load("crash", {.volume = 0.5f, .priority = 2, .peak = 0.8f}, "wall_crash.ogg");
    const auto strike = Load("strike", {.volume = 0.45f, .priority = 1, .peak = 0.8f}, "strike_wall.ogg");
    const auto fanfare = Load("fanfare", {.volume = 0.7f, .priority = 10, .peak = 0.8f}, "win.ogg");
    audio.PlayMusic(music);
    // Volume times peak gives 0.36 for a strike and 0.4 for a crash, over music at 0.24. Four of
    // each at full volume would add up to 3.28, so the service has to lower or drop some of them,
    // and the level is checked after each pair.
    for (int racer = 0; racer < 4; ++racer) {
        audio.Play(strike);
        audio.Play(crash);
        EXPECT_LE(audio.PeakLevel(), Audio::Headroom + 1e-5f);
    }
    // Guards against keeping the level down by dropping nearly everything: at least two of the
    // crashes, which outrank the strikes, must survive.
    EXPECT_GE(audio.PlayingCount(crash), 2);
    // The fanfare makes its room by replacing the lower priorities: it plays at its full volume.
    const auto win = audio.Play(fanfare);
    ASSERT_TRUE(win);
    EXPECT_FLOAT_EQ(Plays().back().gain, 0.7f);
    EXPECT_LE(audio.PeakLevel(), Audio::Headroom + 1e-5f);
    // Now nothing lower finds room beside it, and the fanfare is never cut.
    for (int i = 0; i < 8; ++i) audio.Play(crash);
    EXPECT_TRUE(audio.IsPlaying(win));
    EXPECT_LE(audio.PeakLevel(), Audio::Headroom + 1e-5f);
    // Looks back over each start in the test: making room may reduce a gain but must not push one
    // above the loudest volume configured, 0.7.
    for (const Record& record : Plays()) EXPECT_LE(record.gain, 0.7f + 1e-6f);
}

TEST_F(AudioTest, MusicFadesInDucksAndFadesOut) {
    const auto music = audio.LoadMusic("music", Asset("music.ogg"), {.volume = 0.4f});
    audio.PlayMusic(music, 0.5f);
    ASSERT_EQ(Commands(Command::PlayMusic).size(), 1u);
    // The music starts silent and the fade raises it. Halfway through the 0.5 s fade, the gain
    // should be near half of 0.4.
    EXPECT_EQ(Commands(Command::PlayMusic)[0].gain, 0.0f);
    test.RunSeconds(0.25f);
    EXPECT_NEAR(audio.MusicGain(), 0.2f, 0.02f);
    test.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.4f);

    // The duck is a factor on the music's own volume, reached over the given time: 0.25 of 0.4 is
    // 0.1, and a factor of 1 brings 0.4 back.
    audio.SetMusicDuck(0.25f, 0.2f);
    test.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.1f);
    audio.SetMusicDuck(1.0f, 0.2f);
    test.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.4f);

    // Playing the same music again does not restart it.
    audio.PlayMusic(music, 0.5f);
    EXPECT_EQ(Commands(Command::PlayMusic).size(), 1u);

    audio.StopMusic(1.0f);
    test.RunSeconds(0.5f);
    // While fading out, the music still counts as the current one. The backend's StopMusic is sent
    // once, after the full second has passed.
    EXPECT_EQ(audio.CurrentMusic(), music);
    EXPECT_TRUE(Commands(Command::StopMusic).empty());
    test.RunSeconds(0.6f);
    EXPECT_EQ(audio.CurrentMusic(), Engine::NoMusic);
    EXPECT_EQ(Commands(Command::StopMusic).size(), 1u);
    // A fade sends only steps the mixer can hear, not one call per frame.
    EXPECT_LT(Commands(Command::SetMusicGain).size(), 260u);
}

TEST_F(AudioTest, MutingSilencesEverythingAndUnmutingBringsBackWhatStillPlays) {
    const auto music = audio.LoadMusic("music", Asset("music.ogg"), {.volume = 0.4f});
    const auto loop = Load("loop", {.volume = 0.3f}, "fever_loop.ogg");
    const auto tap = Load("tap", {.volume = 0.3f});
    audio.PlayMusic(music);
    const auto looped = audio.PlayLooped(loop);
    // Muting sets gains to 0 and leaves running voices in place, which is why the loop is still
    // playing afterwards. A new effect is refused outright instead of being started in silence.
    audio.SetMuted(true);
    EXPECT_EQ(audio.MusicGain(), 0.0f);
    ASSERT_FALSE(Commands(Command::SetGain).empty());
    EXPECT_EQ(Commands(Command::SetGain).back().gain, 0.0f);
    EXPECT_FALSE(audio.Play(tap));
    const std::size_t playsWhileMuted = Plays().size();

    audio.SetMuted(false);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.4f);
    // The loop is the only effect playing, so the last SetGain is its own and must carry the full
    // 0.3 again.
    EXPECT_FLOAT_EQ(Commands(Command::SetGain).back().gain, 0.3f);
    EXPECT_TRUE(audio.IsPlaying(looped));
    EXPECT_EQ(playsWhileMuted, 1u);  // the loop and nothing else

    // Master volume scales music already playing and later starts alike: 0.4 becomes 0.2 and 0.3
    // becomes 0.15.
    audio.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.MusicGain(), 0.2f);
    audio.Play(tap);
    EXPECT_FLOAT_EQ(Plays().back().gain, 0.15f);
}

TEST_F(AudioTest, AMissingOrDamagedFileIsLoggedByPathAndStaysSilent) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("kunai-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string damaged = (dir / "damaged.ogg").string();
    {
        std::ifstream in(Asset("throw.ogg"), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // XOR with a nonzero value is certain to change the byte. It sits in the middle, so the
        // start of the file stays intact and the damage shows only to code that reads further.
        bytes[bytes.size() / 2] ^= 0x11;
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    const std::string missing = (dir / "missing.ogg").string();

    TestSupport::CapturedLog log;
    const auto bad = audio.LoadSound("bad", damaged);
    const auto gone = audio.LoadSound("gone", missing);
    const auto noMusic = audio.LoadMusic("tune", missing);
    const auto good = audio.LoadSound("good", Asset("throw.ogg"));
    // One error for each of the three bad files and none for the good one. The path or name in the
    // text tells them apart.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 3);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, damaged), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "\"gone\" from '" + missing + "': no such file"), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "music \"tune\""), 1);

    EXPECT_FALSE(audio.IsLoaded(bad));
    EXPECT_FALSE(audio.Play(bad));
    EXPECT_FALSE(audio.Play(gone));
    audio.PlayMusic(noMusic);
    EXPECT_EQ(audio.CurrentMusic(), Engine::NoMusic);
    test.RunFrames(3);
    EXPECT_TRUE(audio.Play(good));
    // Only the good sound reached the backend; the failed ones were turned away before it.
    EXPECT_EQ(Plays().size(), 1u);
    // Loading the same name again neither reloads nor logs again.
    EXPECT_EQ(audio.LoadSound("bad", damaged), bad);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 3);
    // The checks above are EXPECTs, which do not end the test, so a failed one still gets as far
    // as this cleanup.
    std::filesystem::remove_all(dir);
}

// A backend that refuses one file, as a decoder would.
class PickyBackend final : public Engine::AudioBackend {
public:
    bool LoadSound(Engine::SoundId sound, const std::string& path, std::span<const float> pitches,
                   std::string& error) override {
        // Noted before the decision below, so a refused file counts as a load too.
        loads.push_back(path);
        if (path.find("throw.ogg") != std::string::npos) variants = pitches.size();
        if (path.find("win.ogg") == std::string::npos) return true;
        // The service adds this text to its log entry, where the test looks for it after the file
        // name.
        error = "cannot decode";
        return false;
    }
    bool LoadMusic(Engine::MusicId, const std::string& path, std::string&) override {
        loads.push_back(path);
        return true;
    }
    void Play(const Engine::VoiceStart&) override { ++plays; }
    void SetGain(int, float) override {}
    void Stop(int) override {}
    // This and SetMusicGain write the same field, so it holds the latest gain whichever call
    // brought it.
    void PlayMusic(Engine::MusicId, float gain) override { musicGain = gain; }
    void SetMusicGain(float gain) override { musicGain = gain; }
    void StopMusic() override {}

    std::vector<std::string> loads;
    std::size_t variants = 0;
    int plays = 0;
    // Starts at a value no music volume uses here, so a gain that was never sent would be noticed.
    float musicGain = -1;
};

TEST_F(AudioTest, ANewBackendGetsEverySoundOnceAndTheMusicPlayingNow) {
    const auto varied = Load("varied", {.volume = 0.3f, .pitchVariation = 0.05f});
    const auto fanfare = Load("fanfare", {.volume = 0.3f}, "win.ogg");
    const auto music = audio.LoadMusic("music", Asset("music.ogg"), {.volume = 0.5f});
    audio.PlayMusic(music);
    // Leaves an effect running on the recorder, so the swap has a voice to discard.
    ASSERT_TRUE(audio.Play(varied));

    auto picky = std::make_shared<PickyBackend>();
    TestSupport::CapturedLog log;
    // The swap itself must load the two sounds and the music into the new backend and start the
    // current music at its gain of 0.5. The test keeps its own shared pointer to read the counters
    // afterwards.
    audio.SetBackend(picky);
    EXPECT_EQ(picky->loads.size(), 3u);
    // The backend is handed one pitch per variant at load time, so Play can later pick a prepared
    // one.
    EXPECT_EQ(picky->variants, static_cast<std::size_t>(Audio::PitchVariantCount));
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "win.ogg': cannot decode"), 1);
    EXPECT_FLOAT_EQ(picky->musicGain, 0.5f);
    EXPECT_EQ(audio.PlayingCount(), 0);  // the old backend's effects are gone with it
    EXPECT_TRUE(audio.Play(varied));
    // The recorder had accepted this sound, but whether it can play depends on the backend in use,
    // and this one refused the file.
    EXPECT_FALSE(audio.Play(fanfare));
    EXPECT_EQ(picky->plays, 1);

    // Without a backend, Play must return an empty handle rather than fail.
    audio.SetBackend(nullptr);
    EXPECT_FALSE(audio.Play(varied));
}

}  // namespace
