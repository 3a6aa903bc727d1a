/*
 * Converts single values to and from the text kept in the saved states, without consulting the
 * locale. Floating and decimal texts are first taken apart by ScanNumber, then rebuilt for the
 * floating parser or handed to Decimal; vectors, quaternions and colours are lists of floats
 * inside a prefix and a closing parenthesis. Failures follow two policies: the float, double and
 * decimal readers log and return zero, while the integer, bool and char readers throw
 * SerializationException. The vector readers mix both: a wrong shape throws, but a bad component
 * is logged and read as zero.
 */
#include "framework/serialization/SerializationUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/platform/CharConv.h"
#include "engine/platform/Log.h"

namespace OsprelGames::Serialization {

namespace {

// The white space the number and bool readers skip: tab, line feed, vertical tab, form feed, carriage
// return and blank.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Only ASCII capitals of `text` are folded, so the second argument must already be lower case or
// nothing with a capital in it can match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerCaseWord[i]) return false;
    }
    return true;
}

// Adds only the closing quote; the prefix has to end with the opening one.
std::string Quoted(std::string_view prefix, std::string_view value) {
    std::string message(prefix);
    message += value;
    message += '\'';
    return message;
}

// A number text taken apart: sign, the digits without group separators, how many of them follow the
// point, and the exponent.
struct ScannedNumber {
    bool negative = false;
    std::string digits;
    int fractionDigits = 0;
    long long exponent = 0;
};

// The invariant-culture number grammar: white space around, a leading sign, digits with "," group
// separators before the point, a decimal point, then an exponent (floating values) or a trailing sign
// (decimals).
std::optional<ScannedNumber> ScanNumber(std::string_view text, bool allowExponent, bool allowTrailingSign) {
    // One index moves through the text in phases: leading white space and sign, digits, exponent,
    // then a tail that must be used up entirely. For "1,234.50" this yields the digits "123450"
    // with fractionDigits 2.
    ScannedNumber number;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsWhite(text[i])) ++i;
    bool signSeen = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        signSeen = true;
        ++i;
    }
    bool anyDigit = false;
    bool pointSeen = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            number.digits += c;
            if (pointSeen) ++number.fractionDigits;
            anyDigit = true;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else if (c == ',' && anyDigit && !pointSeen) {
            // A group separator: skipped.
        } else {
            break;
        }
    }
    // Rejects texts such as "." or "-", and also sends words like "NaN" back to the caller, which
    // then tries ScanSpecialWord.
    if (!anyDigit) return std::nullopt;
    if (allowExponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            long long exponent = 0;
            for (; j < n && IsDigit(text[j]); ++j) {
                // Saturates far beyond any representable magnitude.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
            }
            number.exponent = negativeExponent ? -exponent : exponent;
            // The index moves past the "e" only once an exponent digit has been seen, so "5e" and
            // "5e+" stop at the "e" and fail in the tail.
            i = j;
        }
        // Otherwise the "e" is not part of the number and the end check below rejects it.
    }
    // White space may stand on either side of a trailing sign. signSeen is shared with the leading
    // sign, so "5-" is -5 for decimals but "-5-" is rejected.
    for (; i < n; ++i) {
        if (IsWhite(text[i])) continue;
        if (allowTrailingSign && !signSeen && (text[i] == '+' || text[i] == '-')) {
            number.negative = text[i] == '-';
            signSeen = true;
            continue;
        }
        return std::nullopt;
    }
    return number;
}

