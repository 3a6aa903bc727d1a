/*
 * Builds decimal numbers from parts or digit text, writes them as fixed-point text and compares
 * them in 128-bit integer arithmetic. The factories check the range before they use the private
 * constructor, so the magnitude stays within 96 bits and the scale within 0..28, and the later
 * multiplications rely on that headroom. FromDigits rounds ties to even, while ToFixed rounds them
 * away from zero.
 */
#include "framework/serialization/Decimal.h"

#include <algorithm>
#include <cassert>

namespace OsprelGames::Serialization {

namespace {

using Magnitude = Decimal::Magnitude;

Magnitude PowerOfTen(int exponent) {
    Magnitude result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

std::string ToDigits(Magnitude value) {
    // The largest 128-bit value has 39 digits, so the buffer cannot run out. It is filled from the
    // end because the lowest digit comes out first.
    char buffer[40];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    do {
        *--p = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

// Drops trailing fraction zeros so equal values have one form.
void Normalise(Magnitude& magnitude, int& scale) {
    while (scale > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --scale;
    }
}

}  // namespace

std::optional<Decimal> Decimal::FromParts(bool negative, Magnitude magnitude, int scale) {
    if (magnitude > MaxMagnitude || scale < 0 || scale > MaxScale) return std::nullopt;
    return Decimal(negative, magnitude, scale);
}

std::optional<Decimal> Decimal::FromDigits(bool negative, std::string_view digits, int fractionDigits) {
    assert(fractionDigits >= 0 && size_t(fractionDigits) <= digits.size());
    const size_t integerDigits = digits.size() - size_t(fractionDigits);
    Magnitude magnitude = 0;
    for (size_t i = 0; i < integerDigits; ++i) {
        // The magnitude was at most 2^96 - 1 before this step, so ten times it plus a digit still
        // fits in 128 bits and the range check sees the true value.
        magnitude = magnitude * 10 + Magnitude(digits[i] - '0');
        if (magnitude > MaxMagnitude) return std::nullopt;
    }
    int scale = 0;
    for (size_t i = integerDigits; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        const Magnitude next = magnitude * 10 + Magnitude(digit);
        if (scale < MaxScale && next <= MaxMagnitude) {
            magnitude = next;
            ++scale;
            continue;
        }
        // No room for this digit: round on it and whatever follows.
        const bool nonZeroTail =
            std::any_of(digits.begin() + long(i) + 1, digits.end(), [](char c) { return c != '0'; });
        const bool roundUp = digit > 5 || (digit == 5 && (nonZeroTail || magnitude % 2 == 1));
        if (roundUp) ++magnitude;
        if (magnitude > MaxMagnitude) {
            if (scale == 0) return std::nullopt;
            // Rounding up can only overshoot to exactly 2^96, 79228162514264337593543950336.
            // Dropping its last digit, 6, rounds up to 7922816251426433759354395034 with one
            // fraction digit less.
            const bool up = magnitude % 10 >= 5;
            magnitude = magnitude / 10 + (up ? 1 : 0);
            --scale;
        }
        break;
    }
    return Decimal(negative, magnitude, scale);
}

std::string Decimal::ToFixed(int fractionDigits) const {
    assert(fractionDigits >= 0 && fractionDigits <= 9);
    Magnitude scaled = _magnitude;
    if (_scale > fractionDigits) {
        const Magnitude divisor = PowerOfTen(_scale - fractionDigits);
        const Magnitude remainder = scaled % divisor;
        scaled /= divisor;
        // 1.25 to one digit: 125 / 10 gives 12, remainder 5, and 5 * 2 >= 10 lifts it to 13,
        // written "1.3".
        if (remainder * 2 >= divisor) ++scaled;
    } else {
        // Below 2^96 x 10^9, which fits in 128 bits.
        scaled *= PowerOfTen(fractionDigits - _scale);
    }
    std::string digits = ToDigits(scaled);
    // Keeps one digit before the point: 0.05 with two fraction digits turns "5" into "005", which
    // splits into "0" and "05".
    if (digits.size() <= size_t(fractionDigits))
        digits.insert(0, size_t(fractionDigits) + 1 - digits.size(), '0');
    // A value that rounds to zero is written without a sign, so "-0.0000000" never reaches storage
    // (it reads back as zero and would not be written the same way twice).
    std::string text = _negative && scaled != 0 ? "-" : "";
    text.append(digits, 0, digits.size() - size_t(fractionDigits));
    if (fractionDigits > 0) {
        text += '.';
        text.append(digits, digits.size() - size_t(fractionDigits));
    }
    return text;
}

double Decimal::ToDouble() const {
    const long double value =
        static_cast<long double>(_magnitude) / static_cast<long double>(PowerOfTen(_scale));
    return double(_negative ? -value : value);
}

bool Decimal::operator==(const Decimal& other) const {
    Magnitude a = _magnitude, b = other._magnitude;
    int scaleA = _scale, scaleB = other._scale;
    // Works on copies, so the stored scale is kept: 1.50 (150, scale 2) reduces to 15, scale 1.
    // Zero reduces to scale 0.
    Normalise(a, scaleA);
    Normalise(b, scaleB);
    return a == b && scaleA == scaleB && (a == 0 || _negative == other._negative);
}

}  // namespace OsprelGames::Serialization
