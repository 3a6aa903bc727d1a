// Reading an input file (--input) of 200,000 steps: listed backwards beside the same steps in order,
// which must cost about the same (each step once placed in order was quadratic for a backwards file).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/ScriptedInput.h"

namespace {

constexpr int Steps = 200000;

std::string Script(bool backwards) {
    std::string text;
    for (int i = 0; i < Steps; ++i) {
        const int frame = backwards ? Steps - i : i;
        text += std::to_string(frame) + (frame % 2 ? " press 270 400\n" : " release\n");
    }
    return text;
}

void Parse(benchmark::State& state, bool backwards) {
    const std::string text = Script(backwards);
    for (auto _ : state) {
        std::string error;
        auto script = Engine::ScriptedInput::Parse(text, "bench input", error);
        benchmark::DoNotOptimize(script);
    }
    state.SetItemsProcessed(state.iterations() * Steps);
}

void BM_InputScriptInOrder(benchmark::State& state) {
    Parse(state, false);
}
void BM_InputScriptBackwards(benchmark::State& state) {
    Parse(state, true);
}
BENCHMARK(BM_InputScriptInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputScriptBackwards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
