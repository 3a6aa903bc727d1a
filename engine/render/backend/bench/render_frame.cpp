// Frame time, start-up and peak memory of the GL backend at 540 x 960 under the software renderer
// (LP_NUM_THREADS=2 unless set), each quoted beside an empty clear-and-present window measured in
// the same run:
//   BM_FrameTime        median and 99th percentile of a race-shaped frame (200 cubes, 300 particles,
//                       a rope, the HUD) and of an empty frame; C++ heap allocations per race frame
//   BM_StartupAndMemory start-up to the first presented frame and peak resident memory of a fresh
//                       process showing the race scene, and of one showing an empty window
// Without a display it renders through SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/HeapCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RopeCable.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/backend/Allocator.h"
#include "engine/render/backend/RenderSystem.h"
#include "engine/render/backend/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using Engine::Color;
using Engine::MeshKind;
using Engine::ShaderKind;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr int WarmUpFrames = 60;
constexpr int MeasuredFrames = 600;

std::unique_ptr<Engine::Window> OpenWindow() {
    Engine::WindowOptions options;
    options.title = "bench_render_frame";
    options.vsync = false;
    options.offscreenWithoutDisplay = true;
    std::string error;
    auto window = Engine::Window::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
        std::exit(1);
    }
    return window;
}

// The floor: a bare SDL2 + GL window whose frame is a clear and a present (no engine drawing).
struct EmptyScene {
    explicit EmptyScene(Engine::Window& window) { window.UpdateScreen(scene); }
    void Step(int) {}
    void Frame() {
        glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    Engine::Scene scene;
};

// Shaped like a race: a long track, 20 walls of 10 fragments (a few outlined), 6 racers, a rope,
// three looping particle effects of about 100 live particles each, and a HUD of 22 elements with
// two labels, two bars and a radial gauge. The camera and the racers run down the track.
struct RaceScene {
    explicit RaceScene(Engine::Window& window) {
        window.UpdateScreen(scene);
        scene.GetSystem<Engine::RenderSystem>();
        auto sky = Engine::Material::Create("Sky", ShaderKind::Sky);
        sky->SetColor("_TopColor", {0.25f, 0.45f, 0.95f});
        sky->SetColor("_BottomColor", {0.95f, 0.75f, 0.85f});
        scene.GetSystem<Engine::RenderSettings>().SetSkyMaterial(sky);

        auto& cameraObject = scene.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Engine::Camera>();
        camera = &cameraObject.GetTransform();
        camera->SetPosition({0, 7, -9});
        camera->LookAt({0, 0, 8});

        Mesh(scene.CreateObject("Track"), MeshKind::Plane, {0.55f, 0.6f, 0.7f}, ShaderKind::Lit)
            .GetTransform()
            .SetLocalScale({1, 1, 40});
        const Color wallColors[3] = {{0.95f, 0.4f, 0.3f}, {0.3f, 0.7f, 0.95f}, {0.95f, 0.8f, 0.25f}};
        auto outline = Engine::Material::Create("Outline", ShaderKind::Outline, Color::Black());
        outline->SetFloat("_OutlineWidth", 0.05f);
        for (int wall = 0; wall < 20; ++wall) {
            auto material = Engine::Material::Create("Wall", ShaderKind::Lit, wallColors[wall % 3]);
            for (int piece = 0; piece < 10; ++piece) {
                auto& fragment = scene.CreateObject("Fragment");
                fragment.GetTransform().SetPosition({-3.6f + 1.8f * static_cast<float>(piece % 5),
                                                     0.5f + static_cast<float>(piece / 5),
                                                     12.0f + 9.0f * static_cast<float>(wall)});
                fragment.GetTransform().SetLocalScale({1.7f, 0.95f, 0.4f});
                auto& renderer = fragment.AddComponent<Engine::MeshRenderer>();
                renderer.SetMesh(MeshKind::Cube);
                if (wall % 4 == 0) {
                    renderer.SetMaterials({material, outline});
                } else {
                    renderer.SetSharedMaterial(material);
                }
            }
        }
        for (int racer = 0; racer < 6; ++racer) {
            auto& body = Mesh(scene.CreateObject("Racer"), MeshKind::Capsule,
                              {0.2f + 0.13f * racer, 0.9f - 0.1f * racer, 0.5f}, ShaderKind::Lit);
            body.GetTransform().SetPosition({-3.0f + 1.2f * racer, 1, 2.0f - 0.5f * racer});
            body.GetTransform().SetLocalScale({0.6f, 0.5f, 0.6f});
            auto& head =
                Mesh(scene.CreateObject("Head", &body), MeshKind::Sphere, {1, 0.85f, 0.7f}, ShaderKind::Lit);
            head.GetTransform().SetLocalPosition({0, 1.3f, 0});
            racers.push_back(&body.GetTransform());
        }
        // A thrown kunai ahead of one racer, on its rope.
        auto& kunai = Mesh(scene.CreateObject("Kunai", &racers[2]->GetSceneObject()), MeshKind::Cube,
                           {0.2f, 0.2f, 0.25f}, ShaderKind::Lit);
        kunai.GetTransform().SetLocalPosition({1.5f, 0.6f, 7});
        kunai.GetTransform().SetLocalScale({0.3f, 0.3f, 0.6f});
        auto& rope = racers[2]->GetSceneObject().AddComponent<Engine::RopeCable>();
        rope.SetEnd(&kunai.GetTransform());
        rope.SetCableLength(8);
        rope.SetWidth(0.06f);
        rope.SetColor({0.25f, 0.2f, 0.15f});

        for (int i = 0; i < 3; ++i) {
            auto& object =
                scene.CreateObject("Effect", &racers[static_cast<size_t>(i * 2)]->GetSceneObject());
            auto& effect = object.AddComponent<Engine::ParticleEffect>();
            Engine::ParticleEffectSettings settings;
            settings.looping = true;
            settings.maxParticles = 100;
            settings.rateOverTime = 100;
            settings.startLifetime = {1.0f, 1.0f};
            settings.startSpeed = {1, 3};
            settings.startSize = {0.15f, 0.3f};
            settings.startColor = {1, 0.95f, 0.8f, 0.8f};
            settings.endAlpha = 0;
            settings.gravity = {0, -2, 0};
            settings.shapeAngle = 60;
            settings.randomSeed = static_cast<std::uint32_t>(i + 1);
            effect.SetSettings(settings);
            effect.Play();
        }
        BuildHud();
    }

