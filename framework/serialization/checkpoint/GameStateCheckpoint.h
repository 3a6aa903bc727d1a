#pragma once
// A checkpoint: an edited data asset (a JSON file under assets/checkpoints/) holding a snapshot of
// preference entries, which GameStateCheckpointLoader writes into the store before the scene's other
// components are created, so the game starts in that state.
//
//   { "isActive": true, "alwaysLoadOnAwake": true,
//     "playerPrefsSnapshot": [ { "Key": "CurrentLevel", "Type": "Int", "Value": "9" } ] }
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace OsprelGames::GameStateCheckpoint {

// Which kind of preference entry an item writes.
enum class PrefType { String = 0, Int = 1, Float = 2 };

// "String", "Int" or "Float".
[[nodiscard]] std::string_view PrefTypeName(PrefType type);

// One preference entry of a snapshot.
struct PrefItem {
    // Display label, rebuilt on every edit as Key + ":" + tab + Value.
    std::string Name;
    std::string Key;
    PrefType Type = PrefType::String;
    // The value as text; Int and Float values are read as invariant-culture numbers.
    std::string Value;
};

class GameStateCheckpoint {
public:
    // The loader applies this checkpoint at all.
    bool isActive = true;
    // Apply on every start, not only on the first start of the installation.
    bool alwaysLoadOnAwake = true;
    // The entries, applied in list order.
    std::vector<PrefItem> playerPrefsSnapshot;

    // After every edit: relabels each item as Key + ":" + tab + Value.
    void OnValidate();

    // Reads a checkpoint file. On failure returns none and sets `error` to the file, the field and the
    // reason (an unknown member, a wrong type, an Int or Float value that is not a number).
    [[nodiscard]] static std::optional<GameStateCheckpoint> LoadFromFile(const std::string& path,
                                                                         std::string* error);
    // The same from parsed JSON; `sourceName` names the file in errors.
    [[nodiscard]] static std::optional<GameStateCheckpoint> FromJson(const nlohmann::ordered_json& json,
                                                                     std::string_view sourceName,
                                                                     std::string* error);
};

}  // namespace OsprelGames::GameStateCheckpoint
