// A level file's text through the JSON reader and the level checker; a level that passes is built
// into a scene, as the game builds it. Bad input must be reported, never crash or hang.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Scene.h"
#include "engine/platform/Json.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    const auto json = Engine::ParseJson(FuzzSupport::Text(data, size), nullptr);
    if (!json) return 0;
    ContentReport report;
    const auto level = ParseLevelDescription(*json, "fuzz.json", Tuning::BotLimits, report);
    if (level.has_value() != report.Ok())
        FuzzSupport::Broken("a level is given exactly when there is no error");
    if (!level) return 0;
    if (level->walls.size() > static_cast<size_t>(LevelLimits::MaxWalls)) FuzzSupport::Broken("wall limit");
    Engine::Scene scene;
    scene.Instantiate(MakeLevelTemplate(*level));
    return 0;
}
