/*
 * Reads JSON from text or files and writes it back as compact text, reporting failures through
 * return values and an optional error string. ReadJsonFile loads the text and passes it to
 * ParseJson, which checks the nesting before the parser builds anything, then turns parser
 * exceptions into a reason. The PoolJson functions write, empty and refill values that are kept
 * for reuse, and AppendLine adds a finished line to a log file.
 */
#include "engine/platform/Json.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the rest reads well alone.
std::string ParserReason(const nlohmann::json::exception& exception) {
    std::string_view text = exception.what();
    if (!text.empty() && text.front() == '[') {
        if (const size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

// Where nesting first goes past `maxDepth` (outside strings), or npos. Text that is not JSON may be
// judged wrongly here; the parser reports it anyway.
size_t FindTooDeep(std::string_view text, int maxDepth) {
    // Counts open brackets without matching their kinds. With a limit of 64, the 65th bracket open
    // at once is the one whose offset is returned.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and the second of two backslashes does not escape what follows.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket must not take the depth below zero, or later openers would
            // be undercounted.
            --depth;
        }
    }
    return std::string_view::npos;
}

// "line L, column C" of a byte offset, both from 1, as the parser counts them.
std::string Place(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

using Json = nlohmann::ordered_json;

// Appends the start of `value` to `out` until it is longer than `budget`. Each level of nesting adds a
// character before going deeper, so the recursion is no deeper than the budget.
void AppendPreview(const Json& value, size_t budget, std::string& out) {
    if (out.size() > budget) return;
    const auto appendText = [&](const std::string& text) {
        // One byte more than the budget is enough to push `out` past it, so a huge string is never
        // escaped whole. The cut may fall inside a UTF-8 sequence, which the replace handler
        // accepts where the default one would throw.
        const std::string shown = text.size() > budget ? text.substr(0, budget + 1) : text;
        out += Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    if (value.is_object()) {
        out += '{';
        bool first = true;
        // The size is checked again before each member, so a long container stops soon after the
        // budget is passed. The closing bracket is still added; JsonPreview cuts the excess.
        for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            appendText(it.key());
            out += ':';
            AppendPreview(it.value(), budget, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            AppendPreview(*it, budget, out);
        }
        out += ']';
    } else if (value.is_string()) {
        appendText(value.get_ref<const std::string&>());
    } else {
        out += value.dump();
    }
}

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string* error) {
    // Runs before the parser, so no value nested past the limit is ever built, copied or
    // destroyed.
    if (const size_t tooDeep = FindTooDeep(text, MaxJsonDepth); tooDeep != std::string_view::npos) {
        SetError(error,
                 "nested deeper than " + std::to_string(MaxJsonDepth) + " levels at " + Place(text, tooDeep));
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& exception) {
        SetError(error, ParserReason(exception));
    } catch (const std::exception& exception) {
        // Catches what is not nlohmann's own, such as std::bad_alloc, whose message has no prefix
        // to strip.
        SetError(error, exception.what());
    }
    return std::nullopt;
}

std::string ToJsonText(const nlohmann::ordered_json& value) {
    // The replace handler keeps dump() from throwing on strings that are not valid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

PoolString ToJsonText(const PoolJson& value) {
    PoolString text;
    AppendJsonText(value, text);
    return text;
}

void AppendJsonText(const PoolJson& value, PoolString& text) {
    // What dump(-1, ' ', false, replace) does, with its writer on the lists.
    using Writer = nlohmann::detail::output_string_adapter<char, PoolString>;
    nlohmann::detail::serializer<PoolJson> serializer(
        std::allocate_shared<Writer>(PoolAllocator<Writer>{}, text), ' ', PoolJson::error_handler_t::replace);
    // The arguments are no pretty printing, no ASCII escaping and no indent. The serializer comes
    // from nlohmann's detail namespace, so check this call when the library is upgraded.
    serializer.dump(value, false, false, 0);
}

void EmptyJson(PoolJson& value) {
    // Numbers, texts and other plain values keep their content; clear() would reset them.
    if (!value.is_structured()) return;
    for (PoolJson& member : value) EmptyJson(member);
    value.clear();
}

void ReserveMembers(PoolJson& value, size_t count) {
    EmptyJson(value);
    // An object stays in place and keeps the storage it has. Anything else is replaced, and an
    // array is already empty by then.
    if (!value.is_object()) value = PoolJson::object();
    value.get_ref<PoolJson::object_t&>().reserve(count);
}

std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxChars) {
    std::string text;
    AppendPreview(value, maxChars, text);
    // With maxChars 10, a longer text keeps 7 characters and gains "...", 10 in all.
    if (text.size() > maxChars) text = text.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return text;
}

std::optional<nlohmann::ordered_json> ReadJsonFile(const std::string& path, std::string* error) {
    std::string reason;
    const std::optional<std::string> text = ReadRegularFile(path, MaxJsonFileBytes, &reason);
    if (!text) {
        SetError(error, "'" + path + "': cannot read: " + reason);
        return std::nullopt;
    }
    std::optional<nlohmann::ordered_json> value = ParseJson(*text, &reason);
    if (!value) SetError(error, "'" + path + "': " + reason);
    return value;
}

bool AppendLine(const std::string& path, std::string_view line) {
    assert(line.find('\n') == std::string_view::npos && "a JSON-lines entry must be one line");
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        Log::Error("Cannot append to '" + path + "': " + std::strerror(errno));
        return false;
    }
    // Each step runs only if the one before succeeded, so errno still belongs to the first
    // failure.
    bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    written = written && std::fputc('\n', file) != EOF;
    written = written && std::fflush(file) == 0;
    // Saved before fclose, which may change errno. A failing fclose counts only when the writes
    // had succeeded, so the first reason is the one logged.
    int writeErrno = written ? 0 : errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        Log::Error("Cannot append to '" + path + "': " + std::strerror(writeErrno));
        return false;
    }
    return true;
}

}  // namespace Engine
