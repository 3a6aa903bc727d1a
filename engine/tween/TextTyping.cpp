/*
 * Builds the text a typing tween shows at a given progress, working on UTF-8 bytes but counting in
 * characters. UnitLength is the single place that decides what one character or tag is; counting,
 * prefix cutting and scrambling all step through it, so their numbers agree. TypeTextAt writes the
 * typed part of the end text first, then fills up behind it from the scramble set or from the
 * start text.
 */
#include "engine/tween/TextTyping.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr std::string_view UppercaseChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view LowercaseChars = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view NumeralChars = "0123456789";
constexpr std::string_view AllChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Bytes of the unit that begins at `at`: a whole tag (rich text) or one code point. A broken UTF-8
// sequence yields its bytes one by one rather than swallowing what follows.
size_t UnitLength(std::string_view text, size_t at, bool richText, bool& isTag) {
    const auto lead = static_cast<unsigned char>(text[at]);
    isTag = false;
    if (richText && lead == '<') {
        // A '<' that never closes falls through and counts as an ordinary character.
        const size_t close = text.find('>', at + 1);
        if (close != std::string_view::npos) {
            isTag = true;
            return close - at + 1;
        }
    }
    // The lead byte's top bits announce the length; a stray continuation byte counts as 1. The
    // loop below stops early at a byte that doesn't continue the sequence: E2 82 followed by 'A'
    // gives a unit of 2.
    const size_t expected = lead < 0x80           ? 1
                            : (lead >> 5) == 0x6  ? 2
                            : (lead >> 4) == 0xE  ? 3
                            : (lead >> 3) == 0x1E ? 4
                                                  : 1;
    size_t length = 1;
    while (length < expected && at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// Bytes of the part of `text` that holds its first `count` characters and every tag before the
// next one.
size_t PrefixBytes(std::string_view text, int count, bool richText) {
    size_t at = 0;
    int seen = 0;
    while (at < text.size()) {
        bool isTag = false;
        const size_t length = UnitLength(text, at, richText, isTag);
        if (!isTag) {
            // Stopping only at a character lets tags through after the last counted one: for
            // "<b>ab</b>", count 0 gives 3 bytes, 1 gives 4 and 2 gives all 9.
            if (seen == count) break;
            ++seen;
        }
        at += length;
    }
    return at;
}

// The view may point into `options`, which must outlive it. It is never empty, so there is always
// a character to draw.
std::string_view ScrambleSet(const TextTweenOptions& options) {
    switch (options.scrambleMode) {
        case ScrambleMode::Uppercase:
            return UppercaseChars;
        case ScrambleMode::Lowercase:
            return LowercaseChars;
        case ScrambleMode::Numerals:
            return NumeralChars;
        case ScrambleMode::Custom:
            if (!options.scrambleChars.empty()) return options.scrambleChars;
            break;
        case ScrambleMode::None:
        case ScrambleMode::All:
            break;
    }
    return AllChars;
}

// Appends `count` characters drawn uniformly from the code points of `set`.
void AppendScrambled(std::string_view set, int count, Random& random, std::string& out) {
    const int size = CountTypedCharacters(set, false);
    for (int i = 0; i < count; ++i) {
        const size_t from = PrefixBytes(set, random.Range(0, size), false);
        bool isTag = false;
        out.append(set.substr(from, UnitLength(set, from, false, isTag)));
    }
}

}  // namespace

int CountTypedCharacters(std::string_view text, bool richTextEnabled) {
    int count = 0;
    for (size_t at = 0; at < text.size();) {
        bool isTag = false;
        at += UnitLength(text, at, richTextEnabled, isTag);
        count += isTag ? 0 : 1;
    }
    return count;
}

void TypeTextAt(std::string_view start, std::string_view end, float t, const TextTweenOptions& options,
                Random& random, std::string& out) {
    const bool rich = options.richTextEnabled;
    const float progress = std::clamp(t, 0.0f, 1.0f);
    const int endCount = CountTypedCharacters(end, rich);
    // Halves round up: 5 characters at t = 0.5 give 3. The full text can therefore appear before t
    // = 1, as at t = 0.95.
    const int typed = std::clamp(static_cast<int>(std::lround(progress * endCount)), 0, endCount);
    // `start` must not view the storage of `out`, which is overwritten here before `start` is
    // read.
    out.assign(end.substr(0, typed == endCount ? end.size() : PrefixBytes(end, typed, rich)));
    if (typed == endCount) return;

    if (options.scrambleMode != ScrambleMode::None) {
        AppendScrambled(ScrambleSet(options), endCount - typed, random, out);
        return;
    }
    // The shown length runs steadily from the start's to the end's.
    const int startCount = CountTypedCharacters(start, rich);
    const auto shown = static_cast<int>(std::lround(startCount + progress * (endCount - startCount)));
    // Bounded by what the start text has left. From 10 characters to 4 at t = 0.5, typed is 2 and
    // shown is 7, so the tail is min(8, 5) = 5.
    const int tail = std::min(startCount - typed, shown - typed);
    if (tail <= 0) return;
    const std::string_view rest = start.substr(PrefixBytes(start, typed, rich));
    out.append(rest.substr(0, PrefixBytes(rest, tail, rich)));
}

}  // namespace Engine
