// One whole frame of the frame loop with 100 ticking components and 200 running tweens (frame and
// physics tweens, sequences with callbacks), and the heap allocations of a steady frame, counted by
// the shared heap counter. The "allocs/frame" counter should read 0.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/HeapCounter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/tween/TweenSystem.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::UpdateType;

constexpr float FrameTime = 1.0f / 60.0f;

// A component with every tick hook, doing a little work in each.
struct Ticker : Engine::Component {
    float accumulated = 0;
    void OnPhysicsTick() override { accumulated += GetScene().GetTime().DeltaTime(); }
    void OnFrameTick() override { GetTransform().SetLocalPosition({accumulated, 0, 0}); }
    void OnLateFrameTick() override { accumulated *= 0.5f; }
};

// 100 ticking components and 200 endless tweens: 100 moves, 40 float values, 30 physics rotations,
// 30 in 10 sequences.
struct TweenScene {
    TweenScene() : loop(scene) {
        for (int i = 0; i < 100; ++i) scene.CreateObject("ticker").AddComponent<Ticker>();
        auto& tweens = scene.GetSystem<Engine::TweenSystem>();
        for (int i = 0; i < 100; ++i) {
            auto& object = scene.CreateObject("mover");
            tweens.Move(object.GetTransform(), {static_cast<float>(i), 1, 2}, 0.5f + 0.01f * i)
                .SetLoops(-1, LoopType::Yoyo)
                .SetEase(Ease::InOutSine);
        }
        for (int i = 0; i < 40; ++i) {
            tweens.To<float>([this, i] { return values[i]; }, [this, i](float v) { values[i] = v; }, 1, 0.3f)
                .SetLoops(-1)
                .SetEase(Ease::OutBounce);
        }
        for (int i = 0; i < 30; ++i) {
            auto& object = scene.CreateObject("spinner");
            tweens.Rotate(object.GetTransform(), {0, 90, 0}, 0.4f)
                .SetUpdate(UpdateType::Physics)
                .SetLoops(-1, LoopType::Yoyo);
        }
        for (int i = 0; i < 10; ++i) {
            auto& object = scene.CreateObject("pulsing");
            Engine::Transform& transform = object.GetTransform();
            tweens.CreateSequence()
                .Append(tweens.Scale(transform, 1.2f, 0.1f))
                .Join(tweens.LocalMoveY(transform, 1, 0.1f))
                .AppendCallback([this] { ++callbacks; })
                .Append(tweens.Scale(transform, 1.0f, 0.2f))
                .AppendInterval(0.05f)
                .SetLoops(-1);
        }
        loop.RunFrames(30, FrameTime);  // past every tween's first start: steady from here
    }

    Engine::Scene scene;
    Engine::FrameLoop loop;
    float values[40] = {};
    long long callbacks = 0;
};

void BM_FrameLoop(benchmark::State& state) {
    Engine::Log::SetTerminalEnabled(false);
    TweenScene tweenScene;
    const long long before = BenchSupport::HeapAllocations();
    for (auto _ : state) tweenScene.loop.RunFrame(FrameTime);
    const long long allocations = BenchSupport::HeapAllocations() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["root tweens"] =
        static_cast<double>(tweenScene.scene.GetSystem<Engine::TweenSystem>().ActiveCount());
    benchmark::DoNotOptimize(tweenScene.callbacks);
}
BENCHMARK(BM_FrameLoop);

}  // namespace

BENCHMARK_MAIN();
