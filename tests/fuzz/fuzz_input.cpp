// An input file's text (--input) through the scripted input's reader, then every step fed to the
// engine's input. Steps must come out in frame order, and a bad line is reported with its number.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Input.h"
#include "engine/core/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    std::string error;
    auto script = Engine::ScriptedInput::Parse(FuzzSupport::Text(data, size), "fuzz", error);
    if (!script) {
        if (error.rfind("fuzz line ", 0) != 0) FuzzSupport::Broken("a bad line is named");
        return 0;
    }
    const auto steps = script->Steps();
    for (size_t i = 1; i < steps.size(); ++i) {
        if (steps[i].frame < steps[i - 1].frame) FuzzSupport::Broken("steps in frame order");
    }
    Engine::Input input;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i + 1 < steps.size() && steps[i + 1].frame == steps[i].frame) continue;
        script->Feed(input, steps[i].frame);
        input.BeginFrame();
    }
    if (!script->IsDone()) FuzzSupport::Broken("every step is fed by its frame");
    return 0;
}