    Engine::SceneObject& Mesh(Engine::SceneObject& object, MeshKind kind, Color color, ShaderKind shader) {
        auto& renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer.SetMesh(kind);
        renderer.SetSharedMaterial(Engine::Material::Create(object.GetName(), shader, color));
        return object;
    }

    template <class T>
    T& Element(Engine::SceneObject& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        auto& object = scene.CreateObject("Element", &parent);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.SetAnchors(anchor, anchor);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return object.AddComponent<T>();
    }

    void BuildHud() {
        auto& root = scene.CreateObject("HUD");
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::Canvas>();  // scales a 1080 x 1920 layout to the window
        auto& level = Element<Engine::Text>(root, {0.5f, 1}, {0, -90}, {600, 100});
        level.SetText("LEVEL 7");
        level.SetFontSize(64);
        level.SetColor(Color::White());
        level.SetAlignment(Engine::TextAlignment::MiddleCenter);
        Element<Engine::Image>(root, {0.5f, 1}, {0, -190}, {800, 40}).SetColor({0, 0, 0, 0.35f});
        progress = &Element<Engine::Image>(root, {0.5f, 1}, {0, -190}, {800, 40});
        progress->SetType(Engine::Image::Type::Filled);
        progress->SetFillMethod(Engine::Image::FillMethod::Horizontal);
        progress->SetColor({0.3f, 0.9f, 0.4f});
        for (int racer = 0; racer < 6; ++racer) {
            auto& marker = Element<Engine::Image>(root, {0.5f, 1}, {-350.0f + 140 * racer, -250}, {50, 50});
            marker.SetSprite("Circle");
            marker.SetColor({0.2f + 0.13f * racer, 0.9f - 0.1f * racer, 0.5f});
        }
        Element<Engine::Image>(root, {0, 0}, {150, 150}, {200, 200}).SetColor({0, 0, 0, 0.4f});
        fever = &Element<Engine::Image>(root, {0, 0}, {150, 150}, {200, 200});
        fever->SetType(Engine::Image::Type::Filled);
        fever->SetFillMethod(Engine::Image::FillMethod::Radial360);
        fever->SetColor({1, 0.5f, 0.1f});
        score = &Element<Engine::Text>(root, {1, 1}, {-150, -90}, {260, 80});
        score->SetFontSize(48);
        score->SetColor(Color::White());
        for (int i = 0; i < 8; ++i)
            Element<Engine::Image>(root, {1, 0}, {-80.0f - 100 * i, 80}, {80, 80}).SetColor({1, 1, 1, 0.6f});
    }

    void Frame() { loop.RunFrame(FrameTime); }

    // Everyone runs down the track; the HUD follows.
    void Step(int frame) {
        const glm::vec3 forward{0, 0, 8 * FrameTime};
        camera->Translate(forward);
        for (Engine::Transform* racer : racers) racer->Translate(forward * 1.02f);
        progress->SetFillAmount(static_cast<float>(frame % 600) / 600.0f);
        fever->SetFillAmount(static_cast<float>(frame % 120) / 120.0f);
        if (frame % 30 == 0) {
            std::snprintf(scoreText, sizeof scoreText, "%d", frame / 3);
            score->SetText(scoreText);
        }
    }

