/*
 * Turns a non-negative double into a short text of leading digits, sometimes a fraction, and a
 * magnitude suffix. Both formatters follow one path: Sanitize limits the input, ToDigits writes it
 * as decimal digits, the count of integer digits fixes where the point falls, and GetNumberName
 * picks the suffix from that count. Digits are cut, so 999999 gives "999K" and does not spill into
 * a fourth digit. LongMax stands apart and scans a span for its largest element.
 */
#include "framework/tools/LongInt.h"
#include "engine/platform/CharConv.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A value as the shortest decimal that reads back as the same double: digits d0 d1 d2 ... and the power
// of ten of d0. The digit cuts work on these digits rather than on value / 10^p, which binary rounding
// turns into 114.999... for 1150 and would drop a digit; the cut then matches what a reader sees.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;

    // The digits from position `from` (0 = the leading digit), `count` of them, zeros past the end.
    [[nodiscard]] std::string Slice(int from, int count) const {
        std::string out;
        for (int i = from; i < from + count; ++i) {
            // The shortest form drops trailing zeros, so they are put back here: 1200 is held as
            // "12" with exponent 3, and Slice(1, 2) gives "20".
            out += i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
        }
        return out;
    }
};

double Sanitize(double value) {
    assert(!(value < 0) && "LongInt handles values of 0 or more");
    // Written as a negated test because NaN fails every ordered comparison. ToDigits relies on
    // this filter: it expects no minus sign, and an 'e' that the text of an infinity lacks.
    if (!(value >= 0)) return 0;  // negative or NaN
    if (std::isinf(value)) return std::numeric_limits<double>::max();
    return value;
}

DecimalDigits ToDigits(double value) {
    DecimalDigits result;
    if (value == 0) {
        result.digits = "0";
        return result;
    }
    char buffer[64];
    auto [end, error] = Engine::ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    assert(error == std::errc());
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t exponentAt = text.find('e');
    for (char c : text.substr(0, exponentAt)) {
        if (c != '.') result.digits += c;
    }
    std::string_view exponent = text.substr(exponentAt + 1);
    // std::from_chars accepts a minus sign but no plus. For 1005 the text "1.005e+03" yields
    // digits "1005" and exponent 3.
    if (exponent.front() == '+') exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.exponent);
    return result;
}

int IntegerDigitCount(const DecimalDigits& decimal, double value) {
    // Below 1 the exponent is negative, so 0.05 (exponent -2) would count as -1 digits; 1 stands
    // for the single "0" shown.
    return value < 1 ? 1 : decimal.exponent + 1;
}

// The first `count` integer digits of the value as a plain whole number ("0" when there are none).
std::string Leading(const DecimalDigits& decimal, double value, int count) {
    if (value < 1 || count <= 0) return "0";
    return decimal.Slice(0, count);
}

std::string TrimLeadingZeros(std::string digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

const std::array<std::string_view, 33> LongInt::ShortNumbers = {
    "",   "K",  "M",  "B",  "T",  "Q",  "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk",
    "ll", "mm", "nn", "oo", "pp", "qq", "rr", "ss", "tt", "uu", "vv", "ww", "xx", "yy", "zz", "??"};

std::string LongInt::MinifyDouble(double value) {
    return MinifyWithDigitsCount(value, 3);
}

std::string LongInt::MinifyDoubleDollar(double value) {
    return "$" + MinifyDouble(value);
}

std::string LongInt::Minify6DigitsDouble(double value) {
    const double v = Sanitize(value);
    const DecimalDigits decimal = ToDigits(v);
    const int length = IntegerDigitCount(decimal, v);
    // The integer digits below the leading group. A full group counts as 3, not 0: length 6 gives
    // power 3, so 123456 becomes "123.456K".
    const int power = length - (length % 3 == 0 ? 3 : length % 3);
    std::string result = Leading(decimal, v, length - power);
    if (length > 3) {
        result += '.';
        result += decimal.Slice(length - power, 3);
    }
    result += GetNumberName(length);
    return result;
}

std::string LongInt::MinifyWithDigitsCount(double value, int digitsCount) {
    const double v = Sanitize(value);
    const DecimalDigits decimal = ToDigits(v);
    const int length = IntegerDigitCount(decimal, v);
    const int rest = digitsCount == 0 ? length : (digitsCount == -1 ? 0 : length % digitsCount);
    const int power = GetPower(digitsCount, length);
    const int leadingCount = length - power;
    std::string result = Leading(decimal, v, leadingCount);
    if (digitsCount < length && rest != 0) {
        // With digitsCount 3, 12345 has length 5 and rest 2, which leaves one fraction digit; 1005
        // has rest 1 and takes the two-digit branch, which keeps its zeros.
        const int fractionDigits = digitsCount - rest;
        result += '.';
        if (fractionDigits == 2) {
            result += decimal.Slice(leadingCount, 2);
        } else if (fractionDigits > 0) {
            result += TrimLeadingZeros(decimal.Slice(leadingCount, fractionDigits));
        } else {
            result += '0';
        }
    }
    result += GetNumberName(length);
    return result;
}

int LongInt::GetLength(double value) {
    const double v = Sanitize(value);
    return IntegerDigitCount(ToDigits(v), v);
}

std::string_view LongInt::GetNumberName(int length) {
    const int index = std::clamp((length - 1) / 3, 0, static_cast<int>(ShortNumbers.size()) - 1);
    return ShortNumbers[static_cast<size_t>(index)];
}

int LongInt::GetPower(int digitsCount, int length) {
    const int rest = digitsCount == 0 ? length : (digitsCount == -1 ? 0 : length % digitsCount);
    return rest == 0 ? length - digitsCount : length - rest;
}

std::int64_t LongMax::Max(std::span<const std::int64_t> numbers) {
    std::int64_t max = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t number : numbers) max = std::max(max, number);
    return max;
}

double LongMax::Max(std::span<const double> numbers) {
    // For a double, min() is the smallest positive normal value, hence minus max(). NaN elements
    // are passed over, since max < NaN is false.
    double max = -std::numeric_limits<double>::max();
    for (double number : numbers) max = std::max(max, number);
    return max;
}
