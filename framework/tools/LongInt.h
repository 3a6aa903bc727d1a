#pragma once
// LongInt: shortens large numbers to a few digits and a magnitude suffix ("1.23M").
// LongMax: the largest of an array of numbers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class LongInt {
public:
    // Suffix by the number of thousands groups: "", "K", "M", "B", "T", "Q", "aa" ... "zz", "??".
    static const std::array<std::string_view, 33> ShortNumbers;

    // Three significant digits, truncated: 1005 -> "1.00K", 12345 -> "12.3K", 123456789 -> "123M".
    [[nodiscard]] static std::string MinifyDouble(double value);
    // "$" then MinifyDouble.
    [[nodiscard]] static std::string MinifyDoubleDollar(double value);
    // The leading thousands group and three more digits: 1234567 -> "1.234M", 999 -> "999".
    [[nodiscard]] static std::string Minify6DigitsDouble(double value);

    // NOTE: values are 0 or more; negative and NaN values are treated as 0, infinity as the largest double.

private:
    // Keeps digitsCount significant digits of the leading thousands groups, cut (never rounded).
    [[nodiscard]] static std::string MinifyWithDigitsCount(double value, int digitsCount);
    // Count of integer digits; 1 for values below 1.
    [[nodiscard]] static int GetLength(double value);
    // The suffix for a number of `length` integer digits.
    [[nodiscard]] static std::string_view GetNumberName(int length);
    // The power of ten whose multiples are the leading digits kept before the point.
    [[nodiscard]] static int GetPower(int digitsCount, int length);
};

class LongMax {
public:
    // The largest value; the smallest 64-bit integer for an empty array.
    [[nodiscard]] static std::int64_t Max(std::span<const std::int64_t> numbers);
    // The largest value; minus the largest finite double for an empty array.
    [[nodiscard]] static double Max(std::span<const double> numbers);
};
