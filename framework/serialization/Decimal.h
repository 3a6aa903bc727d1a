#pragma once
// A base-10 number for sums that must not pick up binary rounding (money, counts with fractions):
// a 96-bit magnitude scaled by a power of ten from 10^0 to 10^-28, the range other builds store.
#include <optional>
#include <string>
#include <string_view>

namespace OsprelGames::Serialization {

class Decimal {
public:
    using Magnitude = unsigned __int128;
    static constexpr int MaxScale = 28;
    // 2^96 - 1, the largest magnitude.
    static constexpr Magnitude MaxMagnitude = (Magnitude{1} << 96) - 1;

    constexpr Decimal() = default;
    constexpr explicit Decimal(long long value)
        : _negative(value < 0), _magnitude(value < 0 ? Magnitude(-(value + 1)) + 1 : Magnitude(value)) {}

    // magnitude x 10^-scale; none when the magnitude or the scale is out of range.
    [[nodiscard]] static std::optional<Decimal> FromParts(bool negative, Magnitude magnitude, int scale);
    // The value of a run of decimal digits of which the last `fractionDigits` follow the point. Digits
    // beyond the 28th fraction digit or beyond the magnitude's range are rounded half to even; none when
    // the integer part does not fit.
    [[nodiscard]] static std::optional<Decimal> FromDigits(bool negative, std::string_view digits,
                                                           int fractionDigits);

    [[nodiscard]] bool IsNegative() const { return _negative; }
    [[nodiscard]] Magnitude GetMagnitude() const { return _magnitude; }
    [[nodiscard]] int GetScale() const { return _scale; }

    // Fixed-point text with exactly `fractionDigits` (0..9) digits after the point, rounded half away from
    // zero.
    [[nodiscard]] std::string ToFixed(int fractionDigits) const;
    [[nodiscard]] double ToDouble() const;

    // Equal values compare equal whatever their scale (1.5 == 1.50).
    [[nodiscard]] bool operator==(const Decimal& other) const;

private:
    constexpr Decimal(bool negative, Magnitude magnitude, int scale)
        : _negative(negative && magnitude != 0), _magnitude(magnitude), _scale(scale) {}

    bool _negative = false;
    Magnitude _magnitude = 0;
    int _scale = 0;
};

}  // namespace OsprelGames::Serialization