    Engine::Scene scene;
    Engine::FrameLoop loop{scene};
    Engine::Transform* camera = nullptr;
    std::vector<Engine::Transform*> racers;
    Engine::Image* progress = nullptr;
    Engine::Image* fever = nullptr;
    Engine::Text* score = nullptr;
    char scoreText[32] = "0";
};

struct FrameTimes {
    double median = 0, p99 = 0;
    double allocationsPerFrame = 0;
};

template <class SceneType>
FrameTimes Measure(Engine::Window& window) {
    SceneType content(window);
    std::vector<double> times;
    times.reserve(MeasuredFrames);
    long long allocations = 0;
    for (int frame = 0; frame < WarmUpFrames + MeasuredFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        const long long allocationsBefore = BenchSupport::HeapAllocations();
        window.PumpEvents(content.scene);
        content.Step(frame);
        content.Frame();
        window.Present();
        window.WaitForGpu();
        if (frame < WarmUpFrames) continue;
        allocations += BenchSupport::HeapAllocations() - allocationsBefore;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    FrameTimes result;
    result.median = times[times.size() / 2];
    result.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    result.allocationsPerFrame = static_cast<double>(allocations) / MeasuredFrames;
    return result;
}

void BM_FrameTime(benchmark::State& state) {
    auto window = OpenWindow();
    for (auto _ : state) {
        const FrameTimes empty = Measure<EmptyScene>(*window);
        const FrameTimes race = Measure<RaceScene>(*window);
        state.SetIterationTime(race.median / 1000.0);
        state.counters["race_median_ms"] = race.median;
        state.counters["race_p99_ms"] = race.p99;
        state.counters["empty_median_ms"] = empty.median;
        state.counters["empty_p99_ms"] = empty.p99;
        state.counters["allocs/frame"] = race.allocationsPerFrame;
    }
    state.SetLabel(window->GetVideoDriver());
}
BENCHMARK(BM_FrameTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct ProbeResult {
    double startupMs = 0;
    double peakMegabytes = 0;
};

// Runs this program again as `--probe kind`; it reports when its first frame was presented.
ProbeResult RunProbe(const char* kind) {
    int output[2];
    if (pipe(output) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string self = "/proc/self/exe";
    char probe[] = "--probe";
    std::string kindArgument = kind;
    char* argv[] = {self.data(), probe, kindArgument.data(), nullptr};
    const double start = MonotonicMilliseconds();
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ProbeResult result;
    double presented = 0;
    if (std::sscanf(text.c_str(), "presented %lf", &presented) == 1) result.startupMs = presented - start;
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

void BM_StartupAndMemory(benchmark::State& state) {
    for (auto _ : state) {
        const ProbeResult empty = RunProbe("empty");
        const ProbeResult race = RunProbe("race");
        state.SetIterationTime(race.startupMs / 1000.0);
        state.counters["race_startup_ms"] = race.startupMs;
        state.counters["empty_startup_ms"] = empty.startupMs;
        state.counters["startup_ratio"] = empty.startupMs > 0 ? race.startupMs / empty.startupMs : 0;
        state.counters["race_peak_MB"] = race.peakMegabytes;
        state.counters["empty_peak_MB"] = empty.peakMegabytes;
        state.counters["peak_ratio"] = empty.peakMegabytes > 0 ? race.peakMegabytes / empty.peakMegabytes : 0;
    }
}
BENCHMARK(BM_StartupAndMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child side: open, show the first frame, say when, run a few seconds' worth of frames, exit.
// With a path, frame 60 is also written there as a PNG.
template <class SceneType>
int Probe(const char* screenshot) {
    auto window = OpenWindow();
    SceneType content(*window);
    for (int frame = 0; frame < 120; ++frame) {
        content.Step(frame);
        window->PumpEvents(content.scene);
        content.Frame();
        if (screenshot && frame == 60) window->SaveScreenshot(screenshot);
        window->Present();
        if (frame == 0) {
            window->WaitForGpu();
            std::printf("presented %.3f\n", MonotonicMilliseconds());
            std::fflush(stdout);
        }
    }
    window->WaitForGpu();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::TuneAllocatorForSoftwareGL();
    setenv("LP_NUM_THREADS", "2", 0);
    Engine::Log::SetTerminalEnabled(false);
    // Child runs: --probe empty|race [--screenshot FILE]
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        const char* screenshot = argc == 5 && std::strcmp(argv[3], "--screenshot") == 0 ? argv[4] : nullptr;
        return std::strcmp(argv[2], "race") == 0 ? Probe<RaceScene>(screenshot)
                                                 : Probe<EmptyScene>(screenshot);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
