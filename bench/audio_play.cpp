// Cost of playing effects in a frame, and the heap allocations a steady frame makes while sounds
// start, end, steal channels and the music ducks (expected: none). Three runs: an empty frame (the
// baseline), the service over its recorder (headless), and over SDL2_mixer on SDL's disk driver
// (a real mixer thread; the output goes to a file in /tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/HeapCounter.h"
#include "engine/audio/Audio.h"
#include "engine/audio/backend/SdlMixerAudio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace {

const std::string Sounds = std::string(KUNAI_ASSETS_DIR) + "/sounds/";

enum class Backend { None, Recorder, Mixer };

void RunFrames(benchmark::State& state, Backend kind) {
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::Audio& audio = scene.GetSystem<Engine::Audio>();
    std::filesystem::path output;
    if (kind == Backend::Mixer) {
        output = std::filesystem::temp_directory_path() /
                 ("kunai-bench-audio-" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        auto mixer = Engine::SdlMixerAudioBackend::Open();
        if (!mixer) {
            state.SkipWithError("no SDL disk audio driver");
            return;
        }
        audio.SetBackend(mixer);
    }
    const Engine::SoundSettings effect{
        .volume = 0.3f, .volumeVariation = 0.2f, .pitchVariation = 0.06f, .peak = 0.8f};
    const char* names[] = {"throw", "rope_out", "strike_wall", "wall_crash", "rope_pull", "button"};
    Engine::SoundId sounds[6];
    for (int i = 0; i < 6; ++i) {
        Engine::SoundSettings settings = effect;
        settings.priority = i;
        settings.maxInstances = 3;
        sounds[i] = audio.LoadSound(names[i], Sounds + names[i] + ".ogg", settings);
    }
    const auto music = audio.LoadMusic("music", Sounds + "music.ogg", {.volume = 0.3f, .peak = 0.8f});
    audio.PlayMusic(music, 0.5f);
    loop.RunFrames(10);

    long long frame = 0;
    const long long before = BenchSupport::HeapAllocations();
    for (auto _ : state) {
        if (kind != Backend::None) {
            // Four racers' worth of sounds every frame: far more than a race, so channels are stolen.
            for (int i = 0; i < 4; ++i) audio.Play(sounds[(frame + i) % 6]);
            if (frame % 30 == 0) audio.SetMusicDuck(frame % 60 == 0 ? 0.3f : 1.0f, 0.2f);
        }
        loop.RunFrame(1.0f / 60.0f);
        ++frame;
    }
    const long long allocations = BenchSupport::HeapAllocations() - before;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (auto* recorder = audio.GetRecorder()) recorder->Clear();
    audio.SetBackend(nullptr);
    if (!output.empty()) std::filesystem::remove(output);
    if (allocations != 0) state.SkipWithError("a steady frame allocated");
}

void BM_EmptyFrame(benchmark::State& state) {
    RunFrames(state, Backend::None);
}
void BM_FourPlaysPerFrameRecorded(benchmark::State& state) {
    RunFrames(state, Backend::Recorder);
}
void BM_FourPlaysPerFrameMixer(benchmark::State& state) {
    RunFrames(state, Backend::Mixer);
}
BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FourPlaysPerFrameRecorded);
BENCHMARK(BM_FourPlaysPerFrameMixer);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetTerminalEnabled(false);  // the mixer's start-up line
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