// "NaN", "Infinity", "-Infinity" (any case, optional sign, white space around).
std::optional<double> ScanSpecialWord(std::string_view text) {
    text = TrimWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (EqualsIgnoringCase(text, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    const std::optional<ScannedNumber> number = ScanNumber(text, true, false);
    if (!number) {
        if (const std::optional<double> special = ScanSpecialWord(text)) return F(*special);
        return std::nullopt;
    }
    // Rebuilt in the one form std::from_chars reads, which never looks at the locale.
    const size_t integerDigits = number->digits.size() - size_t(number->fractionDigits);
    // "1,234.50" becomes "1234.50e0" and "-.5" becomes "-0.5e0": there is always a digit before
    // the point and always an exponent.
    std::string canonical;
    canonical.reserve(number->digits.size() + 24);
    if (number->negative) canonical += '-';
    canonical.append(number->digits, 0, integerDigits);
    if (integerDigits == 0) canonical += '0';
    canonical += '.';
    canonical.append(number->digits, integerDigits);
    canonical += 'e';
    canonical += std::to_string(number->exponent);

    F result = 0;
    const auto [end, error] = Engine::FromChars(canonical.data(), canonical.data() + canonical.size(), result,
                                                std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero, as the stored data's other readers do.
        const size_t firstSignificant = number->digits.find_first_not_of('0');
        // The power of ten of the first non-zero digit tells overflow from underflow, since the
        // error code is the same for both. "1e400" gives 1 - 1 - 0 + 400 = 400, so infinity;
        // "0.001e-400" has digits "0001" and gives 1 - 1 - 3 - 400 = -403, so zero.
        const long long leadingExponent =
            (long long)integerDigits - 1 - (long long)firstSignificant + number->exponent;
        const F magnitude = leadingExponent > 0 ? std::numeric_limits<F>::infinity() : F(0);
        return number->negative ? -magnitude : magnitude;
    }
    // A partial read counts as a failure too: the parser must have consumed the whole rebuilt
    // text.
    if (error != std::errc() || end != canonical.data() + canonical.size()) return std::nullopt;
    return result;
}

template <class F>
std::string WriteFixed(F value) {
    // These are words ScanSpecialWord accepts, so values that are not finite can be read back.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The largest double has 309 integer digits.
    char buffer[340];
    // Besides 309 digits the buffer must hold a sign, the point and the fraction, which leaves
    // room for 29 fraction digits. A larger FractionDigits could make the conversion fail for huge
    // values, and the result would then be an empty string.
    const auto [end, error] = Engine::ToChars(buffer, buffer + sizeof(buffer), value,
                                              std::chars_format::fixed, SerializationUtils::FractionDigits);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void AppendUtf8(std::string& text, char16_t unit) {
    // U+00E9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
    if (unit < 0x80) {
        text += char(unit);
    } else if (unit < 0x800) {
        text += char(0xC0 | (unit >> 6));
        text += char(0x80 | (unit & 0x3F));
    } else {
        // Lone surrogate units take the same three-byte form, so they survive a round trip.
        text += char(0xE0 | (unit >> 12));
        text += char(0x80 | ((unit >> 6) & 0x3F));
        text += char(0x80 | (unit & 0x3F));
    }
}

}  // namespace

// The quiet variant: the caller gets an empty result and nothing is logged, so it can tell a bad
// text from a stored zero.
std::optional<float> SerializationUtils::TryParseFloatString(std::string_view value) {
    return ParseFloating<float>(value);
}

// Logs and carries on with zero instead of throwing, so one unreadable number does not stop the
// rest of a load.
float SerializationUtils::ParseFloatString(std::string_view value) {
    if (const std::optional<float> result = ParseFloating<float>(value)) return *result;
    Engine::Log::Error(Quoted("Can't parse float from value: '", value));
    return 0;
}

double SerializationUtils::ParseDoubleString(std::string_view value) {
    if (const std::optional<double> result = ParseFloating<double>(value)) return *result;
    Engine::Log::Error(Quoted("Can't parse double from value: '", value));
    return 0;
}

Decimal SerializationUtils::ParseDecimalString(std::string_view value) {
    // Decimals take no exponent but may carry a trailing sign. A text can scan well and still fail
    // in FromDigits, when its integer part passes 96 bits; both cases end in the same log entry
    // and a zero.
    if (const std::optional<ScannedNumber> number = ScanNumber(value, false, true)) {
        if (const std::optional<Decimal> result =
                Decimal::FromDigits(number->negative, number->digits, number->fractionDigits)) {
            return *result;
        }
    }
    Engine::Log::Error(Quoted("Can't parse decimal from value: '", value));
    return Decimal();
}

std::string SerializationUtils::FromFormattableToString(float value) {
    return WriteFixed(value);
}

std::string SerializationUtils::FromFormattableToString(double value) {
    return WriteFixed(value);
}

std::string SerializationUtils::FromSignedToString(long long value) {
    // The longest results, the lowest signed and the highest unsigned 64-bit value, both take 20
    // characters, so the conversion always fits.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

std::string SerializationUtils::FromUnsignedToString(unsigned long long value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

namespace {

// White space around, a leading sign, then decimal digits; the magnitude must not pass `limit`.
std::optional<unsigned long long> ScanInteger(std::string_view text, bool& negative,
                                              unsigned long long limit) {
    text = TrimWhite(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    unsigned long long magnitude = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        // Tests before multiplying, so the magnitude can never wrap. With limit 255 and 25 read so
        // far, a 5 passes because (255 - 5) / 10 is 25, while a 6 fails because (255 - 6) / 10 is
        // 24. The limit must be at least 9, or `limit - digit` itself would wrap.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return magnitude;
}

}  // namespace

// For the range -128..127 the scan allows magnitudes up to 128, and the sign then decides: "-128"
// is accepted, while "128" passes the scan but fails the positive test and throws.
long long SerializationUtils::ParseSignedString(std::string_view value, long long min, long long max) {
    bool negative = false;
    // The negative limit is one larger in magnitude than the positive one.
    const std::optional<unsigned long long> magnitude =
        ScanInteger(value, negative, (unsigned long long)(max) + 1);
    if (magnitude) {
        if (!negative && *magnitude <= (unsigned long long)max) return (long long)*magnitude;
        // Adding one before negating avoids overflow when min is the lowest long long, whose
        // positive counterpart does not exist. The unsigned subtraction below likewise reaches
        // that value without a signed overflow.
        if (negative && *magnitude <= (unsigned long long)(-(min + 1)) + 1)
            return (long long)(0 - *magnitude);
    }
    throw SerializationException(Quoted("Can't parse integer from value: '", value));
}

unsigned long long SerializationUtils::ParseUnsignedString(std::string_view value, unsigned long long max) {
    bool negative = false;
    const std::optional<unsigned long long> magnitude = ScanInteger(value, negative, max);
    // "-0" is still zero.
    if (magnitude && (!negative || *magnitude == 0)) return *magnitude;
    throw SerializationException(Quoted("Can't parse unsigned integer from value: '", value));
}

bool SerializationUtils::ParseBoolString(std::string_view value) {
    // TrimWhite does not count NUL as white space, so trailing NUL characters are taken off in a
    // step of their own.
    std::string_view word = TrimWhite(value);
    while (!word.empty() && word.back() == '\0') word.remove_suffix(1);
    if (EqualsIgnoringCase(word, "true")) return true;
    if (EqualsIgnoringCase(word, "false")) return false;
    throw SerializationException(Quoted("Can't parse bool from value: '", value));
}

std::string SerializationUtils::FromCharToString(char16_t value) {
    std::string text;
    AppendUtf8(text, value);
    return text;
}

// The inverse of FromCharToString. Empty text, several characters and four-byte sequences throw,
// the last because they would need two UTF-16 units.
char16_t SerializationUtils::ParseCharString(std::string_view value) {
    // Exactly one UTF-8 sequence of one to three bytes: one UTF-16 unit.
    const auto byte = [&](size_t i) { return (unsigned char)value[i]; };
    const auto continuation = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    if (value.size() == 1 && byte(0) < 0x80) return char16_t(byte(0));
    // Lead bytes C0 and C1 are left out because they could only encode values below 0x80, which
    // have a one-byte form.
    if (value.size() == 2 && byte(0) >= 0xC2 && byte(0) <= 0xDF && continuation(1)) {
        return char16_t(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    }
    if (value.size() == 3 && (byte(0) & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        const unsigned unit = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        // Smaller values belong in a shorter form. Surrogate units pass, matching what AppendUtf8
        // writes for them.
        if (unit >= 0x800) return char16_t(unit);
    }
    throw SerializationException(Quoted("Can't parse char from value: '", value));
}

// The prefix carries the opening parenthesis and only the closing one is added here, so "(" with
// two values gives a text shaped like "(x, y)".
std::string SerializationUtils::WriteComponents(std::string_view prefix, const float* components, int count) {
    std::string text(prefix);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += FromFormattableToString(components[i]);
    }
    text += ')';
    return text;
}

void SerializationUtils::ReadComponents(std::string_view value, size_t prefixLength, float* components,
                                        int count) {
    if (value.size() < prefixLength + 1) {
        throw SerializationException(Quoted("Value text is too short for a vector or colour: '", value));
    }
    // The prefix and the closing character are cut off by position and not compared with anything,
    // so prefixLength has to match the prefix WriteComponents was given.
    std::string_view rest = value.substr(prefixLength, value.size() - prefixLength - 1);
    // Checked before the first assignment, so a text with too few parts throws with `components`
    // untouched.
    const int parts = int(std::count(rest.begin(), rest.end(), ',')) + 1;
    if (parts < count) {
        throw SerializationException("Value text has " + std::to_string(parts) + " components where " +
                                     std::to_string(count) + " are needed: '" + std::string(value) + "'");
    }
    // Parts beyond `count` are ignored.
    for (int i = 0; i < count; ++i) {
        const size_t comma = rest.find(',');
        // The comma always ends a component here, so no group separator can reach the parser. The
        // blank after each comma is skipped as white space, and for the last part npos makes
        // substr run to the end.
        components[i] = ParseFloatString(rest.substr(0, comma));
        if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
    }
}

// Counts the non-empty pieces between separators, so leading, trailing and doubled separators add
// nothing and an empty text gives 0. When no separator is left, `end` becomes the text size and
// the next start lies beyond it, which ends the loop.
size_t SerializationUtils::CountCollectionElements(std::string_view value) {
    size_t count = 0;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(CollectionElementsSeperator, start);
        if (end == std::string_view::npos) end = value.size();
        if (end > start) ++count;
        start = end + 1;
    }
    return count;
}

std::string SerializationUtils::FromVector2ToString(const glm::vec2& value) {
    // Reads the members as an array starting at x, which relies on glm storing them one after
    // another in this order.
    return WriteComponents("(", &value.x, 2);
}

std::string SerializationUtils::FromVector3ToString(const glm::vec3& value) {
    return WriteComponents("(", &value.x, 3);
}

std::string SerializationUtils::FromVector4ToString(const glm::vec4& value) {
    return WriteComponents("(", &value.x, 4);
}

std::string SerializationUtils::FromQuaternionToString(const glm::quat& value) {
    // Copied by name because glm's storage order for quaternions depends on its configuration; the
    // text must stay x, y, z, w.
    const float components[4] = {value.x, value.y, value.z, value.w};
    return WriteComponents("(", components, 4);
}

std::string SerializationUtils::FromColorToString(const Engine::Color& value) {
    const float components[4] = {value.r, value.g, value.b, value.a};
    return WriteComponents("RGBA(", components, 4);
}

glm::vec2 SerializationUtils::FromStringToVector2(std::string_view value) {
    float c[2];
    ReadComponents(value, 1, c, 2);
    return {c[0], c[1]};
}

glm::vec3 SerializationUtils::FromStringToVector3(std::string_view value) {
    float c[3];
    ReadComponents(value, 1, c, 3);
    return {c[0], c[1], c[2]};
}

glm::vec4 SerializationUtils::FromStringToVector4(std::string_view value) {
    float c[4];
    ReadComponents(value, 1, c, 4);
    return {c[0], c[1], c[2], c[3]};
}

glm::quat SerializationUtils::FromStringToQuaternion(std::string_view value) {
    // The text has the same form as a four-part vector. The members are set by name because the
    // order of glm's quaternion constructor arguments differs from the order in the text.
    const glm::vec4 v = FromStringToVector4(value);
    glm::quat q;
    q.x = v.x;
    q.y = v.y;
    q.z = v.z;
    q.w = v.w;
    return q;
}

Engine::Color SerializationUtils::FromStringToColor(std::string_view value) {
    float c[4];
    // 5 is the length of "RGBA(", the prefix FromColorToString writes; the two have to change
    // together.
    ReadComponents(value, 5, c, 4);
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace OsprelGames::Serialization
