#pragma once
// Number helpers: clamping, infinity capture, invariant text forms and remapping.
//
// The text forms are culture-invariant ("." decimal point, "," group separator): they are built with
// std::to_chars / std::from_chars, which ignore the process locale, so a player's comma-decimal locale
// cannot change stored or shown numbers.
#include <string>
#include <string_view>

namespace OsprelGames::Tools {

class NumberUtils {
public:
    // min if value < min, max if value > max, else value.
    [[nodiscard]] static double Clamp(double value, double min, double max);
    // The largest finite double for plus or minus infinity, else the number itself.
    [[nodiscard]] static double Capture(double number);
    [[nodiscard]] static bool IsInfinity(double number);
    // 17 significant digits, general form ("0.10000000000000001", "7", "1E+20"); round-trips exactly.
    [[nodiscard]] static std::string DToStr(double number);
    // 0 for an empty text; otherwise the parsed double. Surrounding blanks and a leading "+" are allowed,
    // as are "Infinity", "-Infinity" and "NaN". Throws std::invalid_argument for a malformed text and
    // std::out_of_range for one beyond the double range.
    [[nodiscard]] static double StrToD(std::string_view numberStr);
    // LongInt::MinifyDouble from 1,000,000 up; below that the whole number with group separators
    // ("12,346"), rounded half away from zero.
    [[nodiscard]] static std::string DToStrMinified(double number);
    // value mapped from from1..to1 onto from2..to2, not clamped.
    [[nodiscard]] static float Remap(float value, float from1, float to1, float from2, float to2);
};

}  // namespace OsprelGames::Tools
