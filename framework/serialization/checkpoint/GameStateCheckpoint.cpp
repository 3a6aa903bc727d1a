/*
 * Turns checkpoint JSON into a GameStateCheckpoint and refuses entries whose number text would not
 * parse when written to the store. LoadFromFile passes the parsed file to FromJson, which walks
 * the top-level members and gives each snapshot entry to ReadItem. The first fault ends the
 * reading: Fail words it, and the caller gets no partial checkpoint. Numbers are only test-parsed
 * here and stay text until the loader converts them.
 */
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Json.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::GameStateCheckpoint {

namespace {

using Json = nlohmann::ordered_json;
using OsprelGames::Serialization::SerializationUtils;

// Returns false so that ReadItem can report and leave in one statement; FromJson ignores the
// result and returns nullopt itself. A bad type in the second entry of a.json reads "a.json:
// playerPrefsSnapshot[1].Type: must be ...". A null `error` drops the text, not the failure.
bool Fail(std::string* error, std::string_view sourceName, const std::string& field,
          const std::string& reason) {
    if (error) *error = std::string(sourceName) + ": " + field + ": " + reason;
    return false;
}

std::optional<PrefType> PrefTypeFromName(std::string_view name) {
    // Compares against PrefTypeName, so reading and printing share one spelling. The match is
    // exact: "int" or an empty text gives none. A new PrefType has to join this list too, or its
    // name is refused.
    for (PrefType type : {PrefType::String, PrefType::Int, PrefType::Float}) {
        if (PrefTypeName(type) == name) return type;
    }
    return std::nullopt;
}

// Whether `value` is what the loader will be able to write for `type`.
bool ValueParses(PrefType type, const std::string& value) {
    switch (type) {
        case PrefType::String:
            return true;
        case PrefType::Float:
            return SerializationUtils::TryParseFloatString(value).has_value();
        case PrefType::Int:
            // The float parser answers with an optional, but this conversion signals bad text by
            // throwing, so the exception becomes a plain false here.
            try {
                (void)SerializationUtils::FromStringToObject<int>(value);
                return true;
            } catch (const Serialization::SerializationException&) {
                return false;
            }
    }
    return false;
}

bool ReadItem(const Json& json, const std::string& field, std::string_view sourceName, PrefItem& item,
              std::string* error) {
    if (!json.is_object()) return Fail(error, sourceName, field, "must be an object");
    // Runs before the members are read for two reasons: a misspelt "value" is reported as unknown
    // rather than as a missing Value, and the later get<std::string>() calls can rely on every
    // member being a string.
    for (const auto& [member, value] : json.items()) {
        // "Name" is accepted but its text is not used, since OnValidate rebuilds the label.
        if (member != "Name" && member != "Key" && member != "Type" && member != "Value") {
            return Fail(error, sourceName, field + "." + member, "unknown member");
        }
        if (!value.is_string()) return Fail(error, sourceName, field + "." + member, "must be a text");
    }
    // An absent member reads as empty text, so a missing Key fails like an empty one, and a
    // missing Type fails as a name that matches nothing.
    const auto text = [&](const char* member) {
        return json.contains(member) ? json[member].get<std::string>() : "";
    };
    item.Key = text("Key");
    if (item.Key.empty()) return Fail(error, sourceName, field + ".Key", "must be given and not empty");
    const std::optional<PrefType> type = PrefTypeFromName(text("Type"));
    if (!type) return Fail(error, sourceName, field + ".Type", "must be \"String\", \"Int\" or \"Float\"");
    item.Type = *type;
    // Presence is tested apart from the text because an empty Value is valid for a String entry,
    // while an absent one is not.
    if (!json.contains("Value")) return Fail(error, sourceName, field + ".Value", "must be given");
    item.Value = text("Value");
    if (!ValueParses(item.Type, item.Value)) {
        return Fail(
            error, sourceName, field + ".Value",
            "'" + item.Value + "' is not " + (item.Type == PrefType::Int ? "a 32-bit integer" : "a number"));
    }
    return true;
}

}  // namespace

std::string_view PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::String:
            return "String";
        case PrefType::Int:
            return "Int";
        case PrefType::Float:
            return "Float";
    }
    return "?";
}

void GameStateCheckpoint::OnValidate() {
    for (PrefItem& item : playerPrefsSnapshot) item.Name = item.Key + ":\t" + item.Value;
}

std::optional<GameStateCheckpoint> GameStateCheckpoint::LoadFromFile(const std::string& path,
                                                                     std::string* error) {
    const std::optional<Json> json = Engine::ReadJsonFile(path, error);
    if (!json) return std::nullopt;
    return FromJson(*json, path, error);
}

std::optional<GameStateCheckpoint> GameStateCheckpoint::FromJson(const Json& json,
                                                                 std::string_view sourceName,
                                                                 std::string* error) {
    GameStateCheckpoint checkpoint;
    if (!json.is_object()) {
        Fail(error, sourceName, "(top level)", "must be an object");
        return std::nullopt;
    }
    // No member is required: an empty object gives an active checkpoint that always loads and has
    // no entries.
    for (const auto& [member, value] : json.items()) {
        if (member == "isActive" || member == "alwaysLoadOnAwake") {
            if (!value.is_boolean()) {
                Fail(error, sourceName, member, "must be true or false");
                return std::nullopt;
            }
            (member == "isActive" ? checkpoint.isActive : checkpoint.alwaysLoadOnAwake) = value.get<bool>();
        } else if (member == "playerPrefsSnapshot") {
            if (!value.is_array()) {
                Fail(error, sourceName, member, "must be a list of items");
                return std::nullopt;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                PrefItem item;
                if (!ReadItem(value[i], member + "[" + std::to_string(i) + "]", sourceName, item, error)) {
                    return std::nullopt;
                }
                // Entries with the same Key are all kept, in file order, and the loader writes
                // them one after another.
                checkpoint.playerPrefsSnapshot.push_back(std::move(item));
            }
        } else {
            Fail(error, sourceName, member, "unknown member");
            return std::nullopt;
        }
    }
    // ReadItem leaves Name empty, so the labels are built once the list is complete.
    checkpoint.OnValidate();
    return checkpoint;
}

}  // namespace OsprelGames::GameStateCheckpoint
