// Frame time, start-up and peak memory of the GL backend at 540 x 960 under the software renderer
// (LP_NUM_THREADS=2 unless set), each quoted beside an empty clear-and-present window measured in
// the same run:
//   BM_FrameTime        median and 99th percentile of a race-shaped frame (200 cubes, 300 particles,
//                       a rope, the HUD) and of an empty frame; C++ heap allocations per race frame
//   BM_StartupAndMemory start-up to the first presented frame and peak resident memory of a fresh
//                       process showing the race scene, and of one showing an empty window
// Without a display it renders through SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/WindowBench.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RopeCable.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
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

// The step handed to the frame loop for each frame, however long the frame really took, so the
// simulated work is the same on a slow and a fast machine.
constexpr float FrameTime = 1.0f / 60.0f;
// At 1/60 s a step this is one second, the lifetime of the particles, so the effects have had time
// to fill up before the measuring starts.
constexpr int WarmUpFrames = 60;
// With 600 sorted samples the 99th percentile is the one at index 594, the sixth slowest frame, so
// a single hitch does not decide it.
constexpr int MeasuredFrames = 600;

// Shaped like a race: a long track, 20 walls of 10 fragments (a few outlined), 6 racers, a rope,
// three looping particle effects of about 100 live particles each, and a HUD of 22 elements with
// two labels, two bars and a radial gauge. The camera and the racers run down the track.
struct RaceScene {
    // The order of the steps matters: the kunai, the rope and the effects attach to entries of
    // `racers`, so the racers are built first. The constructor also fills the pointers that Step
    // dereferences without a check.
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
        // One outline material serves every outlined wall, while each wall gets a fill material of
        // its own that its ten fragments share.
        auto outline = Engine::Material::Create("Outline", ShaderKind::Outline, Color::Black());
        outline->SetFloat("_OutlineWidth", 0.05f);
        for (int wall = 0; wall < 20; ++wall) {
            auto material = Engine::Material::Create("Wall", ShaderKind::Lit, wallColors[wall % 3]);
            for (int piece = 0; piece < 10; ++piece) {
                auto& fragment = scene.CreateObject("Fragment");
                // Ten pieces make five columns and two rows. Piece 7 is column 2, row 1, so x =
                // -3.6 + 3.6 = 0 and y = 1.5; `piece / 5` must stay an integer division to give
                // the row. The walls stand 9 apart, from z = 12 to z = 183.
                fragment.GetTransform().SetPosition({-3.6f + 1.8f * static_cast<float>(piece % 5),
                                                     0.5f + static_cast<float>(piece / 5),
                                                     12.0f + 9.0f * static_cast<float>(wall)});
                fragment.GetTransform().SetLocalScale({1.7f, 0.95f, 0.4f});
                auto& renderer = fragment.AddComponent<Engine::MeshRenderer>();
                renderer.SetMesh(MeshKind::Cube);
                // Walls 0, 4, 8, 12 and 16 take this branch, so 50 of the 200 cubes carry a second
                // material.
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
            // The head is a child of the body and moves with it, so only the body goes into
            // `racers`; adding the head too would move it twice in Step.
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
        // The rope sits on the racer and ends at the kunai, which is a child of the same racer, so
        // both ends travel together. Its length of 8 exceeds the kunai's local offset of about
        // 7.2, which leaves some slack.
        auto& rope = racers[2]->GetSceneObject().AddComponent<Engine::RopeCable>();
        rope.SetEnd(&kunai.GetTransform());
        rope.SetCableLength(8);
        rope.SetWidth(0.06f);
        rope.SetColor({0.25f, 0.2f, 0.15f});

        // Effects 0, 1 and 2 hang on racers 0, 2 and 4, so they move along with them.
        for (int i = 0; i < 3; ++i) {
            auto& object =
                scene.CreateObject("Effect", &racers[static_cast<size_t>(i * 2)]->GetSceneObject());
            auto& effect = object.AddComponent<Engine::ParticleEffect>();
            Engine::ParticleEffectSettings settings;
            settings.looping = true;
            // The live count follows from three values: 100 particles a second, each living
            // exactly one second, settle at about 100, which is also the cap. A shorter lifetime
            // or a lower rate thins the load; raising either alone runs into maxParticles.
            settings.maxParticles = 100;
            settings.rateOverTime = 100;
            settings.startLifetime = {1.0f, 1.0f};
            settings.startSpeed = {1, 3};
            settings.startSize = {0.15f, 0.3f};
            settings.startColor = {1, 0.95f, 0.8f, 0.8f};
            settings.endAlpha = 0;
            settings.gravity = {0, -2, 0};
            settings.shapeAngle = 60;
            // Fixed seeds keep the runs comparable, and a different one for each effect keeps the
            // three from sharing one random sequence.
            settings.randomSeed = static_cast<std::uint32_t>(i + 1);
            effect.SetSettings(settings);
            effect.Play();
        }
        BuildHud();
    }

    // Gives the object a renderer and a new material named after it, and returns the same object
    // so that callers can go on to place it. The wall fragments don't use it, since each call
    // would make one more material.
    Engine::SceneObject& Mesh(Engine::SceneObject& object, MeshKind kind, Color color, ShaderKind shader) {
        auto& renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer.SetMesh(kind);
        renderer.SetSharedMaterial(Engine::Material::Create(object.GetName(), shader, color));
        return object;
    }

    // Both anchors are the same point, so the element does not stretch with its parent: `size` is
    // its size and `position` its offset from that point, in the canvas's layout units. An anchor
    // of {0.5, 1} with y = -90 lies 90 below the middle of the top edge.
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
        // Covers the same rectangle as the dark image before it, which shows through as the empty
        // part of the bar. The pointer is kept because Step changes the fill.
        progress = &Element<Engine::Image>(root, {0.5f, 1}, {0, -190}, {800, 40});
        progress->SetType(Engine::Image::Type::Filled);
        progress->SetFillMethod(Engine::Image::FillMethod::Horizontal);
        progress->SetColor({0.3f, 0.9f, 0.4f});
        for (int racer = 0; racer < 6; ++racer) {
            // The six markers run from x = -350 to x = 350 in steps of 140, in the same colours as
            // the racers' bodies.
            auto& marker = Element<Engine::Image>(root, {0.5f, 1}, {-350.0f + 140 * racer, -250}, {50, 50});
            marker.SetSprite("Circle");
            marker.SetColor({0.2f + 0.13f * racer, 0.9f - 0.1f * racer, 0.5f});
        }
        Element<Engine::Image>(root, {0, 0}, {150, 150}, {200, 200}).SetColor({0, 0, 0, 0.4f});
        fever = &Element<Engine::Image>(root, {0, 0}, {150, 150}, {200, 200});
        fever->SetType(Engine::Image::Type::Filled);
        fever->SetFillMethod(Engine::Image::FillMethod::Radial360);
        fever->SetColor({1, 0.5f, 0.1f});
        // Gets no text here; Step sets it on frame 0 and on each 30th frame after that.
        score = &Element<Engine::Text>(root, {1, 1}, {-150, -90}, {260, 80});
        score->SetFontSize(48);
        score->SetColor(Color::White());
        for (int i = 0; i < 8; ++i)
            Element<Engine::Image>(root, {1, 0}, {-80.0f - 100 * i, 80}, {80, 80}).SetColor({1, 1, 1, 0.6f});
    }

