#pragma once
// JSON reading and writing on nlohmann-json, without exceptions escaping to the caller.
// ordered_json keeps members in insertion order, which stored formats rely on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Memory.h"

namespace Engine {

// Arrays and objects nested deeper than this are refused by the readers below: writing, comparing and
// copying a value recurse, so a deep one from outside would overflow the stack.
inline constexpr int MaxJsonDepth = 64;
// The largest JSON file ReadJsonFile reads (level, catalogue and checkpoint files are a few KB).
inline constexpr size_t MaxJsonFileBytes = 1024 * 1024;

// Parses one JSON document. On failure returns nullopt and, when `error` is given, sets it to the
// parser's reason with the line and column. Nesting deeper than MaxJsonDepth is a failure.
[[nodiscard]] std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string* error);

// A JSON value whose members and texts live on the engine's free lists, for values made and
// dropped all race long (analytics events): once a race's busiest moment has been seen they stop
// asking the heap. Same member order and the same text as ordered_json.
using PoolJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, PoolString, bool, std::int64_t,
                                      std::uint64_t, double, PoolAllocator>;

// Compact one-line text. NOTE: invalid UTF-8 in strings is written as U+FFFD instead of failing,
// and NaN or infinite numbers are written as null.
[[nodiscard]] std::string ToJsonText(const nlohmann::ordered_json& value);
[[nodiscard]] PoolString ToJsonText(const PoolJson& value);
// The same text appended to `text`, so a kept string's room is reused; nothing else is asked of the
// heap (dump() would make its writer with the heap's make_shared).
void AppendJsonText(const PoolJson& value, PoolString& text);
// Empties an object or array from its innermost members out, so none is destroyed still holding
// members: nlohmann destroys a non-empty container through a stack it takes from the heap. A value
// kept from event to event is emptied this way before it is filled again.
void EmptyJson(PoolJson& value);
// Makes `value` an object (emptied as above) with room for `count` members, so filling it up to
// there takes no new block.
void ReserveMembers(PoolJson& value, size_t count);

// The start of a value's compact text for messages: at most `maxChars` characters, cut with "..." when
// longer. Only what is shown is written, so a huge or deep value costs no more than a small one.
[[nodiscard]] std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxChars);

// Reads and parses a whole regular file of at most MaxJsonFileBytes. On failure `error` names the file
// and the reason (for a parse error with the line and column).
[[nodiscard]] std::optional<nlohmann::ordered_json> ReadJsonFile(const std::string& path, std::string* error);

// Appends `line` and a newline to the file (created if missing) and flushes it, for JSON-lines logs.
// `line` must not contain a newline. Returns false and logs the file and reason on failure.
bool AppendLine(const std::string& path, std::string_view line);

}  // namespace Engine
