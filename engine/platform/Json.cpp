#include "engine/platform/Json.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The whole file as bytes; nullopt with the reason in `error` when it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        SetError(error, std::string("read failed: ") + std::strerror(readErrno));
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string* error) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& exception) {
        SetError(error, ParserReason(exception));
    } catch (const std::exception& exception) {
        SetError(error, exception.what());
    }
    return std::nullopt;
}

std::string ToJsonText(const nlohmann::ordered_json& value) {
    // The replace handler keeps dump() from throwing on strings that are not valid UTF-8.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<nlohmann::ordered_json> ReadJsonFile(const std::string& path, std::string* error) {
    std::string reason;
    const std::optional<std::string> text = ReadFileText(path, &reason);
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
    bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    written = written && std::fputc('\n', file) != EOF;
    written = written && std::fflush(file) == 0;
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
