/*
 * Turns floats and doubles into text and back, through the standard library or, under Emscripten,
 * through CharsFallback. The fallback's shortest form first settles non-finite values and zero,
 * then ShortestDigits finds the digits and exponent, Scientific or Fixed lays them out, and Put
 * copies the result into the caller's buffer. With a precision, printf does the rounding instead.
 * Reading goes through Read, which trims the text to what from_chars would accept before strtof or
 * strtod sees it. Nothing is kept between calls.
 */
#include "engine/platform/CharConv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace Engine {

namespace CharsFallback {

namespace {

// All or nothing: when the text does not fit, the buffer is left untouched and `last` comes back
// with the error. No terminator is written, so the caller must use the returned pointer as the
// end.
std::to_chars_result Put(char* first, char* last, std::string_view text) {
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// A float is parsed with strtof, which rounds once; strtod followed by a cast would round twice
// and could land on a neighbour. The cast of `value` loses nothing when it was widened from a
// float.
bool ReadsBack(const char* text, double value, bool isFloat) {
    if (isFloat) return std::strtof(text, nullptr) == static_cast<float>(value);
    return std::strtod(text, nullptr) == value;
}

// The shortest digits that read back as `value` (finite, positive) and the decimal exponent of the
// first: value ~ d.ddd x 10^exponent. Among texts of that length the nearest to the value wins: the
// correctly rounded one when it reads back, else its neighbour on the wider side of the rounding
// interval (at a power of two the interval below is half the one above).
void ShortestDigits(double value, bool isFloat, std::string& digits, int& exponent) {
    // 9 significant digits always identify a float and 17 a double, so the loop below ends with
    // `digits` set.
    const int maxDigits = isFloat ? 9 : 17;
    char text[48];
    for (int count = 1; count <= maxDigits; ++count) {
        // %e counts the digits after the point, hence count - 1. For 0.1f the first try gives
        // "1e-01", which reads back, so the digits are "1" and the exponent -1.
        std::snprintf(text, sizeof text, "%.*e", count - 1, value);
        const char* e = std::strchr(text, 'e');
        std::string mantissa;
        for (const char* c = text; c < e; ++c) {
            if (*c != '.') mantissa += *c;
        }
        // atoi takes the sign and the leading zeros: "e-05" gives -5.
        const int exp = std::atoi(e + 1);
        if (ReadsBack(text, value, isFloat)) {
            digits = mantissa;
            exponent = exp;
            break;
        }
        bool found = false;
        // Upwards comes first because that is the wider side at a power of two. 2^-44 is
        // 5.684341886080801487e-14: at 16 digits it rounds to ...801, which reads back as another
        // double, while ...802 lies within the wider upper half and is taken.
        for (const int step : {+1, -1}) {
            // The neighbouring text of the same length, carried or borrowed through the digits.
            std::string next = mantissa;
            int nextExp = exp;
            int i = static_cast<int>(next.size()) - 1;
            // Works from the last digit to the left: "199" plus one turns both nines into zeros
            // and then the 1 into 2, giving "200". `i` ends below 0 only when the carry or borrow
            // runs off the front.
            while (i >= 0) {
                if (step > 0 && next[i] == '9') {
                    next[i--] = '0';
                } else if (step < 0 && next[i] == '0') {
                    next[i--] = '9';
                } else {
                    next[i] = static_cast<char>(next[i] + step);
                    break;
                }
            }
            if (i < 0) {
                if (step < 0) continue;  // 000.. below 100..: a shorter text, already tried
                // All nines: "999" has become "000", which turns into "1000" and then "100" with
                // the exponent one higher, so the length stays `count`.
                next.insert(next.begin(), '1');
                next.pop_back();
                ++nextExp;
            }
            if (next[0] == '0') continue;  // fewer digits: a shorter text, already tried
            std::string candidate = next.substr(0, 1);
            if (next.size() > 1) candidate += "." + next.substr(1);
            candidate += "e" + std::to_string(nextExp);
            if (ReadsBack(candidate.c_str(), value, isFloat)) {
                digits = next;
                exponent = nextExp;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Writes at least two exponent digits, as printf does: "15" with exponent 7 gives "1.5e+07", and
// an exponent of 100 keeps its three.
std::string Scientific(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

// `magnitude` is the value the digits stand for.
std::string Fixed(const std::string& digits, int exponent, double magnitude) {
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (count < exponent + 1) {
        // A whole number longer than its shortest digits is written out exactly, not padded with zeros.
        char text[400];
        // 1e23 has the single shortest digit "1" but comes out as 99999999999999991611392, the
        // double's exact value. The largest double has 309 digits, so the buffer holds any of
        // them.
        std::snprintf(text, sizeof text, "%.0f", magnitude);
        return text;
    }
    if (count == exponent + 1) return digits;
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

bool NonFinite(double value, std::string& text) {
    if (std::isnan(value)) {
        // signbit, because every ordering comparison with a NaN is false and would lose its sign.
        text = std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

// `value` is written only on success; every error leaves it as it was. The returned pointer is
// `first` when no number was recognised, else just past the characters used.
template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value, std::chars_format format) {
    // No leading space or '+', unlike strtod.
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, std::errc::invalid_argument};
    // The copy supplies the terminator strtod needs, which the range may lack, and can be
    // shortened without touching the caller's text.
    std::string text(first, last);
    const size_t start = text[0] == '-' ? 1 : 0;
    // strtod reads hexadecimal too; from_chars reads "0x1" as 0 followed by "x1".
    if (text.size() > start + 1 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X'))
        text.resize(start + 1);
    // Fixed format must stop before an exponent: "1.5e3" is cut to "1.5", so the result is 1.5 and
    // the returned pointer stands at "e3". An 'e' counts only after a digit or a point.
    if (format == std::chars_format::fixed) {
        const size_t exponentAt = text.find_first_of("eE", start);
        if (exponentAt != std::string::npos && exponentAt > start &&
            (std::isdigit(static_cast<unsigned char>(text[exponentAt - 1])) || text[exponentAt - 1] == '.'))
            text.resize(exponentAt);
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise be
    // taken for this call's.
    errno = 0;
    // Both branches are compiled for either T, hence the casts. Float goes through strtof to be
    // rounded only once.
    const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                                : static_cast<T>(std::strtod(text.c_str(), &end));
    // `text` is a prefix of the caller's range, so this count is also the offset from `first`.
    const size_t used = static_cast<size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    // Scientific asks for an exponent (the words inf and nan have none and need none).
    const std::string_view read(text.c_str(), used);
    const bool word = read.find_first_of("iInN") != std::string_view::npos;
    if (format == std::chars_format::scientific && !word &&
        read.find_first_of("eE") == std::string_view::npos)
        return {first, std::errc::invalid_argument};
    // Out of range: the value would be infinite, or zero although the digits are not.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {first + used, std::errc::result_out_of_range};
    // ERANGE may still be set here for a tiny nonzero result such as 1e-310; that is a valid
    // subnormal and is stored.
    value = parsed;
    return {first + used, std::errc()};
}

}  // namespace

// With `isFloat`, `value` must be a float widened to double. Non-finite values and zero have to be
// handled before ShortestDigits, which expects a finite, positive number; the sign is put back in
// front afterwards.
std::to_chars_result ToChars(char* first, char* last, double value, bool isFloat, std::chars_format format) {
    std::string text;
    if (NonFinite(value, text)) return Put(first, last, text);
    // signbit also catches negative zero, which is written "-0".
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return Put(first, last, sign + (format == std::chars_format::scientific ? "0e+00" : "0"));
    std::string digits;
    int exponent = 0;
    const double magnitude = std::fabs(value);
    ShortestDigits(magnitude, isFloat, digits, exponent);
    if (format == std::chars_format::scientific) return Put(first, last, sign + Scientific(digits, exponent));
    if (format == std::chars_format::fixed)
        return Put(first, last, sign + Fixed(digits, exponent, magnitude));
    // The exponent alone decides: 123456 has exponent 5 and stays fixed, 1234567 has 6 and becomes
    // "1.234567e+06".
    if (format == std::chars_format::general) {
        // %g's choice at its default precision (6), with the shortest digits.
        if (exponent < -4 || exponent >= 6) return Put(first, last, sign + Scientific(digits, exponent));
        return Put(first, last, sign + Fixed(digits, exponent, magnitude));
    }
    // No format was named, so the shorter text wins: 1000 stays "1000" against "1e+03", while
    // 100000 becomes "1e+05". The sign would lengthen both equally and is left out of the
    // comparison.
    const std::string fixed = Fixed(digits, exponent, magnitude);
    const std::string scientific = Scientific(digits, exponent);
    return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

// Needs no `isFloat`: widening a float is exact, and the precision sets how many digits are
// written.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    std::string text;
    if (NonFinite(value, text)) return Put(first, last, text);
    // printf's own default when a precision is missing or negative.
    if (precision < 0) precision = 6;
    const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                             : format == std::chars_format::scientific ? "%.*e"
                                                                       : "%.*g";
    // The first call only measures. The string then gets one extra character for the terminator
    // snprintf writes, dropped again before the copy.
    const int length = std::snprintf(nullptr, 0, conversion, precision, value);
    if (length < 0) return {last, std::errc::value_too_large};
    text.resize(static_cast<size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), conversion, precision, value);
    text.pop_back();
    return Put(first, last, text);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return Read(first, last, value, format);
}

}  // namespace CharsFallback

#ifdef __EMSCRIPTEN__

// `isFloat` matters here: treated as a double, 0.1f would come out as "0.10000000149011612"
// instead of "0.1". The empty format matches no named one and so selects the shorter form.
std::to_chars_result ToChars(char* first, char* last, float value) {
    return CharsFallback::ToChars(first, last, value, true, std::chars_format{});
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return CharsFallback::ToChars(first, last, value, false, std::chars_format{});
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return CharsFallback::ToChars(first, last, value, true, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return CharsFallback::ToChars(first, last, value, false, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision) {
    return CharsFallback::ToChars(first, last, value, format, precision);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return CharsFallback::ToChars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return CharsFallback::FromChars(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return CharsFallback::FromChars(first, last, value, format);
}

#else

std::to_chars_result ToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return std::from_chars(first, last, value, format);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return std::from_chars(first, last, value, format);
}

#endif

}  // namespace Engine
