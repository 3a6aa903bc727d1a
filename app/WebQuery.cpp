/*
 * Turns a page address's query into command-line words. ArgumentsFromQuery cuts the text at each
 * '&' and '=', decodes the pieces and sorts them by two lists of permitted names; whatever is on
 * neither list, or is a flag with an unclear value, goes to the ignored list instead.
 */
#include "app/WebQuery.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace {

constexpr std::array<std::string_view, 6> Flags{"autoplay",        "mute",    "fixed-step",
                                                "print-analytics", "verbose", "quiet"};
constexpr std::array<std::string_view, 5> Options{"seed", "races", "frames", "log-level", "monetize"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' as a space and %XX as its byte; a '%' without two hex digits stays as written.
std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // The bounds test above wants two characters after the '%', so a final "%4" is kept as
            // text. "%2D" gives 2 * 16 + 13 = 45, which is '-'.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A flag's value: on, off, or neither (nullopt).
std::optional<bool> FlagValue(const std::string& value) {
    const std::string word = Lower(value);
    if (word.empty() || word == "1" || word == "true" || word == "yes" || word == "on") return true;
    if (word == "0" || word == "false" || word == "no" || word == "off") return false;
    return std::nullopt;
}

bool Contains(const auto& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

WebArguments ArgumentsFromQuery(std::string_view query) {
    WebArguments result;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        // Doubled or trailing separators, as in "mute&&seed=1", leave empty pairs.
        if (pair.empty()) continue;
        // Split before decoding, so an encoded %26 or %3D stays inside its value. Only the first
        // '=' counts: "seed=1=2" has the value "1=2".
        const size_t equals = pair.find('=');
        const std::string name = Decode(pair.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? "" : Decode(pair.substr(equals + 1));
        if (Contains(Flags, name)) {
            const std::optional<bool> on = FlagValue(value);
            if (!on) {
                // A recognised "off" lands in neither list; only a value that is neither on nor
                // off is reported.
                result.ignored.push_back(name + "=" + value);
            } else if (*on) {
                result.arguments.push_back("--" + name);
            }
        } else if (Contains(Options, name)) {
            // One word, so a value that looks like an option ("--data-dir") stays a value.
            result.arguments.push_back("--" + name + "=" + value);
        } else {
            result.ignored.push_back(name);
        }
    }
    return result;
}
