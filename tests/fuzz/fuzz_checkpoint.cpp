// A checkpoint file's text through the JSON reader and the checkpoint reader; a checkpoint that reads
// is applied by its loader to a store, as at the game's start.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Scene.h"
#include "engine/platform/Json.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"
#include "framework/serialization/checkpoint/GameStateCheckpointLoader.h"

using OsprelGames::GameStateCheckpoint::GameStateCheckpoint;
using OsprelGames::GameStateCheckpoint::GameStateCheckpointLoader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    const auto json = Engine::ParseJson(FuzzSupport::Text(data, size), nullptr);
    if (!json) return 0;
    std::string error;
    auto checkpoint = GameStateCheckpoint::FromJson(*json, "fuzz.json", &error);
    if (!checkpoint) {
        if (error.empty()) FuzzSupport::Broken("a refused checkpoint says why");
        return 0;
    }
    auto prefs = Engine::PrefsStore::CreateInMemory();
    Engine::Scene scene;
    scene.SetPrefs(prefs.get());
    auto shared = std::make_shared<const GameStateCheckpoint>(std::move(*checkpoint));
    Engine::ConstructionScope batch(scene);
    scene.CreateObject("Checkpoint").AddComponent<GameStateCheckpointLoader>().SetCheckpoint(shared);
    return 0;
}
