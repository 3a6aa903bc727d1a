// The SDL2_mixer backend on real devices that need no sound card: SDL's "dummy" driver (treated as
// no device) and its "disk" driver, which writes the mixed output to a file the test reads back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/backend/SdlMixerAudio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace {

using Engine::SdlMixerAudioBackend;

const std::filesystem::path SoundsDir = std::filesystem::path(KUNAI_ASSETS_DIR) / "sounds";

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("kunai-mixer-" + std::to_string(::getpid()) + "-" + name);
}

// Opens the mixer on SDL's disk driver, writing what it mixes to `output`.
std::shared_ptr<SdlMixerAudioBackend> OpenOnDisk(const std::filesystem::path& output) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    return SdlMixerAudioBackend::Open();
}

TEST(SdlMixerAudio, TheDummyDriverCountsAsNoDeviceAndIsReportedOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine::CaptureLogSink sink;
    Engine::ScopedLogSink scope(sink);
    EXPECT_EQ(SdlMixerAudioBackend::Open(), nullptr);
    EXPECT_EQ(SdlMixerAudioBackend::Open(), nullptr);
    EXPECT_NE(SdlMixerAudioBackend::LastOpenError().find("dummy"), std::string::npos);
    EXPECT_EQ(sink.Count(Engine::LogLevel::Warning, "no audio device"), 1);
    EXPECT_EQ(sink.Count(Engine::LogLevel::Warning, "plays silently"), 1);
}

TEST(SdlMixerAudio, DecodesEveryShippedSoundWithItsPitchCopies) {
    const auto output = TempPath("decode.raw");
    auto mixer = OpenOnDisk(output);
    ASSERT_NE(mixer, nullptr) << SdlMixerAudioBackend::LastOpenError();
    EXPECT_EQ(mixer->DriverName(), "disk");

    const std::vector<float> pitches{0.8f, 1.0f, 1.25f};
    int id = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SoundsDir)) {
        SCOPED_TRACE(entry.path().string());
        std::string error;
        ASSERT_TRUE(mixer->LoadSound(id, entry.path().string(), pitches, error)) << error;
        ASSERT_TRUE(mixer->LoadMusic(id, entry.path().string(), error)) << error;
        ++id;
    }
    ASSERT_GT(id, 10);

    // throw.ogg: 0.30 s mono becomes 13230 stereo frames at pitch 1, 1/pitch as many in each copy.
    std::string error;
    ASSERT_TRUE(mixer->LoadSound(100, (SoundsDir / "throw.ogg").string(), pitches, error)) << error;
    const double frames = 13230.0 * (1 / 0.8 + 1 + 1 / 1.25);
    EXPECT_NEAR(static_cast<double>(mixer->SampleCount(100)), 2 * frames, 12.0);

    // A damaged file is refused with the decoder's reason.
    const auto damaged = TempPath("damaged.ogg");
    std::ofstream(damaged, std::ios::binary) << "OggS but nothing else";
    EXPECT_FALSE(mixer->LoadSound(101, damaged.string(), pitches, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(mixer->SampleCount(101), 0u);
    mixer.reset();
    std::filesystem::remove(damaged);
    std::filesystem::remove(output);
}

TEST(SdlMixerAudio, FourLoudCrashesAndTheMusicMixWithoutClipping) {
    const auto output = TempPath("mix.raw");
    auto mixer = OpenOnDisk(output);
    ASSERT_NE(mixer, nullptr) << SdlMixerAudioBackend::LastOpenError();

    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::Audio& audio = scene.GetSystem<Engine::Audio>();
    audio.SetBackend(mixer);
    // Every shipped file peaks below 0.82 (tools/make_sounds.sh checks it).
    const auto crash = audio.LoadSound("crash", (SoundsDir / "wall_crash.ogg").string(),
                                       {.volume = 1.0f, .pitchVariation = 0.1f, .peak = 0.82f});
    const auto music =
        audio.LoadMusic("music", (SoundsDir / "music.ogg").string(), {.volume = 0.5f, .peak = 0.82f});
    audio.PlayMusic(music);
    for (int i = 0; i < 4; ++i) audio.Play(crash);
    EXPECT_LE(audio.PeakLevel(), Engine::Audio::Headroom);
    for (int frame = 0; frame < 48; ++frame) {
        loop.RunFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 60));
    }
    audio.SetBackend(nullptr);
    mixer.reset();

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 44100u);  // at least a quarter of a second of 16-bit stereo
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peak, 3000);   // it really played
    EXPECT_LT(peak, 32767);  // and never hit full scale
    std::filesystem::remove(output);
}

}  // namespace
