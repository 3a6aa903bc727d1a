/*
 * Converts doubles to and from text and offers small range helpers; the functions keep no state.
 * DToStr and StrToD form a pair: the words written for NaN and the infinities are the ones the
 * parser accepts. DToStrMinified is for display, since it drops precision, and hands values from a
 * million up to LongInt.
 */
#include "framework/tools/NumberUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/platform/CharConv.h"
#include "framework/tools/LongInt.h"

namespace OsprelGames::Tools {

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

double NumberUtils::Clamp(double value, double min, double max) {
    // NaN fails both comparisons and is returned unchanged.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

double NumberUtils::Capture(double number) {
    return IsInfinity(number) ? std::numeric_limits<double>::max() : number;
}

bool NumberUtils::IsInfinity(double number) {
    return std::isinf(number);
}

std::string NumberUtils::DToStr(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, error] =
        Engine::ToChars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 17);
    std::string text(buffer, error == std::errc() ? end : buffer);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

double NumberUtils::StrToD(std::string_view numberStr) {
    if (numberStr.empty()) return 0;
    // Only a truly empty text gives 0; blanks alone trim to nothing, fail the plainNumber test and
    // throw.
    std::string_view text = Trim(numberStr);
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (digits == "NaN" && !negative) return std::numeric_limits<double>::quiet_NaN();
    // from_chars takes no sign of its own besides "-", and no "inf"/"nan" words here.
    double value = 0;
    // Requiring a digit or point first refuses a second sign: "+-5" is "-5" by now, which the
    // parser could otherwise read as a number.
    const bool plainNumber = !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits.front())) ||
                                                 digits.front() == '.');
    const char* end = digits.data() + digits.size();
    auto [stop, error] = plainNumber
                             ? Engine::FromChars(digits.data(), end, value, std::chars_format::general)
                             : std::from_chars_result{digits.data(), std::errc::invalid_argument};
    if (error == std::errc::result_out_of_range) {
        throw std::out_of_range("\"" + std::string(numberStr) + "\" is outside the range of a double");
    }
    // A parse that stops early is malformed too, as with "1.5abc".
    if (error != std::errc() || stop != end) {
        throw std::invalid_argument("\"" + std::string(numberStr) + "\" is not a number");
    }
    return negative ? -value : value;
}

std::string NumberUtils::DToStrMinified(double number) {
    // Positive infinity also leaves here, so the isinf test below can only meet the negative one.
    if (number >= 1000000) return LongInt::MinifyDouble(number);
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return "-Infinity";
    const double rounded = std::round(number);  // half away from zero
    char buffer[400];
    auto [end, error] =
        Engine::ToChars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed, 0);
    const std::string_view digits(buffer, error == std::errc() ? static_cast<size_t>(end - buffer) : 0);
    // The sign comes from the rounded value, so -0.4 rounds to -0 and shows as "0", not "-0".
    std::string text = rounded < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: "12346" gets it at i = 2,
        // with 3 to go.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

float NumberUtils::Remap(float value, float from1, float to1, float from2, float to2) {
    // Remap(5, 0, 10, 0, 100) gives 50, and 15 gives 150. from1 and to1 must differ, as their
    // difference is the divisor.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

}  // namespace OsprelGames::Tools