    void Frame() { loop.RunFrame(FrameTime); }

    // Everyone runs down the track; the HUD follows.
    void Step(int frame) {
        // 8 units a second, so about 0.133 a frame and 80 over 600 frames.
        const glm::vec3 forward{0, 0, 8 * FrameTime};
        camera->Translate(forward);
        // The racers move 2% farther than the camera each frame, so the view of them shifts slowly
        // instead of standing still.
        for (Engine::Transform* racer : racers) racer->Translate(forward * 1.02f);
        // Both gauges wrap around: the bar fills once in 600 frames, the radial one once in 120.
        // Frame 60 gives 0.1 and 0.5.
        progress->SetFillAmount(static_cast<float>(frame % 600) / 600.0f);
        fever->SetFillAmount(static_cast<float>(frame % 120) / 120.0f);
        // The label changes twice a second of game time, so only a few frames pay for new text;
        // frame 330 shows 110. Formatting into the member buffer adds no string allocation of its
        // own to allocs/frame.
        if (frame % 30 == 0) {
            std::snprintf(scoreText, sizeof scoreText, "%d", frame / 3);
            score->SetText(scoreText);
        }
    }

    // Must be declared before `loop`, which is constructed from it. The pointers below refer to
    // objects created in this scene and own nothing.
    Engine::Scene scene;
    Engine::FrameLoop loop{scene};
    Engine::Transform* camera = nullptr;
    std::vector<Engine::Transform*> racers;
    Engine::Image* progress = nullptr;
    Engine::Image* fever = nullptr;
    Engine::Text* score = nullptr;
    char scoreText[32] = "0";
};

// Both scenes run in one window with the same warm-up and frame count, so the difference between
// their figures comes from the scene and not from the set-up.
void BM_FrameTime(benchmark::State& state) {
    auto window = BenchSupport::OpenBenchWindow("bench_render_frame");
    for (auto _ : state) {
        const auto empty =
            BenchSupport::MeasureFrames<BenchSupport::EmptyScene>(*window, WarmUpFrames, MeasuredFrames);
        const auto race = BenchSupport::MeasureFrames<RaceScene>(*window, WarmUpFrames, MeasuredFrames);
        // The library expects seconds: a median of 8 ms is passed as 0.008 and printed as 8 ms
        // again.
        state.SetIterationTime(race.time.median / 1000.0);
        state.counters["race_median_ms"] = race.time.median;
        state.counters["race_p99_ms"] = race.time.p99;
        state.counters["empty_median_ms"] = empty.time.median;
        state.counters["empty_p99_ms"] = empty.time.p99;
        state.counters["allocs/frame"] = race.allocationsPerFrame;
    }
    state.SetLabel(window->GetVideoDriver());
}
// One iteration already runs hundreds of frames of each scene, so the library must not repeat it.
// Manual time makes the median the reported figure instead of the length of the whole pass.
BENCHMARK(BM_FrameTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Starts this same program again as child processes, which works only because main answers
// `--probe`.
void BM_StartupAndMemory(benchmark::State& state) {
    BenchSupport::MeasureStartupAndMemory(state);
}
BENCHMARK(BM_StartupAndMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The process is prepared first, for parent and child alike, before a window opens. The probe
// check comes before the benchmark library reads the arguments, which would reject `--probe` as
// unrecognized.
int main(int argc, char** argv) {
    BenchSupport::PrepareWindowProcess();
    // Child runs: --probe empty|race [--screenshot FILE]
    if (const char* kind = BenchSupport::ProbeKind(argc, argv)) {
        // Taken only in the exact form `--probe race --screenshot out.png`, five arguments with
        // the program name; otherwise the probe runs without a screenshot.
        const char* screenshot = argc == 5 && std::strcmp(argv[3], "--screenshot") == 0 ? argv[4] : nullptr;
        return std::strcmp(kind, "race") == 0
                   ? BenchSupport::RunWindowProbe<RaceScene>("bench_render_frame", screenshot)
                   : BenchSupport::RunWindowProbe<BenchSupport::EmptyScene>("bench_render_frame", screenshot);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
