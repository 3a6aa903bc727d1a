#pragma once
// JSON reading and writing on nlohmann-json, without exceptions escaping to the caller.
// ordered_json keeps members in insertion order, which stored formats rely on.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// Parses one JSON document. On failure returns nullopt and, when `error` is given, sets it to the
// parser's reason with the line and column.
[[nodiscard]] std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string* error);

// Compact one-line text. NOTE: invalid UTF-8 in strings is written as U+FFFD instead of failing,
// and NaN or infinite numbers are written as null.
[[nodiscard]] std::string ToJsonText(const nlohmann::ordered_json& value);

// Reads and parses a whole file. On failure `error` names the file and the reason (for a parse error
// with the line and column).
[[nodiscard]] std::optional<nlohmann::ordered_json> ReadJsonFile(const std::string& path, std::string* error);

// Appends `line` and a newline to the file (created if missing) and flushes it, for JSON-lines logs.
// `line` must not contain a newline. Returns false and logs the file and reason on failure.
bool AppendLine(const std::string& path, std::string_view line);

}  // namespace Engine
